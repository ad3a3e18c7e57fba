#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

// Where on the screens a window may stand, in screen coordinates, without a window at hand.

// How much of a title bar the operator needs to take hold of it and drag the window back.
constexpr int DraggableTitleWidth = 100;

// Whether the title bar can be dragged on one of `screens`: its whole height and at least
// DraggableTitleWidth pixels of its width (all of it, when narrower) lie on one screen. A window
// left partly past an edge, or on a second monitor, can; one whose title bar is off every
// screen, or under a screen's top edge, cannot.
bool TitleBarWithinReach(const QRect& titleBar, const std::vector<QRect>& screens);

// Whether the operator can take hold of the title bar among the `frames` of other windows: at
// least DraggableTitleWidth pixels of its width in one run (all of it, when narrower) lie under
// none of them.
bool TitleBarFree(const QRect& titleBar, const std::vector<QRect>& frames);

// How many pixels of the title bar's width lie under none of the `frames` of other windows.
int TitleBarShowing(const QRect& titleBar, const std::vector<QRect>& frames);

// The program's other windows as a window placed among them finds them, in screen coordinates.
struct OtherWindows {
    // The frames its own title bar must lie under none of: every other window's but the main
    // window's, which stays behind the program's other windows.
    std::vector<QRect> frames;
    // The title bars its frame must cover none of: every other window's.
    std::vector<QRect> titleBars;
};

// Whether a window with `frame` and `titleBar` stands clear among `others`: its own title bar
// under none of their frames, its frame over none of their title bars.
bool ClearAmong(const QRect& frame, const QRect& titleBar, const OtherWindows& others);

// Where a window whose frame is `frame` (with a title bar of `titleBarHeight` along its top)
// goes near the frame's corner among `others`, its frame wholly on one of `areas` and allowed
// by `allowed` (what the operator needs of the main window left uncovered): the nearest place
// that stands clear among them, on any of the areas; where none does, the one with the most of
// its own title bar showing, of the others' title bars the least covered, the nearest among
// equals. None when no place on the areas is allowed. Places lie on a grid of a few pixels from
// each area's corners, the frame's own corner among them.
std::optional<QPoint> ClearPlaceAmong(const QRect& frame, int titleBarHeight,
                                      const std::vector<QRect>& areas, const OtherWindows& others,
                                      const std::function<bool(const QRect&)>& allowed);

// The corner nearest to the frame's own that puts the whole frame inside `area`. A frame wider
// or taller than the area keeps its left or top edge on the area's, so that its title bar stays
// on the screen.
QPoint WhollyInside(const QRect& frame, const QRect& area);

// The screen area a frame belongs on: the one holding most of it, else, when it lies on none,
// the one nearest to it. No areas give an empty rectangle.
QRect NearestArea(const QRect& frame, const std::vector<QRect>& areas);

// Where a window goes when the screens have become `areas`: nowhere while its title bar is within
// reach, else its whole frame onto the nearest area (its title bar, when it does not fit). A
// monitor unplugged or a smaller resolution leaves windows where the operator cannot take hold
// of them.
std::optional<QPoint> BackWithinReach(const QRect& frame, const QRect& titleBar,
                                      const std::vector<QRect>& areas);

// The part of a screen windows may use: the screen's `geometry` within the window manager's
// `workArea`, what its panels' strips leave of the desk (one rectangle over all the screens).
// Where the window manager tells none, or leaves nothing of this screen (a screen added that it
// has not counted yet), `fallback`, the toolkit's own available area.
QRect FreeAreaOfScreen(const QRect& geometry, const std::optional<QRect>& workArea,
                       const QRect& fallback);
