#include "app/program/WindowPlacement.h"

#include "app/main_window/TFNav.h"

#include "platform/FormState.h"

#include <QApplication>
#include <QEvent>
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

bool Free(const QRect& place, const std::vector<QRect>& taken) {
    for (const QRect& other : taken)
        if (place.intersects(other))
            return false;
    return true;
}

// The windows placed before the main window had its frame, and those whose stored place was
// taken before: a guess of where its controls would be once framed.
std::vector<QPointer<QWidget>> placedEarly;
std::vector<QPointer<QWidget>> storedEarly;
// Every window given a place in this start, shown or not yet: a window shown later opens where
// it was placed, and the next one placed must leave its title bar free.
std::vector<QPointer<QWidget>> placedInThisStart;
QPointer<QObject> frameWatch;

bool MainWindowFramed() {
    return FNav && FNav->frameGeometry() != FNav->geometry();
}

// What the operator needs of the main window during the whole survey, in screen coordinates:
// its title bar, menu, tool bars and status bar. Before the window manager has framed the main
// window its client area still stands at the frame's corner; it will move down by the title.
std::vector<QRect> MainWindowControls() {
    const QRect frame = FrameAt(FNav, FNav->frameGeometry().topLeft());
    const int clientTop = frame.top() + frame.height() - FNav->height() -
                          (FNav->frameGeometry().bottom() - FNav->geometry().bottom());
    const QPoint shift(0, clientTop - FNav->geometry().top());
    std::vector<QRect> controls{
        QRect(frame.left(), frame.top(), frame.width(), clientTop - frame.top())};
    for (QWidget* control :
         {static_cast<QWidget*>(FNav->menuBar()), static_cast<QWidget*>(FNav->tRealtime),
          static_cast<QWidget*>(FNav->tDraw), static_cast<QWidget*>(FNav->tShape),
          static_cast<QWidget*>(FNav->pRealtime)})
        if (control)
            controls.emplace_back(control->mapToGlobal(QPoint(0, 0)) + shift, control->size());
    return controls;
}

bool CoversMainWindowControls(const QRect& frame) {
    for (const QRect& control : MainWindowControls())
        if (frame.intersects(control))
            return true;
    return false;
}

std::optional<QPoint> PlaceOf(QWidget* form) {
    if (!FNav || form == FNav || !FNav->Panel4)
        return std::nullopt;
    const QRect mapArea(FNav->Panel4->mapToGlobal(QPoint(0, 0)), FNav->Panel4->size());
    std::vector<QRect> taken;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != form && window != FNav && window->isVisible() && window->isWindow() &&
            !window->parentWidget())
            taken.push_back(FrameAt(window, window->frameGeometry().topLeft()));
    for (const QPointer<QWidget>& window : placedInThisStart)
        if (window && window != form && !window->isVisible())
            taken.push_back(FrameAt(window, window->frameGeometry().topLeft()));
    const QScreen* screen = FNav->screen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    return PlaceClearOfControls(FrameAt(form, QPoint(0, 0)).size(), FNav->frameGeometry(), mapArea,
                                screenArea, taken);
}

// Once the main window has its frame, places the windows placed before once more, and those at
// a stored place that covers its controls after all.
void PlaceAgainNowThatTheMainWindowIsFramed() {
    std::vector<QPointer<QWidget>> windows = placedEarly;
    for (const QPointer<QWidget>& window : storedEarly)
        if (window && window->isVisible() &&
            CoversMainWindowControls(FrameAt(window, window->frameGeometry().topLeft())))
            windows.push_back(window);
    for (const QPointer<QWidget>& window : windows)
        if (window && window->isVisible())
            if (const std::optional<QPoint> place = PlaceOf(window))
                PlaceForm(window, place->x(), place->y());
}

