#include "platform/WindowsWithinReach.h"

#include "platform/FormState.h"
#include "platform/ScreenPlaces.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

std::function<QWidget*()> mainWindowOf;

// Hears of every change of the screens and answers them once the burst is over: a monitor
// unplugged changes the list, the sizes and the available areas one after another, and the
// screen removed is still listed while its removal is told.
class ScreenChanges final : public QObject {
public:
    ScreenChanges() {
        pending.setSingleShot(true);
        pending.setInterval(0);
        connect(&pending, &QTimer::timeout, this,
                [] { WindowsWithinReach::bringBack(AvailableScreenAreas()); });
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch(screen);
            pending.start();
        });
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { pending.start(); });
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
    }

private:
    QTimer pending;

    void watch(QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { pending.start(); });
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { pending.start(); });
    }
};

QPointer<ScreenChanges> changes;

bool Placeable(const QWidget* window) {
    return window->isWindow() && window->isVisible() && !window->isMinimized() &&
           !window->isMaximized() && !window->isFullScreen() && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip;
}

} // namespace

void WindowsWithinReach::follow(std::function<QWidget*()> mainWindow) {
    mainWindowOf = std::move(mainWindow);
    if (!changes && qApp) {
        changes = new ScreenChanges;
        changes->setParent(qApp);
    }
}

void WindowsWithinReach::stop() {
    delete changes;
    mainWindowOf = nullptr;
}

void WindowsWithinReach::bringBack(const std::vector<QRect>& areas) {
    QWidget* const mainWindow = mainWindowOf ? mainWindowOf() : nullptr;
    // The main window first: the others keep clear of its controls where it then stands.
    std::vector<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (Placeable(window))
            windows.insert(window == mainWindow ? windows.begin() : windows.end(), window);
    for (QWidget* window : windows) {
        const QPoint stands = window->frameGeometry().topLeft();
        if (std::optional<QPoint> corner =
                BackWithinReach(FrameAt(window, stands), TitleBarAt(window, stands), areas)) {
            if (window != mainWindow)
                corner = ClearPlaceNear(window, *corner, areas);
            PlaceForm(window, corner->x(), corner->y());
        }
        if (window == mainWindow)
            KeepWhollyOnItsScreen(window, areas);
    }
}
