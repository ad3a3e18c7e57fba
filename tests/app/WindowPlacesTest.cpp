// Where the program's windows stand under a real window manager: a window the operator put
// somewhere stays there whatever the program hides and shows, and a window the program places
// lies wholly on the screen.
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
#include "canvas/TTavrinCanvas.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBoundary.h"
#include "platform/ScreenPlaces.h"
#include "platform/WindowStacking.h"
#include "positioning/gnss/TavrinSerialGPS.h"
#include "tools/devsim/PseudoTerminal.h"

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

namespace {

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

    // The window lies wholly on its screen.
    static bool whollyOnTheScreen(QWidget* window) {
        return window->screen()->availableGeometry().contains(window->frameGeometry());
    }
};

// Where the operator puts the echogram and the realtime window: below and right of the main
// window.
const QPoint EchogramPlace(600, 700);
const QPoint RealtimePlace(1300, 250);

TEST_F(WindowPlaces, AWindowMovedByHandKeepsItsPlaceThroughTheCompactView) {
    if (!insideAWindowManager())
        return;
    ASSERT_NO_FATAL_FAILURE(startWithTheEchogramAndTheRealtimeWindowShown());
    ASSERT_TRUE(movedByHand(fWaterfal, EchogramPlace))
        << standsAt(fWaterfal).x() << "," << standsAt(fWaterfal).y();
    ASSERT_TRUE(movedByHand(fRealtime, RealtimePlace));

    // In and out by double-clicks: the realtime window stays hidden, the echogram comes back.
    ASSERT_TRUE(doubleClickTheGnssBox());
    ASSERT_TRUE(FNav->ChromeHidden());
    ASSERT_TRUE(WaitUntil([] { return !fWaterfal->isVisible(); }));
    EXPECT_TRUE(WaitUntil([] { return FNav->frameGeometry() == FNav->geometry(); }))
        << "the map without the window's border";
    ASSERT_TRUE(doubleClickTheGnssBox());
    ASSERT_FALSE(FNav->ChromeHidden());
    ASSERT_TRUE(framed(FNav));
    ASSERT_TRUE(settled(fWaterfal));
    EXPECT_EQ(standsAt(fWaterfal), EchogramPlace)
        << standsAt(fWaterfal).x() << "," << standsAt(fWaterfal).y();

    // In by a double-click, out by Escape: both come back.
    ASSERT_TRUE(doubleClickTheGnssBox());
    ASSERT_TRUE(FNav->ChromeHidden());
    pressEscape();
    ASSERT_FALSE(FNav->ChromeHidden());
    ASSERT_TRUE(framed(FNav));
    ASSERT_TRUE(framed(fRealtime));
    ASSERT_TRUE(settled(fWaterfal));
    EXPECT_EQ(standsAt(fWaterfal), EchogramPlace)
        << standsAt(fWaterfal).x() << "," << standsAt(fWaterfal).y();
    EXPECT_EQ(standsAt(fRealtime), RealtimePlace)
        << standsAt(fRealtime).x() << "," << standsAt(fRealtime).y();

    // What stands is what the close stores.
    FNav->close();
    EXPECT_EQ(storedPlace("fWaterfal"), EchogramPlace);
    EXPECT_EQ(storedPlace("fRealtime"), RealtimePlace);
}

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

