#pragma once

// The fixture of the cases on where the program's windows stand under a real window manager.
#include "DevicePagesForTests.h"
#include "UnderAWindowManager.h"
#include "tests/support/EdgePanelWindows.h"

#include "app/devices/TfJoystick.h"
#include "app/ntrip/TfrmNTRIPSettings.h"
#include "app/runlines/TfRunline1.h"
#include "app/settings_windows/TNavset.h"
#include "app/survey_windows/AcquisitionSession.h"
#include "app/survey_windows/SurveyStateAccess.h"
#include "app/survey_windows/TfRealtime.h"
#include "app/survey_windows/TfWaterfal.h"
#include "app/widgets/TFMsg.h"
#include "app/widgets/TfTheme.h"
#include "canvas/MapDisplaySettings.h"
#include "map_view/TTavrinCanvas.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBoundary.h"
#include "positioning/gnss/TavrinSerialGPS.h"
#include "tools/devsim/PseudoTerminal.h"
#include "windowing/ScreenPlaces.h"
#include "windowing/WindowStacking.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>

class WindowPlaces : public UnderAWindowManager {
protected:
    // The GNSS status box shows once the receiver has told a fix.
    std::string statusText = OverlayStatusText;

    void SetUp() override {
        UnderAWindowManager::SetUp();
        SurveyAcquisitionState() = AcquisitionState();
        OverlayStatusText = "RTK FIXED  Sat: 12";
    }
    void TearDown() override {
        UnderAWindowManager::TearDown();
        SurveyAcquisitionState() = AcquisitionState();
        OverlayStatusText = statusText;
    }

    // A main window of 1000 x 600 at the top left: the places below lie clear of its controls.
    static void storeTheMainWindowAtTheTopLeft() {
        storeWindowPlace(QStringLiteral("FNav"), 0, 0, 1000, 600);
    }

    // The window is shown and has kept still for a while. The echogram has no frame of its
    // own, so `framed` cannot tell when it stands.
    static bool settled(QWidget* window) {
        return WaitUntil([window] { return window->isVisible(); }) && keptStill(window, 6);
    }

    // What the operator does by dragging the window to `corner`.
    static bool movedByHand(QWidget* window, QPoint corner) {
        window->move(corner);
        return WaitUntil([&] { return window->frameGeometry().topLeft() == corner; }) &&
               settled(window);
    }

    // A double-click on the map's GNSS status box, as the operator enters or leaves the
    // compact view.
    static bool doubleClickTheGnssBox() {
        TTavrinCanvas* canvas = FNav->fcad;
        for (int y = 0; y < canvas->height(); y += 4)
            for (int x = 0; x < canvas->width(); x += 4)
                if (canvas->IsPointInGGAOverlay(x, y)) {
                    const QPoint at = canvas->mapToGlobal(QPoint(x, y));
                    QCursor::setPos(at);
                    if (!WaitUntil([at] { return QCursor::pos() == at; }))
                        return false;
                    FNav->fcadDblClick();
                    return true;
                }
        return false;
    }

