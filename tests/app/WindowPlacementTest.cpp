#include "StartedProgram.h"

#include "app/devices/TfJoystick.h"
#include "app/program/WindowPlacement.h"
#include "app/settings_windows/TNavset.h"
#include "app/survey_windows/TOffsets.h"
#include "app/survey_windows/TfRealtime.h"
#include "app/survey_windows/TfWaterfal.h"

#include "windowing/FormState.h"
#include "windowing/PlacingRecords.h"
#include "windowing/ScreenPlaces.h"

#include "tests/support/EventLoopWait.h"

#include <QFrame>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace {

TEST(WindowPlacement, AWindowGoesBesideOrBelowTheMainWindowElseIntoTheFreeMapArea) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize window(500, 400);
    struct Case {
        const char* what;
        QRect mainFrame;
        QRect mapArea;
        std::vector<QRect> taken;
        QPoint expected;
    };
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 1000, 700), QRect(40, 90, 950, 560), {}, QPoint(1004, 0)},
        {"room below only", QRect(0, 0, 1600, 600), QRect(40, 90, 1550, 460), {}, QPoint(0, 604)},
        {"the right taken",
         QRect(0, 0, 1000, 600),
         QRect(40, 90, 950, 460),
         {QRect(1010, 10, 100, 100)},
         QPoint(0, 604)},
        {"a full screen: the map's corner",
         QRect(0, 0, 1920, 1080),
         QRect(40, 90, 1870, 940),
         {},
         QPoint(40, 90)},
        {"the corner taken: next in the row",
         QRect(0, 0, 1920, 1080),
         QRect(40, 90, 1870, 940),
         {QRect(40, 90, 100, 100)},
         QPoint(544, 90)},
        {"nothing free: the map's corner",
         QRect(0, 0, 1920, 1080),
         QRect(40, 90, 600, 300),
         {},
         QPoint(40, 90)},
        {"the map full: right of the window right of the main window",
         QRect(0, 0, 1000, 700),
         QRect(40, 90, 950, 560),
         {QRect(1004, 0, 190, 320), QRect(0, 704, 130, 60), QRect(40, 90, 950, 560)},
         QPoint(1198, 0)},
        {"the map full, no room right of it: below it",
         QRect(0, 0, 1000, 700),
         QRect(40, 90, 950, 560),
         {QRect(1004, 0, 800, 320), QRect(0, 704, 130, 60), QRect(40, 90, 950, 560)},
         QPoint(1004, 324)},
        {"a main window at the screen's right edge: left of it",
         QRect(920, 0, 1000, 1080),
         QRect(960, 90, 950, 900),
         {QRect(960, 90, 950, 900)},
         QPoint(416, 0)},
        {"the left of it taken too: below the window there",
         QRect(920, 0, 1000, 1080),
         QRect(960, 90, 950, 900),
         {QRect(960, 90, 950, 900), QRect(416, 0, 500, 400)},
         QPoint(416, 404)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceClearOfControls(window, 24, c.mainFrame, c.mapArea, screen, c.taken),
                  c.expected)
            << c.what;
}

