#pragma once

#include <QRect>

#include <vector>

class QWidget;

// Keeps the program's shown windows within the operator's reach while the screens change: a
// monitor unplugged or added, a smaller resolution, a panel that takes part of a screen. The
// window manager leaves some title bars with only a few pixels on the screen, below what it
// takes to drag them back; each such window is brought wholly onto the nearest screen at once,
// not onto the main window's controls or another window's title bar, and the main window lies
// wholly on its screen whenever it fits there.
class WindowsWithinReach {
public:
    // From now on follows the screens; the main window at the moment of a change is the placing
    // context's.
    static void follow();
    // Stops following them.
    static void stop();
    // What a change of the screens does, for the screen areas `areas` (free areas, in
    // screen coordinates): each shown window out of reach there comes wholly onto the nearest,
    // the main window first.
    static void bringBack(const std::vector<QRect>& areas);
};
