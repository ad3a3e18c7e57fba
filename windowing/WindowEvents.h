#pragma once

#include <functional>

class QObject;
class QWidget;
class QWindow;

// The window events the program's other window watchers hear of (the window manager's sync,
// stacking, the main window's frame watch, the windows brought back within reach, the on-screen
// keyboards), from one source: the placing records' application event filter, which sees them
// and tells them here in its stated order, after its own records. Nothing else installs an event
// filter to hear of them.
class WindowEvents {
public:
    // Each native window the window manager maps anew (exposed after being unmapped), once per
    // mapping. One listener; nullptr removes it.
    static void whenMappedAnew(std::function<void(QWindow*)> listener);
    // Each move, resize, showing or state change of the window, until `watcher` answers false or
    // `owner` goes.
    static void whileFrameChanges(QWidget* window, QObject* owner, std::function<bool()> watcher);
    // Each hiding of the window by the program (not a minimize), while `owner` lives.
    static void whenHiddenByTheProgram(QWidget* window, QObject* owner,
                                       std::function<void()> watcher);
    // Each hiding of the window, by the program or by the operator's minimizing, while `owner`
    // lives.
    static void whenHidden(QWidget* window, QObject* owner, std::function<void()> watcher);

    // Told by the placing records' filter alone.
    static void mappedAnew(QWindow* handle);
    static void frameChanged(QWidget* window);
    static void hiddenByTheProgram(QWidget* window);
    static void minimized(QWidget* window);
};
