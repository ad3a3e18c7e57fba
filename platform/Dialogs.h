#pragma once

#include "platform/DialogProvider.h"

// The one facade through which the program talks to the operator in dialogs.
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

    // Installs another provider; nullptr puts the default back. The caller keeps ownership.
    static void install(DialogProvider* provider);
    // The provider that answers when no other is installed: in a program with windows, the
    // windows' own dialogs (WindowDialogs::answerByDefault); until then, and in a program without
    // windows, nobody answers, as while nobodyToAnswer, with standard error saying so. nullptr
    // puts nobody back. The caller keeps ownership.
    static void setDefault(DialogProvider* provider);
    static DialogProvider& provider();
};