TEST_F(WindowPlacesWhileSurveying,
       AWindowMovedByHandKeepsItsPlaceThroughStopAndStartALanguageSwitchAndARestart) {
    if (!insideAWindowManager())
        return;
    storeTheMainWindowAtTheTopLeft();
    storeTheDevices();
    ASSERT_NO_FATAL_FAILURE(startFramed());
    FNav->mRealtimeWindow1Click();
    ASSERT_TRUE(framed(fRealtime));
    ASSERT_TRUE(startRecording());
    ASSERT_TRUE(movedByHand(fWaterfal, EchogramPlace));
    ASSERT_TRUE(movedByHand(fRealtime, RealtimePlace));
    const auto bothWhereMoved = [] {
        EXPECT_EQ(standsAt(fWaterfal), EchogramPlace)
            << standsAt(fWaterfal).x() << "," << standsAt(fWaterfal).y();
        EXPECT_EQ(standsAt(fRealtime), RealtimePlace)
            << standsAt(fRealtime).x() << "," << standsAt(fRealtime).y();
    };

    {
        SCOPED_TRACE("Stop and Start");
        ASSERT_TRUE(stopRecording());
        ASSERT_TRUE(startRecording());
        bothWhereMoved();
    }
    {
        SCOPED_TRACE("a language switch, and Stop and Start in it");
        FNav->LanguageToggle();
        ASSERT_TRUE(settled(fWaterfal));
        ASSERT_TRUE(framed(fRealtime));
        bothWhereMoved();
        ASSERT_TRUE(stopRecording());
        ASSERT_TRUE(startRecording());
        bothWhereMoved();
        FNav->LanguageToggle();
    }

    // Stopped, the echogram hidden, and the program closed: the places it stood are stored,
    // and the next start uses them.
    ASSERT_TRUE(stopRecording());
    FNav->close();
    EXPECT_EQ(storedPlace("fWaterfal"), EchogramPlace);
    EXPECT_EQ(storedPlace("fRealtime"), RealtimePlace);
    DestroyApplicationWindows();
    QApplication::processEvents();
    {
        SCOPED_TRACE("the next start");
        ASSERT_NO_FATAL_FAILURE(startFramed());
        FNav->mRealtimeWindow1Click();
        ASSERT_TRUE(framed(fRealtime));
        ASSERT_TRUE(startRecording());
        bothWhereMoved();
        ASSERT_TRUE(stopRecording());
    }
}

// The window manager may map a window shown again elsewhere than the program put it, as on a
// busy machine: it is put back where it stood.
TEST_F(WindowPlaces, AWindowShownAgainStaysWhereItStoodWhenTheWindowManagerPlacesItAnew) {
    if (!insideAWindowManager())
        return;
    storeTheMainWindowAtTheTopLeft();
    ASSERT_NO_FATAL_FAILURE(startFramed());
    fWaterfal->show();
    ASSERT_TRUE(settled(fWaterfal));
    ASSERT_TRUE(movedByHand(fWaterfal, EchogramPlace));

    fWaterfal->hide();
    // Once the program has put the window back and before it is mapped, the X server is asked
    // to move it, behind the widget's back: the window manager maps it there, and the widget
    // hears of it as of any move it did not make.
    MovedBeforeItIsMapped elsewhere(fWaterfal, QPoint(0, 0));
    fWaterfal->show();
    ASSERT_TRUE(settled(fWaterfal));
    EXPECT_TRUE(elsewhere.moved());
    EXPECT_EQ(standsAt(fWaterfal), EchogramPlace)
        << standsAt(fWaterfal).x() << "," << standsAt(fWaterfal).y();
}

// The operator drags a window the program has just shown again: by its title bar, or, for the
// echogram, which has none, by the window itself. The drop place stays.
TEST_F(WindowPlaces, AWindowDraggedAtOnceAfterItIsShownAgainKeepsItsDropPlace) {
    if (!insideAWindowManager())
        return;
    ASSERT_NO_FATAL_FAILURE(startWithTheEchogramAndTheRealtimeWindowShown());
    const struct {
        QWidget* window;
        QPoint place;
    } cases[] = {{fRealtime, RealtimePlace}, {fWaterfal, EchogramPlace}};
    const QPoint drag(-150, 120);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.window->objectName().toStdString());
        ASSERT_TRUE(movedByHand(each.window, each.place));
        each.window->hide();
        each.window->show();
        // At once: as soon as the window shows where it stood, with its frame when it has one.
        ASSERT_TRUE(WaitUntil([&] {
            return each.window->windowHandle()->isExposed() &&
                   standsAt(each.window) == each.place &&
                   (each.window == fWaterfal ||
                    each.window->frameGeometry() != each.window->geometry());
        })) << standsAt(each.window).x()
            << "," << standsAt(each.window).y();
        const PlacesStood stood(each.window);
        ASSERT_TRUE(draggedThroughTheWindowManager(each.window, drag, stood)) << stood.text();
        ASSERT_TRUE(settled(each.window));
        // Not put back, not even for a moment.
        EXPECT_TRUE(stood.keptSince(each.place + drag)) << stood.text();
        EXPECT_EQ(standsAt(each.window), each.place + drag)
            << standsAt(each.window).x() << "," << standsAt(each.window).y();
    }
}

