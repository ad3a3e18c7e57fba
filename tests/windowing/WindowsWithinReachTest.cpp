// What a change of the screens does to the windows shown, for screen areas given by the test:
// the offscreen platform cannot unplug a monitor.
#include "windowing/WindowsWithinReach.h"
#include "windowing/FormState.h"
#include "windowing/PlacingRecords.h"
#include "windowing/ScreenPlaces.h"

#include "tests/support/EventLoopWait.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WindowsWithinReachTest : public ::testing::Test {
protected:
    QWidget mainWindow, toolWindow, hiddenWindow;
    QWidget frameless{nullptr, Qt::Tool | Qt::FramelessWindowHint};

    void SetUp() override {
        PlacingContext context;
        context.mainWindow = [this] { return &mainWindow; };
        PlacingRecords::handOver(std::move(context));
        WindowsWithinReach::follow();
        mainWindow.resize(1000, 600);
        toolWindow.resize(400, 300);
        hiddenWindow.resize(400, 300);
        frameless.resize(300, 200);
    }
    void TearDown() override {
        WindowsWithinReach::stop();
        PlacingRecords::handOver(PlacingContext());
    }

    // Shows the window with its frame's corner at `corner`.
    static void showAt(QWidget& window, QPoint corner) {
        window.show();
        ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }));
        PlacingRecords::moveTo(&window, corner);
        ASSERT_TRUE(WaitUntil([&] { return window.frameGeometry().topLeft() == corner; }));
    }

    static QRect frameOf(const QWidget& window) {
        return FrameAt(&window, window.frameGeometry().topLeft());
    }

    // The first placement puts the tool window at `place`, and no other.
    void handOverAFirstPlaceOfTheToolWindow(QPoint place) {
        PlacingContext context;
        context.mainWindow = [this] { return &mainWindow; };
        context.firstPlacement = [this, place](QWidget* window) -> std::optional<QPoint> {
            return window == &toolWindow ? std::optional(place) : std::nullopt;
        };
        PlacingRecords::handOver(std::move(context));
    }
};

// A second monitor right of the primary one was unplugged, or the resolution made smaller.
TEST_F(WindowsWithinReachTest, AWindowOutOfReachComesWhollyOntoTheNearestScreenAtOnce) {
    const QRect smaller(0, 0, 1280, 720);
    ASSERT_NO_FATAL_FAILURE(showAt(mainWindow, QPoint(0, 0)));
    ASSERT_NO_FATAL_FAILURE(showAt(toolWindow, QPoint(2300, 400)));
    ASSERT_NO_FATAL_FAILURE(showAt(frameless, QPoint(1250, 700)));
    const QPoint hiddenAt(2400, 500);
    ASSERT_NO_FATAL_FAILURE(showAt(hiddenWindow, hiddenAt));
    hiddenWindow.hide();
    WindowsWithinReach::bringBack({smaller});
    EXPECT_TRUE(smaller.contains(frameOf(toolWindow)))
        << toolWindow.frameGeometry().x() << "," << toolWindow.frameGeometry().y();
    EXPECT_TRUE(smaller.contains(frameOf(frameless)))
        << frameless.frameGeometry().x() << "," << frameless.frameGeometry().y();
    // A hidden window is left where it stood, which is what the close stores; it is checked
    // when it is shown again.
    EXPECT_EQ(hiddenWindow.frameGeometry().topLeft(), hiddenAt);
}

// Brought wholly onto the screen the window would cover the main window's title bar: it goes
// where the first placement puts it instead, when that lies on the screen.
TEST_F(WindowsWithinReachTest, AWindowBroughtBackLandsOnNoOtherWindowsTitleBar) {
    const QRect smaller(0, 0, 1280, 720);
    const QPoint firstPlace(200, 300);
    handOverAFirstPlaceOfTheToolWindow(firstPlace);
    ASSERT_NO_FATAL_FAILURE(showAt(mainWindow, QPoint(0, 0)));
    ASSERT_NO_FATAL_FAILURE(showAt(toolWindow, QPoint(2300, 0)));
    // Wholly onto the screen, as the nearest place would put it, it lies on the title bar.
    ASSERT_TRUE(FrameAt(&toolWindow, WhollyInside(frameOf(toolWindow), smaller))
                    .intersects(TitleBarAt(&mainWindow, QPoint(0, 0))));
    WindowsWithinReach::bringBack({smaller});
    EXPECT_EQ(toolWindow.frameGeometry().topLeft(), firstPlace)
        << toolWindow.frameGeometry().x() << "," << toolWindow.frameGeometry().y();
}

// The first placement would put the window brought back with its title bar under a window
// standing there: it goes to the nearest place where all of its title bar shows instead,
// covering no other title bar.
TEST_F(WindowsWithinReachTest, AWindowBroughtBackLandsWithAllOfItsTitleBarShowing) {
    const QRect screen(0, 0, 1920, 1080);
    const QPoint firstPlace(1150, 150);
    handOverAFirstPlaceOfTheToolWindow(firstPlace);
    ASSERT_NO_FATAL_FAILURE(showAt(mainWindow, QPoint(0, 0)));
    ASSERT_NO_FATAL_FAILURE(showAt(hiddenWindow, QPoint(1400, 100)));
    ASSERT_NO_FATAL_FAILURE(showAt(toolWindow, QPoint(2300, 0)));
    ASSERT_TRUE(TitleBarAt(&toolWindow, firstPlace).intersects(frameOf(hiddenWindow)));
    WindowsWithinReach::bringBack({screen});
    const QRect frame = frameOf(toolWindow);
    const QRect titleBar = TitleBarAt(&toolWindow, frame.topLeft());
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(TitleBarShowing(titleBar, {frameOf(hiddenWindow)}), titleBar.width())
        << frame.x() << "," << frame.y();
    for (const QWidget* other : {&mainWindow, &hiddenWindow})
        EXPECT_FALSE(frame.intersects(TitleBarAt(other, other->frameGeometry().topLeft())))
            << frame.x() << "," << frame.y();
}

