#include "windowing/FormState.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "windowing/PlacingRecords.h"
#include "windowing/ScreenPlaces.h"
#include "windowing/WindowManagerSync.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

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
        if (other != form && other->isVisible() && !Frameless(other) &&
            PlacingRecords::framed(other) && other->windowType() != Qt::Popup &&
            !other->isMaximized() && !other->isFullScreen())
            return MarginsOf(other);
    const int side = form->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, form);
    return QMargins(side, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form),
                    side, side);
}

// How much of the window's top the operator takes hold of to drag it: its title bar, or the
// strip of that height of a window without a frame of its own, which is dragged by its top.
int TitleBarHeight(const QWidget* form) {
    if (PlacingRecords::framed(form))
        return form->geometry().top() - form->frameGeometry().top();
    if (Frameless(form))
        return form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form);
    return ExpectedMargins(form).top();
}

QRect PrimaryScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? FreeAreaOf(screen) : QRect();
}

// The corner that brings the window back within reach of the screens of this moment; `corner`
// when it is.
QPoint WithinReach(const QWidget* form, QPoint corner) {
    return BackWithinReach(FrameAt(form, corner), TitleBarAt(form, corner), FreeScreenAreas())
        .value_or(corner);
}

std::optional<QPoint> StoodAt(const QWidget* form) {
    return PlacingRecords::recordOf(form).stoodAt;
}

bool ShownInThisRun(const QWidget* form) {
    const PlacingState state = PlacingRecords::recordOf(form).state;
    return state != PlacingState::NeverShown && state != PlacingState::Placed;
}

// Puts a window the program hid back at `corner`, held there against the window manager.
void PutBackAt(QWidget* form, QPoint corner) {
    // Moved to where it already stands, a shown window would read a passing place until the
    // window manager answers.
    if (form->isVisible() && PlacingRecords::framed(form) &&
        form->frameGeometry().topLeft() == corner)
        return;
    PlacingRecords::moveTo(form, corner);
    PlacingRecords::holdAt(form, corner);
}

// Centres the window's frame on `centre`, the whole window kept on `area` when it fits, else
// its title bar.
void CentreIn(QWidget* form, QPoint centre, const QRect& area) {
    QRect frame = FrameAt(form, QPoint(0, 0));
    frame.moveCenter(centre);
    PlacingRecords::moveTo(form, WhollyInside(frame, area));
    // A centring is no place of the window's own that a later placing keeps clear of.
    PlacingRecords::placed(form, PlaceGiven::None);
}

QPoint StoredCorner(const IniFile& ini, const QString& section) {
    return QPoint(ini.readInteger(section, QStringLiteral("Left"), 0),
                  ini.readInteger(section, QStringLiteral("Top"), 0));
}

QSize StoredSize(const IniFile& ini, const QWidget* form) {
    const QString section = form->objectName();
    return QSize(ini.readInteger(section, QStringLiteral("Width"), form->width()),
                 ini.readInteger(section, QStringLiteral("Height"), form->height()));
}

bool PositionStored(const IniFile& ini, const QString& section) {
    return ini.valueExists(section, QStringLiteral("Left")) ||
           ini.valueExists(section, QStringLiteral("Top"));
}

} // namespace

bool SaveFormState(QWidget* form) {
    // A window never shown stands at 0, 0 for Qt; storing that would open it there next time.
    if (PlacingRecords::showingsRecorded() && !ShownInThisRun(form))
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
    if (TitleBarWithinReach(TitleBarAt(form, corner), FreeScreenAreas())) {
        ini.writeInteger(section, QStringLiteral("Left"), corner.x());
        ini.writeInteger(section, QStringLiteral("Top"), corner.y());
    }
    ini.writeInteger(section, QStringLiteral("Width"), form->width());
    ini.writeInteger(section, QStringLiteral("Height"), form->height());
    // The place just stored is where the window stands for the program from now on: a window
    // put back at its stored place before it hides (the set-up window's close) comes back
    // there, and is stored there again, not where it stood when it was hidden before.
    if (PlacingRecords::showingsRecorded() && state == 0)
        PlacingRecords::noteStoodAt(form, corner);
    return ini.flush();
}

void RestoreFormState(QWidget* form, int withSize) {
    // A window the program hid comes back where it stood, at the size it had.
    if (const std::optional<QPoint> stoodAt = StoodAt(form)) {
        // Unless the screens have changed since so that it would be out of reach there.
        PutBackAt(form, WithinReach(form, *stoodAt));
        return;
    }
    const IniFile ini(AppPaths::settingsFile());
    const QString section = form->objectName();
    if (ini.readInteger(section, QStringLiteral("WindowState"), 0) == 2) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        return;
    }
    const QPoint stored = StoredCorner(ini, section);
    if (withSize == 1)
        form->resize(StoredSize(ini, form));
    const bool positionStored = PositionStored(ini, section);
    // A window the operator cannot drag by its title bar on some screen, or that covers what
    // the operator needs of the main window, opens as on a first start.
    const bool usable = positionStored &&
                        TitleBarWithinReach(TitleBarAt(form, stored), FreeScreenAreas()) &&
                        PlacingRecords::context().storedPlaceTaken(form, FrameAt(form, stored));
    QPoint corner = stored;
    PlaceGiven given = PlaceGiven::Stored;
    if (!usable) {
        const std::optional<QPoint> place = PlacingRecords::context().firstPlaceOf(form);
        corner = place ? *place : WhollyInside(FrameAt(form, stored), PrimaryScreenArea());
        given = PlaceGiven::First;
    }
    PlacingRecords::moveTo(form, corner);
    PlacingRecords::placed(form, given);
}