// The set-up window, framed: Cancel stores where it stands and the next showing opens there,
// each time; the title bar's close puts it back at the last stored place, which the main
// window's close stores again.
TEST_F(WindowPlaces, TheSetUpWindowOpensWhereCancelStoredItAndItsCloseReturnsItThere) {
    if (!insideAWindowManager())
        return;
    storeTheMainWindowAtTheTopLeft();
    ASSERT_NO_FATAL_FAILURE(startWithTheSetUpWindow());
    const QPoint lastStored(1200, 450);
    for (const QPoint stored : {QPoint(1100, 300), lastStored}) {
        ASSERT_TRUE(movedByHand(Offsets, stored));
        Offsets->BitBtn3->click();
        ASSERT_FALSE(Offsets->isVisible());
        Offsets->show();
        ASSERT_TRUE(framed(Offsets));
        EXPECT_EQ(standsAt(Offsets), stored)
            << standsAt(Offsets).x() << "," << standsAt(Offsets).y();
    }
    ASSERT_TRUE(movedByHand(Offsets, QPoint(1300, 500)));
    Offsets->close();
    Offsets->show();
    ASSERT_TRUE(framed(Offsets));
    EXPECT_EQ(standsAt(Offsets), lastStored)
        << standsAt(Offsets).x() << "," << standsAt(Offsets).y();
    FNav->close();
    EXPECT_EQ(storedPlace("Offsets"), lastStored);
}