// The main window comes from the monitor that went onto the one left, where a window stands
// that its title bar would lie under now: that window moves clear of it, by the same rule. One
// elsewhere, within reach and clear, stays, and so does one the operator left over the title
// bar before the screens changed.
TEST_F(WindowsWithinReachTest, AWindowOverTheControlsOfTheMainWindowBroughtBackMovesClear) {
    const QRect screen(0, 0, 1920, 1080);
    const auto titleBarOfTheMainWindow = [this] {
        return TitleBarAt(&mainWindow, mainWindow.frameGeometry().topLeft());
    };
    PlacingContext context;
    context.mainWindow = [this] { return &mainWindow; };
    context.storedPlaceCheck = [&](QWidget* window, const QRect& frame) {
        return window == &mainWindow || !frame.intersects(titleBarOfTheMainWindow());
    };
    PlacingRecords::handOver(std::move(context));
    ASSERT_NO_FATAL_FAILURE(showAt(mainWindow, QPoint(2100, 100)));
    const QPoint standsClear(100, 700);
    ASSERT_NO_FATAL_FAILURE(showAt(toolWindow, QPoint(1100, 50)));
    ASSERT_NO_FATAL_FAILURE(showAt(hiddenWindow, standsClear));
    WindowsWithinReach::bringBack({screen});
    ASSERT_TRUE(screen.contains(frameOf(mainWindow)));
    EXPECT_FALSE(frameOf(toolWindow).intersects(titleBarOfTheMainWindow()))
        << toolWindow.frameGeometry().x() << "," << toolWindow.frameGeometry().y()
        << ", the main window at " << mainWindow.frameGeometry().x() << ","
        << mainWindow.frameGeometry().y();
    EXPECT_TRUE(screen.contains(frameOf(toolWindow)));
    EXPECT_EQ(hiddenWindow.frameGeometry().topLeft(), standsClear);

    // The operator puts the window over the main window's title bar; a smaller screen brings
    // the main window up a little, and the window, over it before as after, stays where put.
    const QPoint overTheTitleBar = mainWindow.frameGeometry().topLeft() + QPoint(200, -10);
    ASSERT_NO_FATAL_FAILURE(showAt(toolWindow, overTheTitleBar));
    const QRect shorter(0, 0, 1920, mainWindow.frameGeometry().bottom());
    WindowsWithinReach::bringBack({shorter});
    ASSERT_TRUE(shorter.contains(frameOf(mainWindow)));
    ASSERT_TRUE(frameOf(toolWindow).intersects(titleBarOfTheMainWindow()));
    EXPECT_EQ(toolWindow.frameGeometry().topLeft(), overTheTitleBar);
}

TEST_F(WindowsWithinReachTest, AWindowWithEnoughOfItsTitleBarOnAScreenStaysWhereItIs) {
    const QRect screen(0, 0, 1920, 1080);
    ASSERT_NO_FATAL_FAILURE(showAt(mainWindow, QPoint(0, 0)));
    // 150 pixels of its title bar on the screen, partly past the right edge.
    const QPoint partlyPast(1920 - 150, 300);
    ASSERT_NO_FATAL_FAILURE(showAt(toolWindow, partlyPast));
    WindowsWithinReach::bringBack({screen});
    EXPECT_EQ(toolWindow.frameGeometry().topLeft(), partlyPast);
}

TEST_F(WindowsWithinReachTest, TheMainWindowLiesWhollyOnItsScreenWhenItFits) {
    const struct {
        const char* what;
        QRect area;
        QPoint corner;
        bool whollyOn;
    } cases[] = {
        {"its status bar below a smaller screen's edge", QRect(0, 0, 1280, 720), QPoint(100, 300),
         true},
        {"past the right edge of a panel-narrowed screen", QRect(0, 0, 1100, 1080), QPoint(300, 0),
         true},
        {"on a screen too small for it: its title bar kept", QRect(0, 0, 800, 500), QPoint(0, 0),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(showAt(mainWindow, c.corner));
        WindowsWithinReach::bringBack({c.area});
        const QRect frame = frameOf(mainWindow);
        EXPECT_EQ(c.area.contains(frame), c.whollyOn) << frame.x() << "," << frame.y();
        EXPECT_TRUE(TitleBarWithinReach(TitleBarAt(&mainWindow, frame.topLeft()), {c.area}));
    }
}

// The frame counts: a window placed wholly on the screen does not overhang it by its borders.
TEST_F(WindowsWithinReachTest, WhollyOnTheScreenCountsTheFrame) {
    const QRect area(0, 0, 1280, 720);
    ASSERT_NO_FATAL_FAILURE(showAt(mainWindow, QPoint(600, 400)));
    ASSERT_NE(mainWindow.frameGeometry(), mainWindow.geometry()) << "the platform gives no frame";
    WindowsWithinReach::bringBack({area});
    EXPECT_TRUE(area.contains(mainWindow.frameGeometry()))
        << mainWindow.frameGeometry().right() << "," << mainWindow.frameGeometry().bottom();
    // Not yet shown: the frame it will get is the one the shown window has.
    EXPECT_EQ(FrameAt(&hiddenWindow, QPoint(0, 0)).size(),
              hiddenWindow.size() + (mainWindow.frameGeometry().size() - mainWindow.size()));
}

} // namespace
