#pragma once

class QObject;
class QWidget;

// A control that shows a value the program sets while it runs (a reading, a counter, a clock,
// a status with numbers in it) rather than a caption. The translation walk passes its own text
// by: looked up, a value would only fill "missing.log"; a window whose value holds words says
// it again in the new language itself.
void MarkAsValue(QWidget* widget);
bool IsValue(const QObject* object);