TEST_F(WindowPlaces, WindowsCentredOnAMainWindowAtTheLowerRightLieWhollyOnTheScreen) {
    if (!insideAWindowManager())
        return;
    // Both windows fit on the screen, but centred on this main window they would reach below
    // it.
    storeWindowPlace(QStringLiteral("FNav"), 1100, 650, 800, 400);
    ASSERT_NO_FATAL_FAILURE(startFramed());

    FNav->themeSelection1Click();
    ASSERT_TRUE(framed(fTheme));
    EXPECT_TRUE(whollyOnTheScreen(fTheme))
        << fTheme->frameGeometry().x() << "," << fTheme->frameGeometry().y() << " "
        << fTheme->frameGeometry().width() << "x" << fTheme->frameGeometry().height();
    for (QPushButton* button : {fTheme->bSaveExit, fTheme->bCancel})
        EXPECT_TRUE(fTheme->screen()->availableGeometry().contains(
            QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            << button->text().toStdString();
    fTheme->close();

    FNav->TavrinNTRIPClient1Click();
    ASSERT_TRUE(framed(frmNTRIPSettings));
    EXPECT_TRUE(whollyOnTheScreen(frmNTRIPSettings))
        << frmNTRIPSettings->frameGeometry().x() << "," << frmNTRIPSettings->frameGeometry().y()
        << " " << frmNTRIPSettings->frameGeometry().width() << "x"
        << frmNTRIPSettings->frameGeometry().height();
}

TEST_F(WindowPlaces, AStoredPlacePartlyPastAnEdgeWithEnoughTitleBarOnTheScreenIsRestored) {
    if (!insideAWindowManager())
        return;
    storeTheMainWindowAtTheTopLeft();
    // 150 pixels of the realtime window's title bar on the screen, at its right edge.
    const QPoint partlyPast(1920 - 150, 300);
    writeSetting(QStringLiteral("fRealtime"), QStringLiteral("Left"),
                 QString::number(partlyPast.x()));
    writeSetting(QStringLiteral("fRealtime"), QStringLiteral("Top"),
                 QString::number(partlyPast.y()));
    ASSERT_NO_FATAL_FAILURE(startFramed());
    FNav->mRealtimeWindow1Click();
    ASSERT_TRUE(framed(fRealtime));
    EXPECT_EQ(standsAt(fRealtime), partlyPast)
        << standsAt(fRealtime).x() << "," << standsAt(fRealtime).y();
}

// A first start, nothing stored: the windows the start shows and those the operator opens next
// each keep their title bar clear of every other window of the program, the frameless echogram
// included, so that each can be taken hold of.
TEST_F(WindowPlaces, WindowsWithoutAStoredPlaceLeaveEveryTitleBarFree) {
    if (!insideAWindowManager())
        return;
    ASSERT_NO_FATAL_FAILURE(startWithTheSetUpWindow());
    FNav->mRealtimeWindow1Click();
    WindowStacking::showInFront(fWaterfal);
    FNav->tbRunlineClick();
    const std::vector<QWidget*> windows{Offsets, Navset, fJoystick, fRealtime, fRunline1};
    for (QWidget* window : windows)
        ASSERT_TRUE(framed(window)) << window->objectName().toStdString();
    ASSERT_TRUE(settled(fWaterfal));
    std::vector<QWidget*> others = windows;
    others.push_back(fWaterfal);
    for (QWidget* window : windows) {
        const QRect frame = window->frameGeometry();
        const QRect title(frame.topLeft(), QPoint(frame.right(), window->geometry().top() - 1));
        for (QWidget* other : others)
            EXPECT_TRUE(other == window || !other->frameGeometry().intersects(title))
                << window->objectName().toStdString() << "'s title bar lies under "
                << other->objectName().toStdString() << " at " << title.x() << "," << title.y();
    }
}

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

// The window's title bar, the frameless echogram's top, can be taken hold of among `others`.
bool TitleBarFreeAmong(QWidget* window, const std::vector<QWidget*>& others) {
    const QRect frame = window->frameGeometry();
    const int height = std::max(window->geometry().top() - frame.top(), 20);
    std::vector<QRect> frames;
    for (QWidget* other : others)
        if (other != window && other->isVisible())
            frames.push_back(other->frameGeometry());
    return TitleBarFree(QRect(frame.topLeft(), QSize(frame.width(), height)), frames);
}

// The screen's available area shrinks to 1280 x 720 while the program runs: the windows whose
// title bar is out of reach there come wholly onto it at once, the main window too, since it
// fits; a window with enough of its title bar left stays where the operator put it; and a
// window hidden meanwhile comes back within reach when it is shown again.
TEST_F(WindowPlaces, WhenTheScreenShrinksEveryWindowComesBackWithinReach) {
    if (!insideAWindowManager())
        return;
    storeWindowPlace(QStringLiteral("FNav"), 300, 300, 900, 400);
    ASSERT_NO_FATAL_FAILURE(startWithTheSetUpWindow());
    FNav->mRealtimeWindow1Click();
    ASSERT_TRUE(framed(fRealtime));
    fWaterfal->show();
    ASSERT_TRUE(settled(fWaterfal));
    ASSERT_TRUE(framed(Navset));
    ASSERT_TRUE(movedByHand(fRealtime, QPoint(1500, 200)));
    ASSERT_TRUE(movedByHand(fWaterfal, QPoint(1250, 650)));
    // 150 pixels of its title bar on what will be left.
    const QPoint navsetPlace(1280 - 150, 100);
    ASSERT_TRUE(movedByHand(Navset, navsetPlace));
    ASSERT_TRUE(movedByHand(Offsets, QPoint(1300, 600)));
    Offsets->hide();

    const QRect smaller(0, 0, 1280, 720);
    EdgePanels panels(1920 - smaller.width(), 1080 - smaller.height());
    ASSERT_TRUE(WaitUntil([&] { return FNav->screen()->availableGeometry() == smaller; }))
        << "the window manager took no room for the panel";
    const auto whollyOnIt = [&](QWidget* window) {
        return smaller.contains(window->frameGeometry());
    };
    for (QWidget* window : {static_cast<QWidget*>(FNav), static_cast<QWidget*>(fRealtime),
                            static_cast<QWidget*>(fWaterfal)}) {
        EXPECT_TRUE(WaitUntil([&] { return whollyOnIt(window); }) && settled(window))
            << window->objectName().toStdString() << " at " << standsAt(window).x() << ","
            << standsAt(window).y();
        EXPECT_TRUE(whollyOnIt(window)) << window->objectName().toStdString();
    }
    EXPECT_EQ(standsAt(Navset), navsetPlace);
    // The windows brought back lie on no control of the main window and on no other window's
    // title bar.
    const std::vector<QWidget*> others{Navset, fJoystick, fRealtime, fWaterfal};
    for (QWidget* window : {static_cast<QWidget*>(fRealtime), static_cast<QWidget*>(fWaterfal)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        const QRect frame = window->frameGeometry();
        for (const auto& [what, control] : mainWindowControls())
            EXPECT_FALSE(frame.intersects(control))
                << "over the " << what << " at " << frame.x() << "," << frame.y() << " "
                << frame.width() << "x" << frame.height() << ", the main window at "
                << standsAt(FNav).x() << "," << standsAt(FNav).y();
        for (QWidget* other : others)
            if (other != window && other->isVisible())
                EXPECT_TRUE(TitleBarFreeAmong(other, {window}))
                    << "over " << other->objectName().toStdString() << "'s title bar";
    }

    FNav->OffsetsandValues1Click();
    ASSERT_TRUE(framed(Offsets));
    EXPECT_TRUE(whollyOnIt(Offsets)) << standsAt(Offsets).x() << "," << standsAt(Offsets).y();
}

// Stored on a taller screen: its title bar is within reach here, but its status bar would lie
// below the edge although the window fits.
TEST_F(WindowPlaces, TheMainWindowStoredPartlyBelowTheScreenStartsWhollyOnIt) {
    if (!insideAWindowManager())
        return;
    storeWindowPlace(QStringLiteral("FNav"), 100, 700, 1000, 400);
    ASSERT_NO_FATAL_FAILURE(startFramed());
    const QRect screen = FNav->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(FNav->frameGeometry()))
        << standsAt(FNav).x() << "," << standsAt(FNav).y() << " to "
        << FNav->frameGeometry().bottom();
    EXPECT_TRUE(screen.contains(
        QRect(FNav->pRealtime->mapToGlobal(QPoint(0, 0)), FNav->pRealtime->size())));
    EXPECT_EQ(standsAt(FNav).x(), 100);
}

// A first day: no place stored for the echogram. The operator drags another window by its title
// bar, then the echogram by itself: the echogram stays where it was dropped.
TEST_F(WindowPlacesWhileSurveying,
       TheEchogramDraggedAfterAnotherWindowOnTheFirstDayKeepsItsDropPlace) {
    if (!insideAWindowManager())
        return;
    storeTheMainWindowAtTheTopLeft();
    storeTheDevices();
    ASSERT_NO_FATAL_FAILURE(startFramed());
    ASSERT_EQ(storedPlace("fWaterfal"), QPoint(-1, -1));
    FNav->mRealtimeWindow1Click();
    ASSERT_TRUE(framed(fRealtime));
    ASSERT_TRUE(framed(Navset));
    ASSERT_TRUE(startRecording());
    // Each dragged towards the screen's middle, so that the drop place lies on it; the echogram
    // farther than the others, so that its edges do not end beside theirs, where the window
    // manager would hold them a few pixels as it does for a hand.
    const auto towardsTheMiddle = [](QWidget* window, QPoint by) {
        const QPoint middle = window->screen()->geometry().center();
        const QPoint centre = window->frameGeometry().center();
        return QPoint(centre.x() < middle.x() ? by.x() : -by.x(),
                      centre.y() < middle.y() ? by.y() : -by.y());
    };
    // Navigation Settings, which shows from the start: a second leg would outlast the receiver's
    // silence watch, which ends the recording on a busy machine.
    for (QWidget* other : {static_cast<QWidget*>(Navset)}) {
        SCOPED_TRACE(other->objectName().toStdString());
        {
            const PlacesStood stood(other);
            ASSERT_TRUE(
                draggedThroughTheWindowManager(other, towardsTheMiddle(other, {160, 110}), stood))
                << stood.text();
            ASSERT_TRUE(settled(other));
        }
        // Soundings, as the sounder sends them all along: silent for five seconds on a busy
        // machine, it would be reported and the echogram hidden during its drag.
        ASSERT_TRUE(echoSounder.write("$SDDBT,32.8,f,10.0,M,5.4,F\r\n"));
        QTimer sounder;
        QObject::connect(&sounder, &QTimer::timeout,
                         [this] { echoSounder.write("$SDDBT,32.8,f,10.0,M,5.4,F\r\n"); });
        sounder.start(1000);
        ASSERT_TRUE(settled(fWaterfal));
        // The program knows the echogram, which has no frame of its own, where the X server
        // has it: the drag starts from there.
        const QRect served = onTheServer(fWaterfal);
        ASSERT_TRUE(WaitUntil([&] {
            return fWaterfal->frameGeometry() == served &&
                   fWaterfal->windowHandle()->geometry() == served;
        })) << "on the server at "
            << served.x() << "," << served.y() << " " << served.width() << "x" << served.height()
            << ", known at " << framesOf({fWaterfal}) << "its native window at "
            << fWaterfal->windowHandle()->geometry().x() << ","
            << fWaterfal->windowHandle()->geometry().y();
        const QPoint by = towardsTheMiddle(fWaterfal, {230, 170});
        const QPoint dropped = standsAt(fWaterfal) + by;
        const PlacesStood stood(fWaterfal);
        ASSERT_TRUE(draggedThroughTheWindowManager(fWaterfal, by, stood))
            << "from " << standsAt(fWaterfal).x() << " dropped at " << dropped.x() << ","
            << dropped.y() << ": " << stood.text() << " among "
            << framesOf({FNav, Navset, fRealtime, fWaterfal, FMsg, fJoystick, Offsets});
        ASSERT_TRUE(settled(fWaterfal));
        EXPECT_TRUE(stood.keptSince(dropped)) << stood.text();
        EXPECT_EQ(standsAt(fWaterfal), dropped)
            << standsAt(fWaterfal).x() << "," << standsAt(fWaterfal).y();
    }
    ASSERT_TRUE(stopRecording());
}

// The main window and the tool windows stored on a monitor that is no longer there: each opens
// on the screen there is, apart from the others, with enough of its title bar free to drag it.
TEST_F(WindowPlaces, WindowsStoredOnAMonitorThatIsGoneOpenApartWithTheirTitleBarsFree) {
    if (!insideAWindowManager())
        return;
    storeWindowPlace(QStringLiteral("FNav"), 2100, 100, 1000, 600);
    storeWindowPlace(QStringLiteral("Offsets"), 2200, 150, 400, 300);
    storeWindowPlace(QStringLiteral("fRealtime"), 2300, 200, 300, 300);
    storeWindowPlace(QStringLiteral("fWaterfal"), 2400, 250, 300, 400);
    storeWindowPlace(QStringLiteral("fRunline1"), 2500, 300, 320, 280);
    ASSERT_NO_FATAL_FAILURE(startWithTheSetUpWindow());
    FNav->mRealtimeWindow1Click();
    SurveyAcquisitionState().EchogramActive = true;
    WindowStacking::showInFront(fWaterfal);
    FNav->tbRunlineClick();
    const std::vector<QWidget*> framedOnes{Offsets, Navset, fJoystick, fRealtime, fRunline1};
    for (QWidget* window : framedOnes)
        ASSERT_TRUE(framed(window)) << window->objectName().toStdString();
    ASSERT_TRUE(settled(fWaterfal));
    std::vector<QWidget*> windows = framedOnes;
    windows.push_back(fWaterfal);
    const QRect screen = FNav->screen()->geometry();
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_TRUE(TitleBarFreeAmong(window, windows)) << "at " << frame.x() << "," << frame.y();
    }
}

// The message window opens over no control of the main window, wherever that stands: the
// program's messages come at Start and at every port event, while the operator works there.
TEST_F(WindowPlaces, TheMessageWindowCoversNoControlOfTheMainWindow) {
    if (!insideAWindowManager())
        return;
    storeWindowPlace(QStringLiteral("FNav"), 331, 165, 1000, 600);
    ASSERT_NO_FATAL_FAILURE(startFramed());
    const auto coversNoControl = [] {
        for (const auto& [what, control] : mainWindowControls())
            EXPECT_FALSE(FMsg->frameGeometry().intersects(control))
                << "over the " << what << " at " << standsAt(FMsg).x() << "," << standsAt(FMsg).y();
        EXPECT_TRUE(whollyOnTheScreen(FMsg)) << standsAt(FMsg).x() << "," << standsAt(FMsg).y();
    };
    FMsg->AddMessage(QStringLiteral("Realtime STARTED"));
    ASSERT_TRUE(framed(FMsg));
    coversNoControl();

    // The main window moved by hand to where the message window stood: the next message opens
    // clear of it again.
    FMsg->hide();
    ASSERT_TRUE(movedByHand(FNav, standsAt(FMsg) - QPoint(200, 0)));
    FMsg->AddMessage(QStringLiteral("Realtime STOPPED"));
    ASSERT_TRUE(framed(FMsg));
    coversNoControl();
}

// The window manager's work area, what its panels leave of the desk; empty while it tells none.
// Read from the X server, not through the program.
QRect WorkAreaOfTheWindowManager() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    xprop.waitForFinished(10000);
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    const QStringList fields = text.mid(text.indexOf('=') + 1).split(',');
    if (!text.contains('=') || fields.size() < 4)
        return QRect();
    return QRect(fields[0].trimmed().toInt(), fields[1].trimmed().toInt(),
                 fields[2].trimmed().toInt(), fields[3].trimmed().toInt());
}

