#pragma once

#include "platform/DialogProvider.h"

#include <QRect>

#include <functional>

class QWidget;

// The one facade through which the program talks to the operator in dialogs. A dialog opens
// centred on the window the command came from: the active one, else the main window of the
// placing context (PlacingRecords::context); a file dialog opens clear of the part of the
// screen the context names (the main window's status bar, which the operator reads all the
// time).
class Dialogs {
public:
    static void showMessage(const QString& text);
    static void showWarning(const QString& text);
    static void showError(const QString& text);

    // A warning dialog with Yes and No; true for Yes.
    static bool confirmYesNo(const QString& text);
    static DialogAnswer confirmYesNoCancel(const QString& text);
    // True for OK.
    static bool confirmOkCancel(const QString& text);

    static bool inputText(const QString& caption, const QString& prompt, QString& value);
    static QString openFileName(const QString& caption, const QString& folder,
                                const QString& filter);
    static QString saveFileName(const QString& caption, const QString& folder,
                                const QString& filter);
    static QString folderName(const QString& caption, const QString& folder);
    // A colour (0x00BBGGRR) picked by the operator, starting at `initial`; false when
    // cancelled, `chosen` then untouched.
    static bool chooseColor(uint32_t initial, uint32_t& chosen);

    // For an end that cannot wait (a signal, the end of the desktop session): nobody may be
    // there to answer, and the program must end within seconds. While set, no dialog opens and
    // no provider is asked: a message is written to standard error, and a question is written
    // there with the answer that changes nothing (No, Cancel, no text, no file, no colour).
    static void setNobodyToAnswer(bool nobody);
    static bool nobodyToAnswer();

    // Installs another provider; nullptr puts Qt's dialogs back. The caller keeps ownership.
    static void install(DialogProvider* provider);
    static DialogProvider& provider();
};
