#include "windowing/PlacingRecords.h"

#include "platform/Clock.h"
#include "windowing/PerWindow.h"
#include "windowing/WindowEvents.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A window put back where it stood is held there this long at most, and put back this often at
// most: a window manager that keeps placing it elsewhere has the last word.
constexpr uint64_t HoldMs = 1000;
constexpr int MaxHeldCorrections = 2;
// A window shown before the program knows its frame is looked at again this often for it.
constexpr int FrameLookMs = 20;
constexpr int MaxFrameLooks = int(HoldMs / FrameLookMs);

PerWindow<PlacingRecord> records;
PlacingContext placingContext;
bool filterInstalled = false;
uint64_t lastPlacing = 0;
uint64_t lastBroughtBack = 0;
bool showings = false;

PlacingRecord& RecordOf(const QWidget* window) {
    return records.of(window);
}

PlacingRecord* Find(const QWidget* window) {
    return records.find(window);
}

// The record goes on `event`, as the table has it; false, unchanged, when the table has no such
// transition.
bool Transition(PlacingRecord& record, PlacingEvent event) {
    const std::optional<PlacingState> next = PlacingStateAfter(record.state, event);
    if (!next)
        return false;
    record.state = *next;
    return true;
}

// A held window is held no longer: whatever moves it from now on is the operator's doing.
void Release(QWidget* window) {
    if (PlacingRecord* record = Find(window))
        Transition(*record, PlacingEvent::HoldEnded);
}

// A move that did not come from the program, or the window coming on the screen, while the
// window is held. Elsewhere before it shows, the window manager placed it anew: it is put back,
// a bounded number of times. Shown where it was put, the hold ends.
void KeepHeld(QWidget* window) {
    PlacingRecord* held = Find(window);
    if (!held || held->state != PlacingState::Held)
        return;
    PlacingRecord& record = *held;
    if (Clock::tickCount() > record.heldUntilTick || record.heldCorrections >= MaxHeldCorrections) {
        Transition(record, PlacingEvent::HoldEnded);
        return;
    }
    const QWindow* handle = window->windowHandle();
    const bool shown = handle && handle->isExposed();
    // A window the window manager frames stands at its place only in its frame: shown before the
    // program knows the frame, it may yet stand a title bar too low, so it is looked at again
    // shortly. Without a window manager no frame comes: the looks end with the hold's time.
    const bool inItsFrame =
        PlacingRecords::framed(window) || window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (shown && !inItsFrame) {
        if (record.frameLooks < MaxFrameLooks) {
            ++record.frameLooks;
            QTimer::singleShot(FrameLookMs, window, [window] { KeepHeld(window); });
        }
        return;
    }
    if (window->frameGeometry().topLeft() == record.heldAt) {
        if (shown)
            Transition(record, PlacingEvent::HoldEnded);
        return;
    }
    ++record.heldCorrections;
    PlacingRecords::moveTo(window, record.heldAt);
}

class Watch final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            exposed(static_cast<QWindow*>(watched));
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A press on the window asks for nothing the hold should keep: the operator may be
        // starting a drag (a frameless window moves itself through the window manager).
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::NonClientAreaMouseButtonPress) {
            Release(widget->window());
            return false;
        }
        if (!widget->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Show:
            shown(widget);
            break;
        case QEvent::Hide:
            // A window minimized by the operator is hidden too, spontaneously, and comes back
            // by itself.
            if (!event->spontaneous())
                hidden(widget);
            else
                WindowEvents::minimized(widget);
            break;
        case QEvent::Move:
            if (event->spontaneous())
                KeepHeld(widget);
            WindowEvents::frameChanged(widget);
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            WindowEvents::frameChanged(widget);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void exposed(QWindow* handle) {
        QWidget* window = PlacingRecords::widgetOf(handle);
        if (!window)
            return;
        PlacingRecord& record = RecordOf(window);
        // Exposed again after being unmapped, or a new native window: mapped anew.
        const bool mappedBefore = record.mapped && record.mappedWindow == handle;
        record.mapped = handle->isExposed();
        record.mappedWindow = handle;
        if (handle->isExposed() && !mappedBefore && handle->handle())
            WindowEvents::mappedAnew(handle);
        KeepHeld(window);
    }

    static void shown(QWidget* window) {
        Transition(RecordOf(window), PlacingEvent::Shown);
        WindowEvents::frameChanged(window);
    }

    static void hidden(QWidget* window) {
        PlacingRecord& record = RecordOf(window);
        if ((record.state == PlacingState::Standing || record.state == PlacingState::Held) &&
            !window->isMinimized()) {
            // Just put somewhere and not yet seen there, the window reads its place from the
            // window system only once the window manager answers: where it was put is where
            // it stands.
            record.stoodAt = record.state == PlacingState::Held ? record.heldAt
                                                                : window->frameGeometry().topLeft();
            Transition(record, PlacingEvent::HiddenByTheProgram);
        }
        WindowEvents::hiddenByTheProgram(window);
    }
};

} // namespace

std::optional<PlacingState> PlacingStateAfter(PlacingState from, PlacingEvent event) {
    for (const PlacingTransition& transition : PlacingTransitions)
        if (transition.from == from && transition.event == event)
            return transition.to;
    return std::nullopt;
}