    static void pressEscape() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(FNav, &press);
    }

    static QPoint standsAt(QWidget* window) { return window->frameGeometry().topLeft(); }

    static std::string framesOf(const std::vector<QWidget*>& windows) {
        std::string text;
        for (QWidget* w : windows) {
            const QRect f = w->frameGeometry();
            text += w->objectName().toStdString() + (w->isVisible() ? "" : "(hidden)") + " " +
                    std::to_string(f.x()) + "," + std::to_string(f.y()) + " " +
                    std::to_string(f.width()) + "x" + std::to_string(f.height()) + "; ";
        }
        return text;
    }

    // Every place the window's frame has stood at while this lives, each as the window heard
    // of it: before the program's own event filters could move the window on.
    class PlacesStood : public QObject {
    public:
        explicit PlacesStood(QWidget* window) : window_(window) {
            // The filter installed last sees an event first.
            qApp->installEventFilter(this);
        }
        bool at(QPoint corner) const {
            return std::find(places_.begin(), places_.end(), corner) != places_.end();
        }
        // The window has stood nowhere else since it first stood at `corner`.
        bool keptSince(QPoint corner) const {
            auto since = std::find(places_.begin(), places_.end(), corner);
            return since != places_.end() &&
                   std::all_of(since, places_.end(), [corner](QPoint p) { return p == corner; });
        }
        // The window has had a press since this was made.
        bool pressed() const { return pressed_; }
        std::string text() const {
            std::string all;
            // A place the program moved the window to is marked with a star.
            for (std::size_t i = 0; i < places_.size(); ++i)
                all += std::to_string(places_[i].x()) + "," + std::to_string(places_[i].y()) +
                       (byTheProgram_[i] ? "* " : " ");
            return all;
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == window_ && event->type() == QEvent::Move) {
                places_.push_back(window_->frameGeometry().topLeft());
                byTheProgram_.push_back(!event->spontaneous());
            }
            if (watched == window_ && event->type() == QEvent::MouseButtonPress)
                pressed_ = true;
            return false;
        }

    private:
        QWidget* window_;
        std::vector<QPoint> places_;
        std::vector<bool> byTheProgram_;
        bool pressed_ = false;
    };

    // The operator's drag, by real pointer input that the window manager takes as from the
    // mouse: a press where the window is dragged (its title bar, or the frameless echogram
    // itself), a few moves, and the release. The window manager takes no drag in the first
    // moments after it maps a window, so the operator tries again at once until the window
    // follows; true once `stood` has seen it at the drop place.
    static bool draggedThroughTheWindowManager(QWidget* window, QPoint by,
                                               const PlacesStood& stood) {
        const QRect frame = window->frameGeometry();
        const int titleBar = window->geometry().top() - frame.top();
        const QPoint from =
            frame.topLeft() + QPoint(frame.width() / 2, titleBar > 0 ? titleBar / 2 : 20);
        const QPoint dropped = frame.topLeft() + by;
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (!fakePointer(XCB_MOTION_NOTIFY, 0, from) || !fakePointer(XCB_BUTTON_PRESS, 1, from))
                return false;
            // A window without a title bar hands the drag to the window manager once it has the
            // press: a hand moves on only once the window manager holds the pointer, on a busy
            // machine too. Moved and let go before that, the pointer would leave the window
            // manager waiting for a release that came already.
            if (titleBar == 0)
                WaitUntil([&] { return stood.pressed() && pointerHeldByTheWindowManager(); }, 5000);
            constexpr int steps = 3;
            for (int step = 1; step <= steps; ++step)
                if (!fakePointer(XCB_MOTION_NOTIFY, 0, from + by * step / steps))
                    return false;
            fakePointer(XCB_BUTTON_RELEASE, 1, from + by);
            if (WaitUntil([&] { return stood.at(dropped); }, 100))
                return true;
        }
        return false;
    }

    // Another client, the window manager running a drag, holds the pointer. Asked only once
    // the program has handed its press on: a grab of the program's own would end here.
    static bool pointerHeldByTheWindowManager() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return false;
        xcb_connection_t* connection = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
            connection,
            xcb_grab_pointer(connection, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                             XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        free(reply);
        return held;
    }

    // One event of real input through the X server's test extension (XTEST FakeInput); a move
    // waits until the pointer stands there.
    static bool fakePointer(uint8_t type, uint8_t button, QPoint at) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return false;
        xcb_connection_t* connection = x11->connection();
        static xcb_extension_t xtest = {"XTEST", 0};
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xtest);
        if (!extension || !extension->present)
            return false;
        struct {
            uint8_t majorOpcode = 0, minorOpcode = 0;
            uint16_t length = 0;
            uint8_t type = 0, detail = 0;
            uint8_t pad0[2] = {};
            uint32_t time = 0;
            xcb_window_t root = 0;
            uint8_t pad1[8] = {};
            int16_t rootX = 0, rootY = 0;
            uint8_t pad2[7] = {};
            uint8_t deviceId = 0;
        } request;
        static_assert(sizeof(request) == 36);
        request.type = type;
        request.detail = button;
        request.root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        request.rootX = int16_t(at.x());
        request.rootY = int16_t(at.y());
        static const xcb_protocol_request_t fakeInput = {2, &xtest, 2 /* FakeInput */, 1};
        iovec parts[4] = {};
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof(request);
        xcb_send_request(connection, 0, parts + 2, &fakeInput);
        xcb_flush(connection);
        if (type == XCB_MOTION_NOTIFY)
            return WaitUntil([at] { return QCursor::pos() == at; });
        // The window manager takes a press or a release before the next move.
        RunEventsFor(20);
        return true;
    }

    // Moves the window through the X server to `corner` once the program has placed it and
    // before its native window is mapped, while it lives.
    class MovedBeforeItIsMapped : public QObject {
    public:
        MovedBeforeItIsMapped(QWidget* window, QPoint corner) : corner_(corner) {
            window->windowHandle()->installEventFilter(this);
        }
        bool moved() const { return moved_; }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::Show || moved_)
                return false;
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (!x11)
                return false;
            const uint32_t corner[] = {uint32_t(corner_.x()), uint32_t(corner_.y())};
            xcb_configure_window(x11->connection(),
                                 xcb_window_t(static_cast<QWindow*>(watched)->winId()),
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, corner);
            xcb_flush(x11->connection());
            moved_ = true;
            return false;
        }

    private:
        QPoint corner_;
        bool moved_ = false;
    };

    // Where the window's native window stands on the X server, and its size.
    static QRect onTheServer(QWidget* window) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !window->windowHandle())
            return {};
        xcb_connection_t* connection = x11->connection();
        const auto id = xcb_window_t(window->windowHandle()->winId());
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_translate_coordinates_reply_t* corner = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
        xcb_get_geometry_reply_t* size =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        const QRect rect = corner && size
                               ? QRect(corner->dst_x, corner->dst_y, size->width, size->height)
                               : QRect();
        free(corner);
        free(size);
        return rect;
    }

    static QPoint storedPlace(const char* window) {
        const IniFile ini(TestEnvironment::settingsFile());
        return QPoint(ini.readInteger(QLatin1String(window), QStringLiteral("Left"), -1),
                      ini.readInteger(QLatin1String(window), QStringLiteral("Top"), -1));
    }

    // As while recording: the echogram shows, and comes back with the main window's controls;
    // the realtime window beside it.
    void startWithTheEchogramAndTheRealtimeWindowShown() {
        storeTheMainWindowAtTheTopLeft();
        ASSERT_NO_FATAL_FAILURE(startFramed());
        SurveyAcquisitionState().EchogramActive = true;
        fWaterfal->show();
        FNav->mRealtimeWindow1Click();
        ASSERT_TRUE(framed(fRealtime));
        ASSERT_TRUE(settled(fWaterfal));
    }

    // Every window of `windows` and the main window has come wholly onto `screen` and stands
    // still there.
    static bool everyWindowSettledOn(const QRect& screen, const std::vector<QWidget*>& windows) {
        std::vector<QWidget*> all = windows;
        all.push_back(FNav);
        if (!WaitUntil([&] {
                return std::all_of(all.begin(), all.end(), [&](QWidget* window) {
                    return screen.contains(window->frameGeometry());
                });
            }))
            return false;
        for (QWidget* window : all)
            if (!keptStill(window, 10))
                return false;
        return true;
    }

    // The window lies wholly on its screen.
    static bool whollyOnTheScreen(QWidget* window) {
        return window->screen()->availableGeometry().contains(window->frameGeometry());
    }
};

