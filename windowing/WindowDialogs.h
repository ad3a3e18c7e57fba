#pragma once

#include <QRect>

#include <functional>

class QWidget;

// The dialogs of a program with windows, behind the Dialogs facade: Qt's message boxes and its
// input, file and colour dialogs, each opened in front of every window of the program and
// centred on the window the command came from: the active one, else the main window of the
// placing context (PlacingRecords::context); a file dialog opens clear of the part of the screen
// the context names (the main window's status bar, which the operator reads all the time).
class WindowDialogs {
public:
    // Makes them the dialogs that answer when no other provider is installed; once the
    // application object is made, before anything may ask.
    static void answerByDefault();
};