// The screens' areas that no panel takes, by the window manager's word.
std::vector<QRect> FreeAreasOfTheDesk() {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->geometry() & WorkAreaOfTheWindowManager());
    return areas;
}

// Navigation Settings' title bar lies wholly in the free area, below a strip along the top.
void ExpectNavigationSettingsBelowTheStrip(int stripHeight) {
    const QRect frame = Navset->frameGeometry();
    const QRect title(frame.topLeft(), QPoint(frame.right(), Navset->geometry().top() - 1));
    EXPECT_TRUE(TitleBarWithinReach(title, FreeAreasOfTheDesk())) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.top(), stripHeight) << frame.x() << "," << frame.y();
}

// A panel strip along the top of the desk: a place stored under it counts as none at start, as
// it does once the strip comes while the program runs. On one monitor, and on two, where the
// toolkit's available area of a screen leaves out a panel that was there before the program.
class AStoredPlaceInAReservedStrip
    : public WindowPlaces,
      public ::testing::WithParamInterface<UnderAWindowManager::Desk> {};

TEST_P(AStoredPlaceInAReservedStrip, OpensInTheFreeAreaAtStart) {
    constexpr int stripHeight = 150;
    // There before the program, as a desktop's panel is.
    if (!insideAWindowManager(GetParam(), QMargins(0, stripHeight, 0, 0)))
        return;
    ASSERT_EQ(QGuiApplication::screens().size(), GetParam() == Desk::TwoMonitors ? 2 : 1);
    ASSERT_TRUE(WaitUntil([] { return WorkAreaOfTheWindowManager().top() == stripHeight; }))
        << "the window manager took no room for the strip";
    storeWindowPlace(QStringLiteral("FNav"), 0, 200, 1000, 600);
    const QPoint inTheStrip(1593, 60);
    writeSetting(QStringLiteral("Navset"), QStringLiteral("Left"), QString::number(inTheStrip.x()));
    writeSetting(QStringLiteral("Navset"), QStringLiteral("Top"), QString::number(inTheStrip.y()));
    ASSERT_NO_FATAL_FAILURE(startFramed());
    ASSERT_TRUE(framed(Navset));
    ExpectNavigationSettingsBelowTheStrip(stripHeight);
}