// Where the operator puts the echogram and the realtime window: below and right of the main
// window.
inline const QPoint EchogramPlace(600, 700);
inline const QPoint RealtimePlace(1300, 250);

class WindowPlacesWhileSurveying : public WindowPlaces {
protected:
    PseudoTerminal receiver, echoSounder;

    // The receiver on COM1 and an NMEA DBT sounder on COM2.
    void storeTheDevices() {
        StoreSurveySetUp();
        writeSetting(QStringLiteral("SERIAL_PORTS"), QStringLiteral("COM1"),
                     QString::fromStdString(receiver.devicePath()));
        writeSetting(QStringLiteral("SERIAL_PORTS"), QStringLiteral("COM2"),
                     QString::fromStdString(echoSounder.devicePath()));
        StorePortPage(true, 1);
        StorePortPage(false, 2);
        writeSetting("SENSOR COMUNICATION SETTINGS", "Sensor Enabled     ", "1");
        writeSetting("SENSOR COMUNICATION SETTINGS", "cSBESMessage", "NMEA DBT");
        writeSetting("SENSOR COMUNICATION SETTINGS", "eSBESFormat", "%*6s,%*lf,%*1s,%lf");
    }

    // Start, and the first sounding, which shows the echogram.
    ::testing::AssertionResult startRecording() {
        if (FNav->Realtime->isChecked())
            return ::testing::AssertionFailure() << "already recording";
        FNav->Realtime->click();
        if (!FNav->ZSENSOR || !FNav->ZSENSOR->Connected) {
            ::testing::AssertionResult refused = ::testing::AssertionFailure();
            refused << "the sounder's port is closed: "
                    << (FNav->ZSENSOR ? FNav->ZSENSOR->LastError : std::string());
            for (const auto& shown : TestEnvironment::dialogs().messages)
                refused << "\n" << shown.text.toStdString();
            return refused;
        }
        if (!echoSounder.write("$SDDBT,32.8,f,10.0,M,5.4,F\r\n") || !settled(fWaterfal))
            return ::testing::AssertionFailure() << "the sounding showed no echogram";
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult stopRecording() {
        if (!FNav->Realtime->isChecked())
            return ::testing::AssertionFailure() << "not recording";
        FNav->Realtime->click();
        if (!WaitUntil([] { return !fWaterfal->isVisible(); }))
            return ::testing::AssertionFailure() << "the echogram stays after Stop";
        return ::testing::AssertionSuccess();
    }
};

// Desktop panels along the screen's edges, as another program puts them up: the window manager
// takes them off the screen's available area, as a smaller resolution would. Each is an X window
// of its own, no window of the program.
class EdgePanels {
public:
    EdgePanels(int right, int bottom) : EdgePanels(0, right, 0, bottom) {}
    EdgePanels(int left, int right, int top, int bottom)
        : panels(X11Connection(), left, right, top, bottom) {}

private:
    EdgePanelWindows panels;

