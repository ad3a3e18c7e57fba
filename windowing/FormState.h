#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

class QScreen;
class QWidget;

// A window's position in the settings file, in the section named after the window's object
// name: "WindowState" (0 normal, 1 minimized, 2 maximized), "Left", "Top", "Width", "Height".
// A window never shown in this run stores nothing: it keeps what was stored before (Qt gives
// such a window 0, 0); a hidden one stores where it last stood. A place whose title bar is out of
// reach on the screens of the moment stores no position either: the one stored before stays.
// Returns false when the settings file could not be written.
bool SaveFormState(QWidget* form);

// Restores what SaveFormState stored: a maximized state alone, or the stored position (and,
// with withSize 1, the size). A stored position counts when enough of the window's title bar
// to drag it lies on one of the screens (a second monitor, or partly past an edge, included);
// one that does not, or that the stored-place check refuses, counts as none: the window opens
// where the first placement puts it, else wholly on the primary screen. A window that has stood
// somewhere in this run and was hidden since (once PlacingRecords::recordShowings is on) comes back
// where it stood, at the size it had, or at the place SaveFormState stored for it later, unless
// the screens have changed meanwhile so that its title bar is out of reach: then it comes wholly
// onto the nearest screen. Stored and first places are for a window that never stood anywhere.
// Put back where it stood, it is held there against the window manager placing it anew until it
// shows there; a move after that is the operator's and stays.
void RestoreFormState(QWidget* form, int withSize);

// The frame the window would have at the place SaveFormState stored for it, at the size stored
// (else its own); none when no position is stored for it or it is stored maximized. Whether the
// place is usable is for the caller to judge.
std::optional<QRect> StoredFrameOf(const QWidget* form);

// Centres the window's frame on `centre`, the whole window kept on the screen there when it
// fits, else its title bar.
void PlaceCentredOn(QWidget* form, QPoint centre);

// Centres the window's frame over another window's frame `over`, on the screen that holds most
// of that window (the nearest one when it lies on none): a window opened from another opens on
// the operator's monitor, also when the other's centre lies off every screen.
void PlaceCentredOn(QWidget* form, const QRect& over);

// Where a window that stores no position (the message window) opens at each showing: where it
// last stood, unless its title bar is out of reach there now or the stored-place check refuses
// that place (the main window has moved under it); then where the first placement puts it.
// Without a first placement a window never shown stays where it was made.
void PlaceUnstoredForm(QWidget* form);

// Where a window brought onto the screens `areas` goes: `corner`, unless its frame there covers
// what the stored-place check refuses or another shown window's title bar, or its own title bar
// lies under another shown window than the main window; then the first placement's place when
// its frame lies wholly on one of `areas` and is clear there; else the nearest clear place on
// any of `areas` (ClearPlaceAmong), or, where none is, the one with the most of its title bar
// showing, clear of the main window's controls; else `corner`. Another window counts where the
// last change of the screens put it, until the operator moves it; the windows in `yetToPlace`,
// to be placed after it, not at all. The main window, the first placement and the check are the
// placing context's (PlacingRecords::context).
QPoint ClearPlaceNear(QWidget* form, QPoint corner, const std::vector<QRect>& areas,
                      const std::vector<QWidget*>& yetToPlace = {});

// The window's frame with its corner at `corner`; before the window manager has framed the
// window, with the frame expected: as the program's other windows have it, else the style's
// title bar and frame width. "Wholly on the screen" is the frame's.
QRect FrameAt(const QWidget* form, QPoint corner);

// The frame's widths around the client area on each side, as FrameAt counts them; none for a
// window without a frame of its own.
QMargins FrameMargins(const QWidget* form);

// The part of the window with its frame's corner at `corner` that the operator takes hold of to
// drag it: its title bar, or the strip of a title bar's height at the top of a window without a
// frame of its own.
QRect TitleBarAt(const QWidget* form, QPoint corner);

// The part of the screen windows may use, in screen coordinates: without the strips the window
// manager keeps for panels, on a desk of several monitors as well (where the toolkit's available
// area of a screen counts them in). Every place the program finds for a window lies in these.
QRect FreeAreaOf(const QScreen* screen);

// Every screen's free area (FreeAreaOf), in screen coordinates.
std::vector<QRect> FreeScreenAreas();

// Moves the window so that its frame lies wholly on the one of `areas` holding most of it, when
// it fits there; a maximized, full-screen or minimized window stays as it is.
void KeepWhollyOnItsScreen(QWidget* form, const std::vector<QRect>& areas);
