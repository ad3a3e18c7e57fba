#pragma once

#include <QRect>

#include <vector>

class QWidget;

// Keeps the program's shown windows within the operator's reach while the screens change: a
// monitor unplugged or added, a smaller resolution, a panel that takes part of a screen. The
// window manager leaves some title bars with only a few pixels on the screen, below what it
// takes to drag them back; each such window is brought wholly onto the nearest screen at once,
// not onto the main window's controls or another window's title bar, its own title bar under no
// other window wherever such a place is left, and the main window lies wholly on its screen
// whenever it fits there. Where the main window is brought, the windows that came to stand over
// its controls move clear of them by the same rule; one the operator left over them stays.
class WindowsWithinReach {
public:
    // From now on follows the screens; the main window at the moment of a change is the placing
    // context's.
    static void follow();
    // Stops following them.
    static void stop();
    // What a change of the screens does, for the screen areas `areas` (free areas, in
    // screen coordinates): each shown window out of reach there comes wholly onto the nearest,
    // the main window first, and each that stands over the main window's controls where it was
    // brought (and did not as the change began) moves clear of them.
    static void bringBack(const std::vector<QRect>& areas);
};
