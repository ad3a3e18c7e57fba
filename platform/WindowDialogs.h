#pragma once

#include <QRect>

#include <functional>

class QWidget;

// The dialogs of a program with windows, behind the Dialogs facade: Qt's message boxes and its
// input, file and colour dialogs, each opened in front of every window of the program and
// centred on the window the command came from.
class WindowDialogs {
public:
    // Makes them the dialogs that answer when no other provider is installed; once the
    // application object is made, before anything may ask.
    static void answerByDefault();

    // The window dialogs open centred on when no window of the program is active (the main
    // window); an active one is the window the command came from, and they open on it. nullptr:
    // none.
    static void openOver(std::function<QWidget*()> window);

    // The part of the screen file dialogs open clear of (the main window's status bar, which
    // the operator reads all the time), asked for at each opening; an empty rectangle or
    // nullptr: none.
    static void keepFileDialogsClearOf(std::function<QRect()> area);
};