// The window manager frames the main window when it maps it, however long a busy machine takes;
// the frame shows as a move or a resize of the client area. On the way the window may be seen
// framed at a place it does not keep (its client area still at the screen's corner): the
// windows are placed again at each such step, until the frame stands where the main window was
// put, and the main window then lies wholly on its screen, frame included.
class MainWindowFrameWatch final : public QObject {
public:
    MainWindowFrameWatch() {
        if (!MainWindowFramed())
            asked = FNav->pos();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            break;
        default:
            return false;
        }
        // Unframed, the window stands where the program put it: there its frame will stand.
        if (!MainWindowFramed()) {
            asked = FNav->pos();
            return false;
        }
        const bool arrived = !asked || FNav->frameGeometry().topLeft() == *asked ||
                             FNav->isMaximized() || FNav->isFullScreen() ||
                             ++framedSteps >= MaxFramedSteps;
        if (arrived) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        // After the event: the move that tells of the frame is being handled.
        QTimer::singleShot(0, FNav, [arrived] {
            if (arrived) {
                KeepWhollyOnItsScreen(FNav, AvailableScreenAreas());
                PlaceAgainNowThatTheMainWindowIsFramed();
                placedEarly.clear();
                storedEarly.clear();
            } else {
                PlaceAgainNowThatTheMainWindowIsFramed();
            }
        });
        return false;
    }

private:
    // A window manager that puts the main window elsewhere than asked ends the watch too.
    static constexpr int MaxFramedSteps = 20;
    std::optional<QPoint> asked;
    int framedSteps = 0;
};

void WatchForTheMainWindowsFrame() {
    if (frameWatch || !FNav)
        return;
    auto* watch = new MainWindowFrameWatch;
    watch->setParent(FNav);
    frameWatch = watch;
    FNav->installEventFilter(watch);
}

std::optional<QPoint> FirstPlaceOf(QWidget* form) {
    const std::optional<QPoint> place = PlaceOf(form);
    if (place && !MainWindowFramed()) {
        placedEarly.emplace_back(form);
        WatchForTheMainWindowsFrame();
    }
    if (place)
        placedInThisStart.emplace_back(form);
    return place;
}

bool StoredPlaceClear(QWidget* form, const QRect& frame) {
    if (!FNav || form == FNav)
        return true;
    if (!MainWindowFramed()) {
        storedEarly.emplace_back(form);
        WatchForTheMainWindowsFrame();
    }
    const bool clear = !CoversMainWindowControls(frame);
    if (clear)
        placedInThisStart.emplace_back(form);
    return clear;
}

} // namespace

QPoint PlaceClearOfControls(const QSize& frameSize, const QRect& mainFrame, const QRect& mapArea,
                            const QRect& screen, const std::vector<QRect>& taken) {
    // A little room between windows, so that their frames do not touch.
    constexpr int gap = 4;
    for (const QPoint corner : {QPoint(mainFrame.right() + 1 + gap, mainFrame.top()),
                                QPoint(mainFrame.left(), mainFrame.bottom() + 1 + gap)}) {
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
    // Beside or below a window already open, outside the main window, in reading order: with
    // the map full, the rest of the screen is still free.
    std::vector<QPoint> besideOthers;
    for (const QRect& other : taken) {
        besideOthers.emplace_back(other.right() + 1 + gap, other.top());
        besideOthers.emplace_back(other.left(), other.bottom() + 1 + gap);
    }
    std::sort(besideOthers.begin(), besideOthers.end(), [](QPoint one, QPoint other) {
        return std::pair(one.y(), one.x()) < std::pair(other.y(), other.x());
    });
    for (const QPoint corner : besideOthers) {
        const QRect place(corner, frameSize);
        if (screen.contains(place) && !place.intersects(mainFrame) && Free(place, taken))
            return corner;
    }
    return mapArea.topLeft();
}

void PlaceFirstShownWindowsClearOfControls() {
    SetFirstPlacement(FirstPlaceOf);
    SetStoredPlaceCheck(StoredPlaceClear);
    // The main window lies wholly on its screen once framed, whatever was placed before.
    if (!MainWindowFramed())
        WatchForTheMainWindowsFrame();
}

void StopPlacingFirstShownWindows() {
    SetFirstPlacement(nullptr);
    SetStoredPlaceCheck(nullptr);
    placedEarly.clear();
    storedEarly.clear();
    placedInThisStart.clear();
    delete frameWatch;
}