// Navigation Settings stands where it was stored, at the top of the desk; a panel strip comes
// there: the window comes out from under it at once.
TEST_P(AStoredPlaceInAReservedStrip, IsLeftWhenTheStripComesWhileTheProgramRuns) {
    if (!insideAWindowManager(GetParam()))
        return;
    ASSERT_EQ(QGuiApplication::screens().size(), GetParam() == Desk::TwoMonitors ? 2 : 1);
    storeWindowPlace(QStringLiteral("FNav"), 0, 200, 1000, 600);
    const QPoint atTheTop(1593, 60);
    writeSetting(QStringLiteral("Navset"), QStringLiteral("Left"), QString::number(atTheTop.x()));
    writeSetting(QStringLiteral("Navset"), QStringLiteral("Top"), QString::number(atTheTop.y()));
    ASSERT_NO_FATAL_FAILURE(startFramed());
    ASSERT_TRUE(framed(Navset));
    ASSERT_EQ(standsAt(Navset), atTheTop);
    constexpr int stripHeight = 150;
    const EdgePanels strip(0, 0, stripHeight, 0);
    ASSERT_TRUE(WaitUntil([] { return WorkAreaOfTheWindowManager().top() == stripHeight; }))
        << "the window manager took no room for the strip";
    EXPECT_TRUE(WaitUntil([] { return Navset->frameGeometry().top() >= stripHeight; }) &&
                settled(Navset));
    ExpectNavigationSettingsBelowTheStrip(stripHeight);
}

