#include "app/program/WindowPlacement.h"

#include "app/main_window/TFNav.h"

#include "windowing/PlacingContext.h"

#include "windowing/FormState.h"
#include "windowing/PlacingRecords.h"
#include "windowing/ScreenPlaces.h"
#include "windowing/WindowEvents.h"

#include <QApplication>
#include <QFrame>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The main window, as the placing context hands it over.
TFNav* Main() {
    return qobject_cast<TFNav*>(PlacingRecords::context().theMainWindow());
}

bool Free(const QRect& place, const std::vector<QRect>& taken) {
    for (const QRect& other : taken)
        if (place.intersects(other))
            return false;
    return true;
}

QPointer<QObject> frameWatch;

bool MainWindowFramed() {
    return Main() && PlacingRecords::framed(Main());
}

// Where a part of the main window lies on the screen, as the program last placed the window:
// the window system tells of a move only once the window manager has made it, and until then
// would place the parts where the window stood before.
QRect OnTheScreen(const QWidget* part) {
    return QRect(Main()->geometry().topLeft() + part->mapTo(Main(), QPoint(0, 0)), part->size());
}

// What the operator needs of the main window during the whole survey, in screen coordinates:
// its title bar, menu, tool bars and status bar. Before the window manager has framed the main
// window its client area still stands at the frame's corner; it will move down by the title.
std::vector<QRect> MainWindowControls() {
    const TFNav* mainWindow = Main();
    const QRect frame = FrameAt(mainWindow, mainWindow->frameGeometry().topLeft());
    const int clientTop = frame.top() + frame.height() - mainWindow->height() -
                          (mainWindow->frameGeometry().bottom() - mainWindow->geometry().bottom());
    const QPoint shift(0, clientTop - mainWindow->geometry().top());
    std::vector<QRect> controls{
        QRect(frame.left(), frame.top(), frame.width(), clientTop - frame.top())};
    for (QWidget* control :
         {static_cast<QWidget*>(mainWindow->menuBar()),
          static_cast<QWidget*>(mainWindow->tRealtime), static_cast<QWidget*>(mainWindow->tDraw),
          static_cast<QWidget*>(mainWindow->tShape), static_cast<QWidget*>(mainWindow->pRealtime)})
        if (control)
            controls.push_back(OnTheScreen(control).translated(shift));
    return controls;
}

bool CoversMainWindowControls(const QRect& frame) {
    for (const QRect& control : MainWindowControls())
        if (frame.intersects(control))
            return true;
    return false;
}

bool NotYetGivenAPlace(const PlacingRecord& record) {
    return (record.state == PlacingState::NeverShown || record.state == PlacingState::Placed) &&
           record.given == PlaceGiven::None;
}

std::optional<QPoint> PlaceOf(QWidget* form) {
    const TFNav* mainWindow = Main();
    if (!mainWindow || form == mainWindow || !mainWindow->Panel4)
        return std::nullopt;
    const QRect mapArea = OnTheScreen(mainWindow->Panel4);
    std::vector<QRect> taken;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != form && window != mainWindow && window->isVisible() && window->isWindow() &&
            !window->parentWidget())
            taken.push_back(FrameAt(window, window->frameGeometry().topLeft()));
    // Every window given a place in this start and hidden: it opens where it was placed, or
    // where it stood, and the next one placed must leave its title bar free.
    for (QWidget* window : PlacingRecords::windows([](const PlacingRecord& record) {
             return record.given == PlaceGiven::First || record.given == PlaceGiven::Stored ||
                    record.given == PlaceGiven::WhereItStood;
         }))
        if (window != form && !window->isVisible())
            taken.push_back(FrameAt(window, window->frameGeometry().topLeft()));
    // The windows not yet shown in this run (a centring at their making is no place of their
    // own) that will open at a usable stored place: a window placed now beneath one of them
    // would be covered once it opens.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != form && window != mainWindow && !window->isVisible() &&
            NotYetGivenAPlace(PlacingRecords::recordOf(window)))
            if (const std::optional<QRect> stored = StoredFrameOf(window))
                if (TitleBarWithinReach(
                        QRect(stored->topLeft(),
                              QSize(stored->width(), TitleBarAt(window, QPoint(0, 0)).height())),
                        FreeScreenAreas()) &&
                    !CoversMainWindowControls(*stored))
                    taken.push_back(*stored);
    // The screen it stands on now, which the window system tells only once it is there.
    const QScreen* screen = QGuiApplication::screenAt(mainWindow->frameGeometry().center());
    if (!screen)
        screen = mainWindow->screen();
    const QRect screenArea = screen ? FreeAreaOf(screen) : QRect();
    return PlaceClearOfControls(FrameAt(form, QPoint(0, 0)).size(),
                                TitleBarAt(form, QPoint(0, 0)).height(),
                                mainWindow->frameGeometry(), mapArea, screenArea, taken);
}