// A main window over the whole screen, and a window at the map's corner where the next would
// go: the next goes over part of it, over the main window's map alone, on a grid of 28-pixel
// steps (a title bar of 24 and the gap) from the corner: nearest the corner where its own title
// bar and the other's lie wholly free, else where each keeps 100 pixels free.
TEST(WindowPlacement, WithNoRoomApartAWindowLeavesEveryTitleBarFree) {
    const QRect screen(0, 0, 1024, 768);
    const QRect mapArea(40, 90, 940, 600);
    const struct {
        const char* what;
        QRect atTheCorner;
        QPoint expected;
        bool wholly;
    } cases[] = {
        {"room right of a small window: both title bars wholly free",
         {40, 90, 300, 200},
         {348, 90},
         true},
        {"no such room beside a large one: 100 pixels of each free",
         {40, 90, 500, 400},
         {152, 90},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint place =
            PlaceClearOfControls(QSize(500, 400), 24, screen, mapArea, screen, {c.atTheCorner});
        EXPECT_EQ(place, c.expected);
        const QRect frame(place, QSize(500, 400));
        const QRect own(place, QSize(500, 24));
        const QRect other(c.atTheCorner.topLeft(), QSize(c.atTheCorner.width(), 24));
        EXPECT_TRUE(TitleBarFree(own, {c.atTheCorner}));
        EXPECT_TRUE(TitleBarFree(other, {frame}));
        EXPECT_EQ(TitleBarShowing(own, {c.atTheCorner}) == own.width() &&
                      TitleBarShowing(other, {frame}) == other.width(),
                  c.wholly);
        EXPECT_TRUE(mapArea.contains(frame));
    }
}

class FirstStart : public StartedProgram {
protected:
    // The main window's controls, in screen coordinates.
    static std::vector<std::pair<const char*, QRect>> controls() {
        const auto onScreen = [](QWidget* widget) {
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        };
        return {{"menu bar", onScreen(FNav->menuBar())},
                {"top tool bar", onScreen(FNav->tRealtime)},
                {"second tool bar", onScreen(FNav->tDraw)},
                {"drawing tool bar", onScreen(FNav->tShape)},
                {"Start/Stop", onScreen(FNav->Realtime)},
                {"status bar", onScreen(FNav->pRealtime)}};
    }

    static void expectClearOfControls(QWidget* window) {
        ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();
        for (const auto& [name, rect] : controls())
            EXPECT_FALSE(window->frameGeometry().intersects(rect))
                << window->objectName().toStdString() << " covers the " << name;
    }
};

TEST_F(FirstStart, WindowsWithoutAStoredPositionCoverNoControlOfTheMainWindow) {
    start();
    // Shown by the start: the set-up window, and the navigation settings and battery windows
    // that are visible from their creation on.
    for (QWidget* window : std::initializer_list<QWidget*>{Offsets, Navset, fJoystick})
        expectClearOfControls(window);
    for (QWidget* window : std::initializer_list<QWidget*>{fWaterfal, fRealtime}) {
        window->show();
        QApplication::processEvents();
        expectClearOfControls(window);
    }
}

TEST_F(FirstStart, AStoredPositionClearOfTheControlsStaysAndOneOverThemCountsAsNone) {
    start();
    const QPoint inTheMap = FNav->Panel4->mapToGlobal(QPoint(20, 20));
    writeSetting(QStringLiteral("fRealtime"), QStringLiteral("Left"),
                 QString::number(inTheMap.x()));
    writeSetting(QStringLiteral("fRealtime"), QStringLiteral("Top"), QString::number(inTheMap.y()));
    // Over the tool bars, and at the corner of the main window's title bar.
    writeSetting(QStringLiteral("Navset"), QStringLiteral("Left"), QStringLiteral("3"));
    writeSetting(QStringLiteral("Navset"), QStringLiteral("Top"), QStringLiteral("5"));
    writeSetting(QStringLiteral("Offsets"), QStringLiteral("Left"), QStringLiteral("0"));
    writeSetting(QStringLiteral("Offsets"), QStringLiteral("Top"), QStringLiteral("0"));
    for (QWidget* window : std::initializer_list<QWidget*>{Navset, Offsets})
        window->hide();
    FNav->mRealtimeWindow1Click();
    FNav->NavigationSettings1Click();
    FNav->OffsetsandValues1Click();
    QApplication::processEvents();

    EXPECT_EQ(fRealtime->pos(), inTheMap);
    for (QWidget* window : std::initializer_list<QWidget*>{Navset, Offsets})
        expectClearOfControls(window);
}

// A window hidden on a monitor that is unplugged before it shows again: the offscreen screen
// stands in for what is left, the window's place for one on the monitor gone.
TEST_F(FirstStart, AWindowShownAgainOffEveryScreenComesWhollyOntoOneAndItsPlaceThereIsNotStored) {
    storeWindowPlace(QStringLiteral("fRealtime"), 40, 200, 0, 0);
    start();
    const QRect screen = FNav->screen()->availableGeometry();
    FNav->mRealtimeWindow1Click();
    ASSERT_TRUE(fRealtime->isVisible());
    const QPoint gone = screen.topRight() + QPoint(300, 200);
    PlacingRecords::moveTo(fRealtime, gone);
    ASSERT_TRUE(WaitUntil([&] { return fRealtime->frameGeometry().topLeft() == gone; }));

    // Left there, it is not stored: the next start would refuse it anyway.
    EXPECT_TRUE(SaveFormState(fRealtime));
    const IniFile ini(TestEnvironment::settingsFile());
    EXPECT_EQ(ini.readInteger(QStringLiteral("fRealtime"), QStringLiteral("Left"), -1), 40);
    EXPECT_EQ(ini.readInteger(QStringLiteral("fRealtime"), QStringLiteral("Top"), -1), 200);

    fRealtime->hide();
    FNav->mRealtimeWindow1Click();
    ASSERT_TRUE(fRealtime->isVisible());
    const QRect frame = FrameAt(fRealtime, fRealtime->frameGeometry().topLeft());
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
}

} // namespace