    static xcb_connection_t* X11Connection() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }
};

// The monitors of a desk of two (UnderAWindowManager::Desk::TwoMonitors), as the X server tells
// them (run_under_window_manager.sh names each monitor after its corner).
struct DeskMonitor {
    QString name;
    QRect geometry;
};
inline const DeskMonitor LeftMonitor{QStringLiteral("monitor-0-0"), QRect(0, 0, 1920, 1080)};
inline const DeskMonitor RightMonitor{QStringLiteral("monitor-1920-0"), QRect(1920, 0, 1920, 1080)};

// The monitor's geometry as xrandr takes it, in millimetres for 96 dots per inch.
inline QString XrandrGeometry(const QRect& at) {
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(at.width())
        .arg(at.width() * 254 / 960)
        .arg(at.height())
        .arg(at.height() * 254 / 960)
        .arg(at.x())
        .arg(at.y());
}

// The X server told of a monitor of the desk unplugged, or plugged back, as xrandr tells it;
// true once the program's screens follow. The left monitor holds the X screen's output: without
// a monitor holding it the server would tell one of the whole screen, so the right monitor
// takes it over while the left is gone, in the same request.
inline bool MonitorPlugged(const DeskMonitor& monitor, bool plugged) {
    QProcess find;
    find.start(QStringLiteral("xrandr"), {});
    find.waitForFinished(10000);
    QString output;
    for (const QString& line : QString::fromLatin1(find.readAllStandardOutput()).split('\n'))
        if (line.contains(QLatin1String(" connected"))) {
            output = line.section(' ', 0, 0);
            break;
        }
    const auto set = [](const DeskMonitor& each, const QString& holding) {
        return QStringList{QStringLiteral("--setmonitor"), each.name, XrandrGeometry(each.geometry),
                           holding};
    };
    const auto remove = [](const DeskMonitor& each) {
        return QStringList{QStringLiteral("--delmonitor"), each.name};
    };
    const QString none = QStringLiteral("none");
    QStringList arguments;
    if (monitor.name == RightMonitor.name)
        arguments = plugged ? set(RightMonitor, none) : remove(RightMonitor);
    else if (plugged)
        arguments = remove(RightMonitor) + set(LeftMonitor, output) + set(RightMonitor, none);
    else
        arguments = remove(LeftMonitor) + remove(RightMonitor) + set(RightMonitor, output);
    const int screens = int(QGuiApplication::screens().size()) + (plugged ? 1 : -1);
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), arguments);
    if (output.isEmpty() || !xrandr.waitForFinished(10000) || xrandr.exitCode() != 0)
        return false;
    return WaitUntil([screens, &monitor, plugged] {
        const QList<QScreen*> now = QGuiApplication::screens();
        const bool there = std::any_of(now.begin(), now.end(), [&monitor](const QScreen* screen) {
            return screen->geometry() == monitor.geometry;
        });
        return int(now.size()) == screens && there == plugged;
    });
}

// The window's title bar, the frameless echogram's top, can be taken hold of among `others`.
inline bool TitleBarFreeAmong(QWidget* window, const std::vector<QWidget*>& others) {
    const QRect frame = window->frameGeometry();
    const int height = std::max(window->geometry().top() - frame.top(), 20);
    std::vector<QRect> frames;
    for (QWidget* other : others)
        if (other != window && other->isVisible())
            frames.push_back(other->frameGeometry());
    return TitleBarFree(QRect(frame.topLeft(), QSize(frame.width(), height)), frames);
}