// The windows given a place on a guess of the main window's frame, in the order they were given
// it.
std::vector<QWidget*> PlacedOnAGuess() {
    std::vector<QWidget*> windows =
        PlacingRecords::windows([](const PlacingRecord& record) { return record.placedOnAGuess; });
    std::sort(windows.begin(), windows.end(), [](const QWidget* one, const QWidget* other) {
        return PlacingRecords::recordOf(one).placing < PlacingRecords::recordOf(other).placing;
    });
    return windows;
}

// Once the main window has its frame, places the windows placed first before once more, and
// those at a stored place that covers its controls after all.
void PlaceAgainNowThatTheMainWindowIsFramed() {
    std::vector<QWidget*> windows;
    for (QWidget* window : PlacedOnAGuess()) {
        const PlaceGiven given = PlacingRecords::recordOf(window).given;
        if (window->isVisible() &&
            (given == PlaceGiven::First ||
             (given == PlaceGiven::Stored &&
              CoversMainWindowControls(FrameAt(window, window->frameGeometry().topLeft())))))
            windows.push_back(window);
    }
    for (QWidget* window : windows)
        if (const std::optional<QPoint> place = PlaceOf(window))
            PlacingRecords::moveTo(window, *place);
}

void NoMoreGuesses() {
    for (QWidget* window : PlacedOnAGuess())
        PlacingRecords::markPlacedOnAGuess(window, false);
}

// The window manager frames the main window when it maps it, however long a busy machine takes;
// the frame shows as a move or a resize of the client area. On the way the window may be seen
// framed at a place it does not keep (its client area still at the screen's corner): the
// windows are placed again at each such step, until the frame stands where the main window was
// put, and the main window then lies wholly on its screen, frame included.
class MainWindowFrameWatch final : public QObject {
public:
    MainWindowFrameWatch() {
        PlacingRecords::awaitFrameAt(Main(), MainWindowFramed() ? std::nullopt
                                                                : std::optional(Main()->pos()));
    }

    // Told of each change of the main window's frame; false once the watch is over.
    bool frameChanged() {
        // Unframed, the window stands where the program put it: there its frame will stand.
        if (!MainWindowFramed()) {
            PlacingRecords::frameNowAwaitedAt(Main(), Main()->pos());
            return true;
        }
        const std::optional<QPoint> awaitedAt = PlacingRecords::recordOf(Main()).frameAwaitedAt;
        const bool arrived = !awaitedAt || Main()->frameGeometry().topLeft() == *awaitedAt ||
                             Main()->isMaximized() || Main()->isFullScreen() ||
                             PlacingRecords::seenFramedElsewhere(Main()) >= MaxFramedSteps;
        // After the event: the move that tells of the frame is being handled.
        QTimer::singleShot(0, Main(), [arrived] {
            if (arrived) {
                KeepWhollyOnItsScreen(Main(), FreeScreenAreas());
                PlaceAgainNowThatTheMainWindowIsFramed();
                NoMoreGuesses();
            } else {
                PlaceAgainNowThatTheMainWindowIsFramed();
            }
        });
        if (arrived)
            deleteLater();
        return !arrived;
    }

private:
    // A window manager that puts the main window elsewhere than asked ends the watch too.
    static constexpr int MaxFramedSteps = 20;
};

void WatchForTheMainWindowsFrame() {
    if (frameWatch || !Main())
        return;
    auto* watch = new MainWindowFrameWatch;
    watch->setParent(Main());
    frameWatch = watch;
    WindowEvents::whileFrameChanges(Main(), watch, [watch] { return watch->frameChanged(); });
}

std::optional<QPoint> FirstPlaceOf(QWidget* form) {
    const std::optional<QPoint> place = PlaceOf(form);
    if (place && !MainWindowFramed()) {
        PlacingRecords::markPlacedOnAGuess(form, true);
        WatchForTheMainWindowsFrame();
    }
    return place;
}

bool StoredPlaceClear(QWidget* form, const QRect& frame) {
    if (!Main() || form == Main())
        return true;
    if (!MainWindowFramed()) {
        PlacingRecords::markPlacedOnAGuess(form, true);
        WatchForTheMainWindowsFrame();
    }
    return !CoversMainWindowControls(frame);
}

} // namespace

