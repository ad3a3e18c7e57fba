#include "platform/FormState.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/ScreenPlaces.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

std::function<std::optional<QPoint>(QWidget*)> firstPlacement;
std::function<bool(QWidget*, const QRect&)> storedPlaceCheck;

const char* const ShownProperty = "shownInThisRun";
// The frame's corner where the window last stood before it was hidden.
const char* const StoodAtProperty = "stoodAtInThisRun";
// A window put back where it stood, held there until it is on the screen: the window manager
// places a window it maps again by its own rules, and on a busy machine that may come after our
// move. Once the window shows where it was put, a move is the operator's (through the title bar
// or the window's own drag), and the operator's move is never undone.
const char* const HeldAtProperty = "heldAtAfterShowing";
const char* const HeldUntilProperty = "heldUntilTick";
const char* const HeldCorrectionsProperty = "heldCorrections";
constexpr uint64_t HoldMs = 1000;
constexpr int MaxHeldCorrections = 2;
const char* const HeldLooksProperty = "heldLooksForTheFrame";
constexpr int FrameLookMs = 20;
constexpr int MaxFrameLooks = int(HoldMs / FrameLookMs);
bool showingsRecorded = false;

bool Framed(const QWidget* form);

// Marks each window when it is first shown, and notes where it stood when it is hidden: the
// program hides windows and shows them again (the compact view, Stop and Start), and the
// operator may have put them anywhere meanwhile.
class ShowingsRecord final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            if (QWidget* window = widgetOf(static_cast<QWindow*>(watched)))
                keepHeld(window);
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        // A press on the window asks for nothing the hold should keep: the operator may be
        // starting a drag (a frameless window moves itself through the window manager).
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::NonClientAreaMouseButtonPress) {
            release(static_cast<QWidget*>(watched)->window());
            return false;
        }
        if (!static_cast<QWidget*>(watched)->isWindow())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !window->property(ShownProperty).toBool())
            window->setProperty(ShownProperty, true);
        // A window minimized by the operator is hidden too, spontaneously, and comes back by
        // itself.
        if (event->type() == QEvent::Hide && !event->spontaneous() &&
            window->property(ShownProperty).toBool() && !window->isMinimized()) {
            // Just put somewhere and not yet seen there, the window reads its place from the
            // window system only once the window manager answers: where it was put is where it
            // stands.
            const QVariant held = window->property(HeldAtProperty);
            window->setProperty(StoodAtProperty, held.isValid()
                                                     ? held.toPoint()
                                                     : window->frameGeometry().topLeft());
            release(window);
        }
        if (event->type() == QEvent::Move && event->spontaneous())
            keepHeld(window);
        return false;
    }

private:
    static QWidget* widgetOf(const QWindow* handle) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowHandle() == handle)
                return window;
        return nullptr;
    }

    static void release(QWidget* window) {
        if (window->property(HeldAtProperty).isValid())
            window->setProperty(HeldAtProperty, QVariant());
    }

    // A move that did not come from the program, or the window coming on the screen, while the
    // window is held. Elsewhere before it shows, the window manager placed it anew: it is put
    // back, a bounded number of times. Shown where it was put, the hold ends: whatever moves it
    // from then on is the operator's doing.
    static void keepHeld(QWidget* window) {
        const QVariant held = window->property(HeldAtProperty);
        if (!held.isValid())
            return;
        const int corrections = window->property(HeldCorrectionsProperty).toInt();
        if (Clock::tickCount() > window->property(HeldUntilProperty).toULongLong() ||
            corrections >= MaxHeldCorrections) {
            release(window);
            return;
        }
        const QPoint corner = held.toPoint();
        const QWindow* handle = window->windowHandle();
        const bool shown = handle && handle->isExposed();
        // A window the window manager frames stands at its place only in its frame: shown before
        // the program knows the frame, it may yet stand a title bar too low, so it is looked at
        // again shortly.
        const bool inItsFrame =
            Framed(window) || window->windowFlags().testFlag(Qt::FramelessWindowHint);
        if (shown && !inItsFrame) {
            // Without a window manager no frame comes: the looks end with the hold's time.
            const int looks = window->property(HeldLooksProperty).toInt();
            if (looks < MaxFrameLooks) {
                window->setProperty(HeldLooksProperty, looks + 1);
                QTimer::singleShot(FrameLookMs, window, [window] { keepHeld(window); });
            }
            return;
        }
        if (window->frameGeometry().topLeft() == corner) {
            if (shown)
                release(window);
            return;
        }
        window->setProperty(HeldCorrectionsProperty, corrections + 1);
        PlaceForm(window, corner.x(), corner.y());
    }
};

