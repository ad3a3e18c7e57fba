#include "windowing/WindowsWithinReach.h"

#include "windowing/FormState.h"
#include "windowing/PlacingRecords.h"
#include "windowing/ScreenPlaces.h"
#include "windowing/WindowEvents.h"
#include "windowing/WindowManagerSync.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// How long after a change of the screens the windows brought back follow the main window's
// move, which the window manager makes in its own time.
constexpr int AfterTheChangeMs = 2000;

// Numbers the changes the windows were brought back after, each followed for a moment.
uint64_t lastChange = 0;

bool Placeable(const QWidget* window) {
    return window->isWindow() && window->isVisible() && !window->isMinimized() &&
           !window->isMaximized() && !window->isFullScreen() && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip;
}

// The window stands over the main window's title, menu, tool bars or status bar.
bool OverTheControls(QWidget* window) {
    return !PlacingRecords::context().storedPlaceTaken(
        window, FrameAt(window, window->frameGeometry().topLeft()));
}

std::vector<QPointer<QWidget>> WindowsOverTheControls() {
    std::vector<QPointer<QWidget>> over;
    const QWidget* mainWindow = PlacingRecords::context().theMainWindow();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != mainWindow && Placeable(window) && OverTheControls(window))
            over.push_back(window);
    return over;
}

// The windows over the main window's controls as a change of the screens began: the window
// manager moves windows off a monitor unplugged in its own way before the change is answered.
std::optional<std::vector<QPointer<QWidget>>> overTheControlsBefore;

// Hears of every change of the screens and answers them once the burst is over: a monitor
// unplugged changes the list, the sizes and the free areas one after another, and the
// screen removed is still listed while its removal is told.
class ScreenChanges final : public QObject {
public:
    ScreenChanges() {
        pending.setSingleShot(true);
        pending.setInterval(0);
        connect(&pending, &QTimer::timeout, this,
                [] { WindowsWithinReach::bringBack(FreeScreenAreas()); });
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch(screen);
            changed();
        });
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { changed(); });
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
        // A panel that comes on a desk of several monitors changes no screen's available area
        // as the toolkit tells it.
        WindowManagerSync::whenWorkAreaChanges(this, [this] { changed(); });
    }

private:
    QTimer pending;

    void watch(QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { changed(); });
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { changed(); });
    }

    void changed() {
        if (!pending.isActive() && !overTheControlsBefore)
            overTheControlsBefore = WindowsOverTheControls();
        pending.start();
    }
};

QPointer<ScreenChanges> changes;

} // namespace

void WindowsWithinReach::follow() {
    if (!changes && qApp) {
        changes = new ScreenChanges;
        changes->setParent(qApp);
    }
}

void WindowsWithinReach::stop() {
    delete changes;
    overTheControlsBefore.reset();
}

void WindowsWithinReach::bringBack(const std::vector<QRect>& areas) {
    QWidget* const mainWindow = PlacingRecords::context().theMainWindow();
    // The main window first: the others keep clear of its controls where it then stands. Then
    // the largest first, whatever order the toolkit keeps them in: a small window finds room
    // beside a large one where the large one might find none left beside the small one.
    std::vector<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (Placeable(window) && window != mainWindow)
            windows.push_back(window);
    const auto area = [](const QWidget* window) {
        const QRect frame = FrameAt(window, QPoint(0, 0));
        return std::pair(qint64(frame.width()) * frame.height(), window->objectName());
    };
    std::stable_sort(windows.begin(), windows.end(), [&](const QWidget* one, const QWidget* other) {
        return area(one) > area(other);
    });
    const uint64_t change = ++lastChange;
    // A window the operator left over the main window's controls stays there.
    const std::vector<QPointer<QWidget>> overThemBefore =
        overTheControlsBefore ? *overTheControlsBefore : WindowsOverTheControls();
    overTheControlsBefore.reset();
    // The main window first: where it is brought, the windows standing over its title, menu,
    // tool bars or status bar move clear of them too.
    bool mainWindowBrought = false;
    if (mainWindow && Placeable(mainWindow)) {
        const QPoint stood = mainWindow->frameGeometry().topLeft();
        if (const std::optional<QPoint> corner =
                BackWithinReach(FrameAt(mainWindow, stood), TitleBarAt(mainWindow, stood), areas))
            PlacingRecords::moveTo(mainWindow, *corner);
        KeepWhollyOnItsScreen(mainWindow, areas);
        mainWindowBrought = mainWindow->frameGeometry().topLeft() != stood;
    }
    // Each window out of reach, and each over the main window's controls where it was brought,
    // with where it goes from.
    std::vector<std::pair<QWidget*, QPoint>> toPlace;
    for (QWidget* window : windows) {
        const QPoint stands = window->frameGeometry().topLeft();
        if (const std::optional<QPoint> corner =
                BackWithinReach(FrameAt(window, stands), TitleBarAt(window, stands), areas))
            toPlace.emplace_back(window, *corner);
        else if (mainWindowBrought && OverTheControls(window) &&
                 std::find(overThemBefore.begin(), overThemBefore.end(), window) ==
                     overThemBefore.end())
            toPlace.emplace_back(window, stands);
    }
    std::vector<QWidget*> yetToPlace;
    for (const auto& [window, corner] : toPlace)
        yetToPlace.push_back(window);
    const bool anyBroughtBack = !toPlace.empty();
    for (const auto& [window, from] : toPlace) {
        std::erase(yetToPlace, window);
        const QPoint corner = ClearPlaceNear(window, from, areas, yetToPlace);
        PlacingRecords::broughtBack(window, corner, change);
        if (corner != window->frameGeometry().topLeft())
            PlacingRecords::moveTo(window, corner);
    }
    if (!mainWindow || !anyBroughtBack) {
        PlacingRecords::broughtBackNoLonger(change);
        return;
    }
    // The main window stands where it was put only once the window manager has moved it, and
    // the others were placed clear of it where it stood before: once it stands, a window
    // brought back that lies on its controls after all is placed again, unless the operator
    // has moved it meanwhile. For a moment only: a later move of the main window is the
    // operator's.
    auto* moment = new QObject(mainWindow);
    QTimer::singleShot(AfterTheChangeMs, moment, &QObject::deleteLater);
    QObject::connect(moment, &QObject::destroyed,
                     [change] { PlacingRecords::broughtBackNoLonger(change); });
    WindowEvents::whileFrameChanges(mainWindow, moment, [change, areas] {
        for (QWidget* window : PlacingRecords::broughtBackAfter(change)) {
            if (!window->isVisible() || PlacingRecords::movedSinceBroughtBack(window))
                continue;
            const QPoint placedAt = PlacingRecords::recordOf(window).broughtBackTo;
            const QPoint corner = ClearPlaceNear(window, placedAt, areas);
            if (corner != placedAt) {
                PlacingRecords::broughtBack(window, corner, change);
                PlacingRecords::moveTo(window, corner);
            }
        }
        return true;
    });
}