QPoint PlaceClearOfControls(const QSize& frameSize, int titleBarHeight, const QRect& mainFrame,
                            const QRect& mapArea, const QRect& screen,
                            const std::vector<QRect>& taken) {
    // A little room between windows, so that their frames do not touch.
    constexpr int gap = 4;
    for (const QPoint corner :
         {QPoint(mainFrame.right() + 1 + gap, mainFrame.top()),
          QPoint(mainFrame.left(), mainFrame.bottom() + 1 + gap),
          QPoint(mainFrame.left() - gap - frameSize.width(), mainFrame.top()),
          QPoint(mainFrame.left(), mainFrame.top() - gap - frameSize.height())}) {
        const QRect place(corner, frameSize);
        if (screen.contains(place) && Free(place, taken))
            return corner;
    }
    const QRect area = mapArea.intersected(screen);
    for (int top = area.top(); top + frameSize.height() <= area.bottom() + 1;
         top += frameSize.height() + gap) {
        for (int left = area.left(); left + frameSize.width() <= area.right() + 1;
             left += frameSize.width() + gap) {
            const QRect place(QPoint(left, top), frameSize);
            if (Free(place, taken))
                return place.topLeft();
        }
    }
    // Beside, below or above a window already open, outside the main window, in reading order:
    // with the map full, the rest of the screen is still free.
    std::vector<QPoint> besideOthers;
    for (const QRect& other : taken) {
        besideOthers.emplace_back(other.right() + 1 + gap, other.top());
        besideOthers.emplace_back(other.left(), other.bottom() + 1 + gap);
        besideOthers.emplace_back(other.left() - gap - frameSize.width(), other.top());
        besideOthers.emplace_back(other.left(), other.top() - gap - frameSize.height());
    }
    std::sort(besideOthers.begin(), besideOthers.end(), [](QPoint one, QPoint other) {
        return std::pair(one.y(), one.x()) < std::pair(other.y(), other.x());
    });
    for (const QPoint corner : besideOthers) {
        const QRect place(corner, frameSize);
        if (screen.contains(place) && !place.intersects(mainFrame) && Free(place, taken))
            return corner;
    }
    // No room left apart: over other windows after all, but with its own title bar and each of
    // theirs left free enough to take hold of, and over the main window in its map alone: the
    // nearest such place to the map's corner, on a grid of title bar steps from it.
    const int titleHeight = std::max(titleBarHeight, 1);
    const auto titleOf = [titleHeight](const QRect& frame) {
        return QRect(frame.topLeft(), QSize(frame.width(), titleHeight));
    };
    // Every title bar wholly free where such a place is, else enough of each to take hold of.
    const auto leavesTitleBarsFree = [&](const QRect& place, bool wholly) {
        const auto free = [wholly](const QRect& titleBar, const std::vector<QRect>& over) {
            return wholly ? TitleBarShowing(titleBar, over) == titleBar.width()
                          : TitleBarFree(titleBar, over);
        };
        if (!free(titleOf(place), taken))
            return false;
        for (const QRect& other : taken)
            if (!free(titleOf(other), {place}))
                return false;
        return true;
    };
    const int step = titleHeight + gap;
    const QPoint origin = mapArea.topLeft();
    for (const bool wholly : {true, false}) {
        std::optional<QPoint> nearest;
        long long nearestDistance = 0;
        for (int top = origin.y() - (origin.y() - screen.top()) / step * step;
             top + frameSize.height() <= screen.bottom() + 1; top += step)
            for (int left = origin.x() - (origin.x() - screen.left()) / step * step;
                 left + frameSize.width() <= screen.right() + 1; left += step) {
                const QRect place(QPoint(left, top), frameSize);
                if (!mapArea.contains(place.intersected(mainFrame)) && place.intersects(mainFrame))
                    continue;
                const long long dx = left - origin.x(), dy = top - origin.y();
                const long long distance = dx * dx + dy * dy;
                if ((!nearest || distance < nearestDistance) &&
                    leavesTitleBarsFree(place, wholly)) {
                    nearest = place.topLeft();
                    nearestDistance = distance;
                }
            }
        if (nearest)
            return *nearest;
    }
    return mapArea.topLeft();
}

void PlaceFirstShownWindowsClearOfControls(PlacingContext& context) {
    context.firstPlacement = FirstPlaceOf;
    context.storedPlaceCheck = StoredPlaceClear;
    // The main window lies wholly on its screen once framed, whatever was placed before.
    if (!MainWindowFramed())
        WatchForTheMainWindowsFrame();
}

void StopPlacingFirstShownWindows() {
    NoMoreGuesses();
    delete frameWatch;
}