bool Framed(const QWidget* form) {
    return form->frameGeometry() != form->geometry();
}

bool Frameless(const QWidget* form) {
    return form->windowFlags().testFlag(Qt::FramelessWindowHint);
}

QMargins MarginsOf(const QWidget* form) {
    const QRect frame = form->frameGeometry();
    const QRect client = form->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The frame a window manager gives a window before it has given it: what it gave another
// window of the program (one window manager frames them alike), else the style's title bar and
// frame width.
QMargins ExpectedMargins(const QWidget* form) {
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != form && other->isVisible() && !Frameless(other) && Framed(other) &&
            other->windowType() != Qt::Popup && !other->isMaximized() && !other->isFullScreen())
            return MarginsOf(other);
    const int side = form->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, form);
    return QMargins(side, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form),
                    side, side);
}

// How much of the window's top the operator takes hold of to drag it: its title bar, or the
// strip of that height of a window without a frame of its own, which is dragged by its top.
int TitleBarHeight(const QWidget* form) {
    if (Framed(form))
        return form->geometry().top() - form->frameGeometry().top();
    if (Frameless(form))
        return form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form);
    return ExpectedMargins(form).top();
}

QRect PrimaryScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The corner that brings the window back within reach of the screens of this moment; `corner`
// when it is.
QPoint WithinReach(const QWidget* form, QPoint corner) {
    return BackWithinReach(FrameAt(form, corner), TitleBarAt(form, corner), AvailableScreenAreas())
        .value_or(corner);
}

std::optional<QPoint> StoodAt(const QWidget* form) {
    const QVariant corner = form->property(StoodAtProperty);
    if (!corner.isValid())
        return std::nullopt;
    return corner.toPoint();
}

} // namespace

void RecordWindowShowings() {
    if (showingsRecorded || !qApp)
        return;
    auto* record = new ShowingsRecord;
    record->setParent(qApp);
    qApp->installEventFilter(record);
    showingsRecorded = true;
}

void SetFirstPlacement(std::function<std::optional<QPoint>(QWidget* form)> placement) {
    firstPlacement = std::move(placement);
}

void SetStoredPlaceCheck(std::function<bool(QWidget* form, const QRect& frame)> check) {
    storedPlaceCheck = std::move(check);
}

bool SaveFormState(QWidget* form) {
    // A window never shown stands at 0, 0 for Qt; storing that would open it there next time.
    if (showingsRecorded && !form->property(ShownProperty).toBool())
        return true;
    // A hidden window is stored where the operator last saw it.
    const std::optional<QPoint> stoodAt = form->isVisible() ? std::nullopt : StoodAt(form);
    const QPoint corner = stoodAt ? *stoodAt : form->pos();
    IniFile ini(AppPaths::settingsFile());
    const QString section = form->objectName();
    int state = 0;
    if (form->isMaximized())
        state = 2;
    else if (form->isMinimized())
        state = 1;
    ini.writeInteger(section, QStringLiteral("WindowState"), state);
    // A place out of reach on the screens of this run would be refused at the next start
    // anyway; the place stored before may still be the operator's.
    if (TitleBarWithinReach(TitleBarAt(form, corner), AvailableScreenAreas())) {
        ini.writeInteger(section, QStringLiteral("Left"), corner.x());
        ini.writeInteger(section, QStringLiteral("Top"), corner.y());
    }
    ini.writeInteger(section, QStringLiteral("Width"), form->width());
    ini.writeInteger(section, QStringLiteral("Height"), form->height());
    // The place just stored is where the window stands for the program from now on: a window
    // put back at its stored place before it hides (the set-up window's close) comes back
    // there, and is stored there again, not where it stood when it was hidden before.
    if (showingsRecorded && state == 0)
        form->setProperty(StoodAtProperty, corner);
    return ini.flush();
}