std::optional<QRect> StoredFrameOf(const QWidget* form) {
    const IniFile ini(AppPaths::settingsFile());
    const QString section = form->objectName();
    if (section.isEmpty() || !PositionStored(ini, section) ||
        ini.readInteger(section, QStringLiteral("WindowState"), 0) == 2)
        return std::nullopt;
    return QRect(StoredCorner(ini, section), StoredSize(ini, form).grownBy(FrameMargins(form)));
}

void PlaceCentredOn(QWidget* form, QPoint centre) {
    const QScreen* screen = QGuiApplication::screenAt(centre);
    CentreIn(form, centre, screen ? FreeAreaOf(screen) : PrimaryScreenArea());
}

void PlaceCentredOn(QWidget* form, const QRect& over) {
    const QRect area = NearestArea(over, FreeScreenAreas());
    if (area.isEmpty()) {
        PlaceCentredOn(form, over.center());
        return;
    }
    CentreIn(form, over.center(), area);
}

void PlaceUnstoredForm(QWidget* form) {
    if (const std::optional<QPoint> stoodAt = StoodAt(form)) {
        const QPoint corner = stoodAt.value();
        if (TitleBarWithinReach(TitleBarAt(form, corner), FreeScreenAreas()) &&
            PlacingRecords::context().storedPlaceTaken(form, FrameAt(form, corner))) {
            PutBackAt(form, corner);
            return;
        }
    }
    if (const std::optional<QPoint> place = PlacingRecords::context().firstPlaceOf(form)) {
        PlacingRecords::moveTo(form, *place);
        PlacingRecords::placed(form, PlaceGiven::First);
    }
}

namespace {

// Where another window stands for a placing: where a change of the screens has just put it,
// until the operator moves it (the window system tells of the move only once the window manager
// has made it), else where it stands.
QPoint StandsForThePlacing(const QWidget* window) {
    const PlacingRecord record = PlacingRecords::recordOf(window);
    if (record.broughtBackIn != 0 && !PlacingRecords::movedSinceBroughtBack(window))
        return record.broughtBackTo;
    return window->frameGeometry().topLeft();
}

// The shown windows but `form` and those in `yetToPlace`, as a window placed among them finds
// them.
OtherWindows OthersThan(const QWidget* form, const std::vector<QWidget*>& yetToPlace) {
    const QWidget* mainWindow = PlacingRecords::context().theMainWindow();
    OtherWindows others;
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != form && other->isVisible() && other->windowType() != Qt::Popup &&
            other->windowType() != Qt::ToolTip && !other->isMinimized() &&
            std::find(yetToPlace.begin(), yetToPlace.end(), other) == yetToPlace.end()) {
            const QPoint stands = StandsForThePlacing(other);
            others.titleBars.push_back(TitleBarAt(other, stands));
            if (other != mainWindow)
                others.frames.push_back(FrameAt(other, stands));
        }
    return others;
}

} // namespace

QPoint ClearPlaceNear(QWidget* form, QPoint corner, const std::vector<QRect>& areas,
                      const std::vector<QWidget*>& yetToPlace) {
    const PlacingContext& context = PlacingRecords::context();
    const OtherWindows others = OthersThan(form, yetToPlace);
    const auto allowed = [form, &context](const QRect& frame) {
        return context.storedPlaceTaken(form, frame);
    };
    const auto clearAt = [&](QPoint at) {
        const QRect frame = FrameAt(form, at);
        return allowed(frame) && ClearAmong(frame, TitleBarAt(form, at), others);
    };
    if (clearAt(corner))
        return corner;
    if (const std::optional<QPoint> place = context.firstPlaceOf(form)) {
        const QRect placed = FrameAt(form, *place);
        for (const QRect& area : areas)
            if (area.contains(placed) && clearAt(*place))
                return *place;
    }
    return ClearPlaceAmong(FrameAt(form, corner), TitleBarAt(form, corner).height(), areas, others,
                           allowed)
        .value_or(corner);
}

QRect FrameAt(const QWidget* form, QPoint corner) {
    const QMargins margins = FrameMargins(form);
    return QRect(corner, form->size().grownBy(margins));
}

QMargins FrameMargins(const QWidget* form) {
    if (PlacingRecords::framed(form))
        return MarginsOf(form);
    if (Frameless(form))
        return QMargins();
    return ExpectedMargins(form);
}

QRect TitleBarAt(const QWidget* form, QPoint corner) {
    return QRect(corner, QSize(FrameAt(form, corner).width(), std::max(TitleBarHeight(form), 1)));
}

QRect FreeAreaOf(const QScreen* screen) {
    std::optional<QRect> workArea = WindowManagerSync::workArea();
    if (workArea) {
        // The window manager counts the X server's pixels; the toolkit's scaled screen keeps its
        // corner where the server has it.
        const QPoint corner = screen->geometry().topLeft();
        const qreal ratio = screen->devicePixelRatio();
        workArea = QRect(corner + (workArea->topLeft() - corner) / ratio, workArea->size() / ratio);
    }
    return FreeAreaOfScreen(screen->geometry(), workArea, screen->availableGeometry());
}

std::vector<QRect> FreeScreenAreas() {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        if (const QRect area = FreeAreaOf(screen); !area.isEmpty())
            areas.push_back(area);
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
        PlacingRecords::moveTo(form, corner);
}
