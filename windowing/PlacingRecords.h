#pragma once

#include "windowing/PlacingContext.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;
class QWidget;
class QWindow;

// Where a window of the program is in its placing. A window moves from one state to the next
// only through PlacingRecords, and only as PlacingTransitions (below) has it.
enum class PlacingState {
    // Not shown in this run: Qt's 0, 0 is no place of its own.
    NeverShown,
    // Given a place by the program and not shown yet; where it will open.
    Placed,
    // Put back where it stood, and held there against the window manager, which places a window
    // it maps again by its own rules, until it shows there.
    Held,
    // On the screen. A move now is the operator's (or, for a window just shown, the window
    // manager's framing), and the program leaves it.
    Standing,
    // Hidden by the program; it comes back where it stood.
    Hidden,
};

// What happens to a window that may change its placing state.
enum class PlacingEvent {
    // The program gives it a place (its stored place, its first placement, a centring) before
    // it first shows.
    GivenAPlace,
    // It comes on the screen.
    Shown,
    // The program hides it (an operator's minimizing is none).
    HiddenByTheProgram,
    // The program puts it back where it stood (RestoreFormState, PlaceUnstoredForm). A window
    // shown again is Standing from its showing, which the records hear of before the window's
    // own showEvent puts it back.
    PutBackWhereItStood,
    // Shown where it was put back, pressed by the operator, or held as long or as often as a
    // hold lasts.
    HoldEnded,
};

struct PlacingTransition {
    PlacingState from;
    PlacingEvent event;
    PlacingState to;
};

// Every transition of the placing states; the records refuse any other (the state stays).
inline constexpr PlacingTransition PlacingTransitions[] = {
    {PlacingState::NeverShown, PlacingEvent::GivenAPlace, PlacingState::Placed},
    {PlacingState::Placed, PlacingEvent::GivenAPlace, PlacingState::Placed},
    {PlacingState::NeverShown, PlacingEvent::Shown, PlacingState::Standing},
    {PlacingState::Placed, PlacingEvent::Shown, PlacingState::Standing},
    {PlacingState::Hidden, PlacingEvent::Shown, PlacingState::Standing},
    {PlacingState::Standing, PlacingEvent::Shown, PlacingState::Standing},
    // Held until it shows where it was put, not merely because it shows.
    {PlacingState::Held, PlacingEvent::Shown, PlacingState::Held},
    {PlacingState::Standing, PlacingEvent::HiddenByTheProgram, PlacingState::Hidden},
    {PlacingState::Held, PlacingEvent::HiddenByTheProgram, PlacingState::Hidden},
    {PlacingState::Hidden, PlacingEvent::PutBackWhereItStood, PlacingState::Held},
    {PlacingState::Standing, PlacingEvent::PutBackWhereItStood, PlacingState::Held},
    {PlacingState::Held, PlacingEvent::PutBackWhereItStood, PlacingState::Held},
    {PlacingState::Held, PlacingEvent::HoldEnded, PlacingState::Standing},
};

// The state a window in `from` goes to on `event`; none when PlacingTransitions has no such
// transition.
std::optional<PlacingState> PlacingStateAfter(PlacingState from, PlacingEvent event);

// Where a window's place in this run came from, as far as the program gave it.
enum class PlaceGiven {
    None,
    // Its stored place, taken as it was.
    Stored,
    // The first placement, for a window without a usable stored place.
    First,
    // Where it stood before the program hid it.
    WhereItStood,
};

// All the program knows of one window's place.
struct PlacingRecord {
    PlacingState state = PlacingState::NeverShown;
    PlaceGiven given = PlaceGiven::None;
    // Counts the places given in the run: which window was given its place first.
    uint64_t placing = 0;
    // The frame's corner where the window last stood, for a window that stood somewhere in this
    // run: where a hidden window comes back, and what a hidden window stores.
    std::optional<QPoint> stoodAt;
    // While Held: the corner it is held at, until when, and how often it was put back already.
    QPoint heldAt;
    uint64_t heldUntilTick = 0;
    int heldCorrections = 0;
    // How often a window shown before its frame was known has been looked at again for it.
    int frameLooks = 0;
    // Its place was worked out from another window that was not framed yet: to be worked out
    // again once it is (the first placement's guess of the main window's controls).
    bool placedOnAGuess = false;
    // The native window the window manager last mapped, and whether it is mapped now.
    const QWindow* mappedWindow = nullptr;
    bool mapped = false;
    // Brought back within reach by a change of the screens (numbered by WindowsWithinReach), for
    // the moment after it: where it was put, in which turn (the largest window first), and
    // whether it has been seen there since (a move elsewhere after that is the operator's).
    uint64_t broughtBackIn = 0;
    uint64_t broughtBackTurn = 0;
    QPoint broughtBackTo;
    bool seenWhereBroughtBack = false;
    // The main window's, while the first placement waits for its frame: where the program put it
    // unframed (its frame will stand there; none once it was framed before the wait began), and
    // how often it has been seen framed elsewhere since.
    std::optional<QPoint> frameAwaitedAt;
    int framedElsewhere = 0;
    // The window manager was asked where the window stands (WindowManagerSync) and has not
    // answered yet: the request's number on the connection to the X server.
    std::optional<unsigned int> whereItStandsAsked;
};