void RestoreFormState(QWidget* form, int withSize) {
    // A window the program hid comes back where it stood, at the size it had.
    if (const std::optional<QPoint> stoodAt = StoodAt(form)) {
        // Unless the screens have changed since so that it would be out of reach there.
        const QPoint corner = WithinReach(form, *stoodAt);
        // Moved to where it already stands, a shown window would read a passing place until
        // the window manager answers.
        if (form->isVisible() && Framed(form) && form->frameGeometry().topLeft() == corner)
            return;
        PlaceForm(form, corner.x(), corner.y());
        form->setProperty(HeldAtProperty, corner);
        form->setProperty(HeldUntilProperty, QVariant::fromValue(Clock::tickCount() + HoldMs));
        form->setProperty(HeldCorrectionsProperty, 0);
        form->setProperty(HeldLooksProperty, 0);
        return;
    }
    const IniFile ini(AppPaths::settingsFile());
    const QString section = form->objectName();
    if (ini.readInteger(section, QStringLiteral("WindowState"), 0) == 2) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        return;
    }
    const QPoint stored(ini.readInteger(section, QStringLiteral("Left"), 0),
                        ini.readInteger(section, QStringLiteral("Top"), 0));
    if (withSize == 1) {
        const int width = ini.readInteger(section, QStringLiteral("Width"), form->width());
        const int height = ini.readInteger(section, QStringLiteral("Height"), form->height());
        form->resize(width, height);
    }
    const bool positionStored = ini.valueExists(section, QStringLiteral("Left")) ||
                                ini.valueExists(section, QStringLiteral("Top"));
    // A window the operator cannot drag by its title bar on some screen, or that covers what
    // the operator needs of the main window, opens as on a first start.
    const bool usable = positionStored &&
                        TitleBarWithinReach(TitleBarAt(form, stored), AvailableScreenAreas()) &&
                        (!storedPlaceCheck || storedPlaceCheck(form, FrameAt(form, stored)));
    QPoint corner = stored;
    if (!usable) {
        const std::optional<QPoint> place = firstPlacement ? firstPlacement(form) : std::nullopt;
        corner = place ? *place : WhollyInside(FrameAt(form, stored), PrimaryScreenArea());
    }
    PlaceForm(form, corner.x(), corner.y());
}

void PlaceForm(QWidget* form, int left, int top) {
    // A window held where it was put back follows the program's own later moves (a change of
    // the screens bringing it within reach): the hold is against the window manager alone.
    if (form->property(HeldAtProperty).isValid())
        form->setProperty(HeldAtProperty, QPoint(left, top));
    form->move(left, top);
    // "Left" and "Top" are the frame's corner, as SaveFormState reads it. A window shown for
    // the first time has no frame yet, so move() puts its client area there and the window
    // manager's title bar lands above it: each start would carry the window up by the frame.
    // The native window is told it is the frame's corner, which holds before and after the
    // frame is known.
    if (QWindow* handle = form->windowHandle())
        handle->setFramePosition(QPoint(left, top));
}

void PlaceCentredOn(QWidget* form, QPoint centre) {
    QRect frame = FrameAt(form, QPoint(0, 0));
    frame.moveCenter(centre);
    const QScreen* screen = QGuiApplication::screenAt(centre);
    const QRect area = screen ? screen->availableGeometry() : PrimaryScreenArea();
    const QPoint corner = WhollyInside(frame, area);
    PlaceForm(form, corner.x(), corner.y());
}

QRect FrameAt(const QWidget* form, QPoint corner) {
    const QMargins margins = FrameMargins(form);
    return QRect(corner, form->size().grownBy(margins));
}

QMargins FrameMargins(const QWidget* form) {
    if (Framed(form))
        return MarginsOf(form);
    if (Frameless(form))
        return QMargins();
    return ExpectedMargins(form);
}

QRect TitleBarAt(const QWidget* form, QPoint corner) {
    return QRect(corner, QSize(FrameAt(form, corner).width(), std::max(TitleBarHeight(form), 1)));
}

std::vector<QRect> AvailableScreenAreas() {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        if (!screen->availableGeometry().isEmpty())
            areas.push_back(screen->availableGeometry());
    return areas;
}

void KeepWhollyOnItsScreen(QWidget* form, const std::vector<QRect>& areas) {
    if (form->isMaximized() || form->isFullScreen() || form->isMinimized())
        return;
    const QRect frame = FrameAt(form, form->frameGeometry().topLeft());
    const QRect area = NearestArea(frame, areas);
    if (area.isEmpty() || frame.width() > area.width() || frame.height() > area.height())
        return;
    const QPoint corner = WhollyInside(frame, area);
    if (corner != frame.topLeft())
        PlaceForm(form, corner.x(), corner.y());
}