INSTANTIATE_TEST_SUITE_P(WindowPlaces, AStoredPlaceInAReservedStrip,
                         ::testing::Values(UnderAWindowManager::Desk::OneMonitor,
                                           UnderAWindowManager::Desk::TwoMonitors),
                         [](const ::testing::TestParamInfo<UnderAWindowManager::Desk>& desk) {
                             return desk.param == UnderAWindowManager::Desk::TwoMonitors
                                        ? std::string("OnTwoMonitors")
                                        : std::string("OnOneMonitor");
                         });

// The echogram, which stays on top, stands far from the main window: File > Open and Remote
// Support, asked for at the main window, open on the main window, not on the echogram.
TEST_F(WindowPlaces, FileDialogsAndMessagesOpenCentredOnTheWindowTheCommandCameFrom) {
    if (!insideAWindowManager())
        return;
    storeWindowPlace(QStringLiteral("FNav"), 100, 150, 900, 700);
    ASSERT_NO_FATAL_FAILURE(startFramed());
    SurveyAcquisitionState().EchogramActive = true;
    fWaterfal->show();
    ASSERT_TRUE(settled(fWaterfal));
    ASSERT_TRUE(movedByHand(fWaterfal, QPoint(1450, 600)));
    const struct {
        const char* what;
        std::function<void()> open;
    } commands[] = {
        {"File > Open", [] { ErrorBoundary::run([] { FNav->Open1Click(); }); }},
        {"Remote Support", [] { ErrorBoundary::run([] { FNav->RemoteSupport1Click(); }); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.what);
        // The operator goes to the main window's menu.
        FNav->activateWindow();
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == FNav; }));
        const QRect dialog = frameOfTheDialogItShows(command.open);
        ASSERT_FALSE(dialog.isNull());
        const QPoint centre = dialog.center();
        const int toTheMainWindow = (centre - FNav->frameGeometry().center()).manhattanLength();
        const int toTheEchogram = (centre - fWaterfal->frameGeometry().center()).manhattanLength();
        EXPECT_TRUE(FNav->frameGeometry().contains(centre) && toTheMainWindow < toTheEchogram)
            << "centred at " << centre.x() << "," << centre.y();
        EXPECT_TRUE(FNav->screen()->geometry().contains(dialog));
    }
}

} // namespace
