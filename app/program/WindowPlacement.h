#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

struct PlacingContext;

// Where a tool window without a usable stored position first opens: clear of the main window's
// menu, tool bars and status bar, which the operator needs during the whole survey. Tried in
// turn: right of the main window, below it, left of it, above it (each only when the window fits
// on the screen there), then places inside the map area from its top left corner, row by row,
// then places beside, below or above the windows already open, outside the main window, top
// rows first. A place must not overlap a rectangle in `taken` (the windows open or placed
// already, and those not yet shown that will open at their stored places). When nothing is free,
// the place nearest the map area's top left corner, on a grid of title bar steps, where it
// covers of the main window only its map and its own title bar and each of the others' lies
// wholly free; where none does, where each keeps DraggableTitleWidth pixels free; else that
// corner. All rectangles in screen coordinates; `frameSize` is the window's size with its frame,
// `titleBarHeight` its title bar's height; `screen` the free area of the main window's screen.
QPoint PlaceClearOfControls(const QSize& frameSize, int titleBarHeight, const QRect& mainFrame,
                            const QRect& mapArea, const QRect& screen,
                            const std::vector<QRect>& taken);

// Puts in `context` the place of the tool windows that open without a stored position (FormState's
// first placement), worked out from the context's main window as it stands, and the check that
// takes a stored place over the main window's title, menu, tool bars or status bar for none. Under
// a window manager the main window gets its frame only after it is shown, which moves its tool bars
// and map down by the title bar; the places given and the stored places taken before that are
// worked out once more when the frame is known, however long the window manager takes, and the
// main window is then brought wholly onto its screen when it fits.
void PlaceFirstShownWindowsClearOfControls(PlacingContext& context);
// Ends its watch of the main window's frame; the windows of a later start are placed anew.
void StopPlacingFirstShownWindows();