void PlacingRecords::install() {
    if (filterInstalled || !qApp)
        return;
    auto* watch = new Watch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
    filterInstalled = true;
}

void PlacingRecords::recordShowings() {
    install();
    showings = filterInstalled;
}

bool PlacingRecords::showingsRecorded() {
    return showings;
}

void PlacingRecords::handOver(PlacingContext context) {
    placingContext = std::move(context);
}

const PlacingContext& PlacingRecords::context() {
    return placingContext;
}

PlacingRecord PlacingRecords::recordOf(const QWidget* window) {
    const PlacingRecord* record = Find(window);
    return record ? *record : PlacingRecord();
}

void PlacingRecords::moveTo(QWidget* window, QPoint corner) {
    // A window held where it was put back follows the program's own later moves (a change of
    // the screens bringing it within reach): the hold is against the window manager alone.
    if (PlacingRecord* record = Find(window); record && record->state == PlacingState::Held)
        record->heldAt = corner;
    window->move(corner);
    // The corner is the frame's, as SaveFormState reads it. A window shown for the first time
    // has no frame yet, so move() puts its client area there and the window manager's title bar
    // lands above it: each start would carry the window up by the frame. The native window is
    // told it is the frame's corner, which holds before and after the frame is known.
    if (QWindow* handle = window->windowHandle())
        handle->setFramePosition(corner);
}

void PlacingRecords::placed(QWidget* window, PlaceGiven given) {
    PlacingRecord& record = RecordOf(window);
    record.given = given;
    record.placing = ++lastPlacing;
    // Shown already, the window keeps its state: the place is where it stands now.
    Transition(record, PlacingEvent::GivenAPlace);
}

bool PlacingRecords::holdAt(QWidget* window, QPoint corner) {
    PlacingRecord& record = RecordOf(window);
    if (!Transition(record, PlacingEvent::PutBackWhereItStood))
        return false;
    record.given = PlaceGiven::WhereItStood;
    record.heldAt = corner;
    record.heldUntilTick = Clock::tickCount() + HoldMs;
    record.heldCorrections = 0;
    record.frameLooks = 0;
    return true;
}

bool PlacingRecords::tell(QWidget* window, PlacingEvent event) {
    return Transition(RecordOf(window), event);
}

void PlacingRecords::noteStoodAt(QWidget* window, QPoint corner) {
    RecordOf(window).stoodAt = corner;
}

void PlacingRecords::markPlacedOnAGuess(QWidget* window, bool onAGuess) {
    RecordOf(window).placedOnAGuess = onAGuess;
}

void PlacingRecords::broughtBack(QWidget* window, QPoint corner, uint64_t change) {
    PlacingRecord& record = RecordOf(window);
    // Placed once more for the same change, it keeps its turn.
    if (record.broughtBackIn != change)
        record.broughtBackTurn = ++lastBroughtBack;
    record.broughtBackIn = change;
    record.broughtBackTo = corner;
    record.seenWhereBroughtBack = false;
}

std::vector<QWidget*> PlacingRecords::broughtBackAfter(uint64_t change) {
    std::vector<QWidget*> found =
        windows([change](const PlacingRecord& record) { return record.broughtBackIn == change; });
    std::sort(found.begin(), found.end(), [](const QWidget* one, const QWidget* other) {
        return recordOf(one).broughtBackTurn < recordOf(other).broughtBackTurn;
    });
    return found;
}

void PlacingRecords::broughtBackNoLonger(uint64_t change) {
    for (auto& [window, record] : records)
        if (record.broughtBackIn == change)
            record.broughtBackIn = 0;
}

bool PlacingRecords::movedSinceBroughtBack(const QWidget* window) {
    PlacingRecord* followed = Find(window);
    if (!followed || followed->broughtBackIn == 0)
        return false;
    PlacingRecord& record = *followed;
    const bool there = window->frameGeometry().topLeft() == record.broughtBackTo;
    record.seenWhereBroughtBack = record.seenWhereBroughtBack || there;
    return record.seenWhereBroughtBack && !there;
}

void PlacingRecords::awaitFrameAt(QWidget* window, std::optional<QPoint> corner) {
    PlacingRecord& record = RecordOf(window);
    record.frameAwaitedAt = corner;
    record.framedElsewhere = 0;
}

void PlacingRecords::frameNowAwaitedAt(QWidget* window, QPoint corner) {
    RecordOf(window).frameAwaitedAt = corner;
}

int PlacingRecords::seenFramedElsewhere(QWidget* window) {
    return ++RecordOf(window).framedElsewhere;
}

void PlacingRecords::askedWhereItStands(QWidget* window, std::optional<unsigned int> request) {
    RecordOf(window).whereItStandsAsked = request;
}

bool PlacingRecords::framed(const QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

QWidget* PlacingRecords::widgetOf(const QWindow* handle) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == handle)
            return window;
    return nullptr;
}

std::vector<QWidget*>
PlacingRecords::windows(const std::function<bool(const PlacingRecord&)>& which) {
    std::vector<QWidget*> found;
    for (const auto& [window, record] : records)
        if (which(record))
            found.push_back(const_cast<QWidget*>(window));
    return found;
}