// Owns every window's placing record and is the one watcher of the windows' showings, hidings,
// moves and exposures: a single application event filter feeds the records, and the others that
// care (the frame kept in step with the window manager, the main window's frame for the first
// placement, the windows brought back within reach, the modal and in-front showings given back,
// the on-screen keyboards) hear of them from it through WindowEvents, in a stated order:
//   1. a native window mapped anew by the window manager (WindowEvents::whenMappedAnew);
//   2. the record's own state: shown, hidden (where it stood noted), a hold kept or ended;
//   3. the window's own watchers: its frame changing, its hiding (WindowEvents, per window).
// Nothing else keeps a window's placing state or installs an event filter for it.
class PlacingRecords {
public:
    // Installs the filter; later calls do nothing. Needs the application object.
    static void install();
    // From now on a window never shown stores no place (SaveFormState): the program's start.
    static void recordShowings();
    static bool showingsRecorded();

    // What the placing needs of the program, handed over once at its start; an empty context
    // takes it back (the program's windows go).
    static void handOver(PlacingContext context);
    static const PlacingContext& context();

    // The window's record; a window the program has not yet told of is NeverShown.
    static PlacingRecord recordOf(const QWidget* window);

    // The one way the program moves a window: its frame's corner to `corner`, as the frame will
    // be once the window manager has framed it. A held window is held at the new place.
    static void moveTo(QWidget* window, QPoint corner);
    // The program gave the window a place (moved it there with moveTo): a window not standing
    // now is Placed.
    static void placed(QWidget* window, PlaceGiven given);
    // Put back at `corner` (already moved there): held against the window manager for a while.
    // Refused (false, nothing changed) for a window that has stood nowhere in this run.
    static bool holdAt(QWidget* window, QPoint corner);
    // The window's record goes on `event` as PlacingTransitions has it; false, the record
    // unchanged, when the table has no such transition from its state.
    static bool tell(QWidget* window, PlacingEvent event);
    // Where the window stands for the program from now on, whatever happens to it before its
    // next showing (the place just stored for it).
    static void noteStoodAt(QWidget* window, QPoint corner);
    static void markPlacedOnAGuess(QWidget* window, bool onAGuess);

    // The program brought the window back within reach at `corner` (moved it there with moveTo)
    // after the change of the screens `change` (not 0), or placed it once more for that change:
    // followed for the moment after it, as one of that change's windows.
    static void broughtBack(QWidget* window, QPoint corner, uint64_t change);
    // The windows brought back after `change`, in the turn they were brought back.
    static std::vector<QWidget*> broughtBackAfter(uint64_t change);
    // The moment after `change` is over: its windows are followed no longer.
    static void broughtBackNoLonger(uint64_t change);
    // The operator has moved the window since the program brought it back: once seen where it
    // was put (noted as the window is looked at), it stands elsewhere.
    static bool movedSinceBroughtBack(const QWidget* window);

    // The window's frame is awaited at `corner` (where the program put it, unframed), or, none,
    // anywhere; not yet seen framed elsewhere.
    static void awaitFrameAt(QWidget* window, std::optional<QPoint> corner);
    // Still unframed, the window stands at `corner`: its frame is awaited there now.
    static void frameNowAwaitedAt(QWidget* window, QPoint corner);
    // The window was seen framed away from where its frame is awaited once more; how often so far.
    static int seenFramedElsewhere(QWidget* window);
    // The window manager was asked where the window stands by the request `request`, or, none,
    // has answered.
    static void askedWhereItStands(QWidget* window, std::optional<unsigned int> request);

    // The window manager has given the window a frame (or the widget knows of it): its frame
    // differs from its client area.
    static bool framed(const QWidget* window);
    // The top-level widget of a native window; nullptr for one of no widget.
    static QWidget* widgetOf(const QWindow* handle);

    // The windows whose record satisfies `which`, in no particular order.
    static std::vector<QWidget*> windows(const std::function<bool(const PlacingRecord&)>& which);
};
