#pragma once

#include <QPoint>
#include <QRect>
#include <QtCore/qnamespace.h>

#include <functional>
#include <optional>

class QObject;
class QWindow;

// Keeps what the program knows of its windows, and what it asked of the window manager for them,
// in step with the window manager, which works on its own time and lags far behind on a busy
// machine:
// - A window's frame as the widget gives it (frameGeometry) follows the frame the window manager
//   gives the window. Qt takes the frame only with a move or a resize of the window: a frame
//   added or changed while the window stood still (mapped where it was asked to stand, a border
//   given back) stayed unknown, and places were taken and stored without it.
// - A window's place as Qt has it follows where the window stands on the server. Qt reads it
//   when it handles a notice of the window's configuration; handled while the window manager
//   framed the window, such a notice left Qt with the new frame's passing place (the screen's
//   corner) and a frame of one pixel, and nothing came after it. The window manager is then
//   asked where the window stands.
// - A window that stays on top still does when it is shown again right after being hidden. A
//   window manager that withdraws the hidden window only after the new showing was asked for
//   erases the state that showing set, and the window opened as an ordinary one, under the
//   windows that stay on top; once the window manager has mapped it, the state is asked again.
// - What the window manager's panels leave of the desk (its work area) is read from the window
//   manager itself: the toolkit leaves it out of a screen's available area as soon as there is
//   more than one monitor.
// Does nothing off X11.
class WindowManagerSync {
public:
    // Once per run, after the application object exists; later calls do nothing.
    static void install();
    // Hands the operator's drag of a window without a title bar to the window manager: a move,
    // or with `edges` a resize, from the press at `pressedAt` (screen coordinates) on. Qt's own
    // start takes the pointer's place from the last pointer event it noted, which after a drag
    // of another window by its title bar may be that window's, and the window manager then
    // throws the window off by its own distance from the screen's corner. False off X11 or
    // without a window manager that does it.
    static bool startOperatorsDrag(QWindow* window, QPoint pressedAt, Qt::Edges edges = {});
    // The window manager's work area on the desktop shown: the X screen less its panels'
    // strips, in the X server's pixels. None off X11 or while the window manager tells none.
    static std::optional<QRect> workArea();
    // From install() on, `changed` is called (while `context` lives) after each change of the
    // work area, as a panel comes, goes or changes, or another desktop is shown.
    static void whenWorkAreaChanges(QObject* context, std::function<void()> changed);
};
