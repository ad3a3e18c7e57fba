// The windows brought onto the monitor left when the other goes, and a window given a new place
// at start: each lands with its own title bar under no other window and off the main window's
// controls, under a real window manager.
#include "WindowPlaces.h"

#include "app/main_window/TStatusBar.h"
#include "platform/AppPaths.h"

#include <QScopeGuard>
#include <QTest>

#include <filesystem>

namespace {

// What of the window's title bar (the frameless echogram's top) lies under none of the other
// shown windows but the main window, which stays behind them, in pixels of its width; and its
// width.
std::pair<int, int> TitleBarShowingAmong(QWidget* window, const std::vector<QWidget*>& windows) {
    const QRect frame = window->frameGeometry();
    const int height = std::max(window->geometry().top() - frame.top(), 20);
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), height));
    std::vector<QRect> frames;
    for (QWidget* other : windows)
        if (other != window && other != FNav && other->isVisible())
            frames.push_back(other->frameGeometry());
    return {TitleBarShowing(titleBar, frames), titleBar.width()};
}

// Which monitor of the desk goes; the main window, the set-up window, the run lines and the
// navigation settings stand on it, the NTRIP, realtime and echogram windows on the other, at
// their corners here as the desk stands when the left monitor goes (seen in a mirror when the
// right one goes).
struct TheMonitorThatGoes {
    const char* name;
    DeskMonitor goes;
    DeskMonitor stays;
    QPoint ntrip, realtime, echogram;
    // The program speaks Turkish, as the language panel of the status bar switches it.
    bool turkish = false;
};

void PrintTo(const TheMonitorThatGoes& which, std::ostream* out) {
    *out << which.name;
}

class WindowPlacesBroughtBack : public WindowPlaces,
                                public ::testing::WithParamInterface<TheMonitorThatGoes> {
protected:
    // Every window lies wholly on `screen`, off the main window's title bar, menu, tool bars and
    // status bar, with all of its own title bar showing.
    static void expectEveryWindowClear(const QRect& screen, const std::vector<QWidget*>& windows) {
        EXPECT_TRUE(screen.contains(FNav->frameGeometry())) << framesOf({FNav});
        for (QWidget* window : windows) {
            SCOPED_TRACE(window->objectName().toStdString());
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(screen.contains(frame)) << framesOf({window});
            for (const auto& [what, control] : mainWindowControls())
                EXPECT_FALSE(frame.intersects(control))
                    << "over the " << what << ": " << framesOf({FNav, window});
            const auto [showing, width] = TitleBarShowingAmong(window, windows);
            EXPECT_EQ(showing, width)
                << "its title bar under another window: " << framesOf(windows);
        }
    }
};

// The surveyor's desk of two monitors: the main window with the set-up window beside it, the
// run lines and the navigation settings below, on one monitor; the NTRIP window, the realtime
// window and the echogram on the other, about where the main window comes when its monitor
// goes. That monitor is unplugged: every window lands on the one left with all of its title bar
// showing and none on the main window's controls (the windows that stood there move clear of
// its tool bars), and so it stays once the monitor is back.
TEST_P(WindowPlacesBroughtBack, EveryWindowLandsWithItsTitleBarClearWhenAMonitorGoes) {
    if (!insideAWindowManager(Desk::TwoMonitors))
        return;
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // The desk as the surveyor has it when the left monitor goes; seen in a mirror when the
    // right one goes. `width` is the window's frame's.
    const bool leftGoes = GetParam().goes.name == LeftMonitor.name;
    const auto x = [leftGoes](int left, int width) {
        return leftGoes ? left : 3840 - left - width;
    };
    storeWindowPlace(QStringLiteral("FNav"), x(100, 1002), 100, 1000, 600);
    storeWindowPlace(QStringLiteral("Offsets"), x(1150, 522), 100, 520, 410);
    storeWindowPlace(QStringLiteral("fRunline1"), x(1150, 322), 600, 320, 280);
    storeWindowPlace(QStringLiteral("Navset"), x(1550, 187), 600, 185, 296);
    const TheMonitorThatGoes& desk = GetParam();
    storeWindowPlace(QStringLiteral("fRealtime"), x(desk.realtime.x(), 194), desk.realtime.y(), 192,
                     382);
    storeWindowPlace(QStringLiteral("fWaterfal"), x(desk.echogram.x(), 388), desk.echogram.y(), 388,
                     147);
    const QPoint ntripPlace(x(desk.ntrip.x(), 322), desk.ntrip.y());
    const std::string languages = AppPaths::languagesFolder();
    const auto noLanguages = qScopeGuard([&] { std::filesystem::remove_all(languages); });
    if (desk.turkish) {
        std::filesystem::create_directories(languages);
        std::filesystem::copy_file(SHIPPED_LANGUAGES_DIR "/tr.json", languages + "tr.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_NO_FATAL_FAILURE(startWithTheSetUpWindow());
    if (desk.turkish) {
        QTest::mouseDClick(FNav->sStatusBar, Qt::LeftButton, {}, FNav->sStatusBar->rect().center());
        ASSERT_EQ(FNav->sStatusBar->PanelText(4), "TR");
    }
    FNav->tbRunlineClick();
    FNav->mRealtimeWindow1Click();
    SurveyAcquisitionState().EchogramActive = true;
    WindowStacking::showInFront(fWaterfal);
    FNav->TavrinNTRIPClient1Click();
    ASSERT_TRUE(frmNTRIPSettings);
    frmNTRIPSettings->tmrUpdate->stop();
    for (QWidget* window :
         {static_cast<QWidget*>(Navset), static_cast<QWidget*>(fRunline1),
          static_cast<QWidget*>(fRealtime), static_cast<QWidget*>(frmNTRIPSettings)})
        ASSERT_TRUE(framed(window)) << window->objectName().toStdString();
    ASSERT_TRUE(settled(fWaterfal));
    ASSERT_TRUE(movedByHand(frmNTRIPSettings, ntripPlace));
    const std::vector<QWidget*> windows{Offsets,   fRunline1, Navset,
                                        fRealtime, fWaterfal, frmNTRIPSettings};
    for (QWidget* window : windows)
        ASSERT_TRUE(GetParam().goes.geometry.contains(window->frameGeometry()) ==
                    (window == Offsets || window == fRunline1 || window == Navset))
            << framesOf({window});

    ASSERT_TRUE(MonitorPlugged(GetParam().goes, false));
    ASSERT_TRUE(everyWindowSettledOn(GetParam().stays.geometry, windows))
        << framesOf(windows) << framesOf({FNav});
    {
        SCOPED_TRACE("the monitor gone");
        expectEveryWindowClear(GetParam().stays.geometry, windows);
    }

    ASSERT_TRUE(MonitorPlugged(GetParam().goes, true));
    ASSERT_TRUE(everyWindowSettledOn(GetParam().stays.geometry, windows));
    {
        SCOPED_TRACE("the monitor back");
        expectEveryWindowClear(GetParam().stays.geometry, windows);
    }
}

// Where the main window comes, the NTRIP window over its title and tool bars, the realtime
// window right of it, the echogram over its status bar; or the NTRIP window beside it, where the
// set-up window would first be placed, the realtime window further off and the echogram below.
INSTANTIATE_TEST_SUITE_P(
    WindowPlaces, WindowPlacesBroughtBack,
    ::testing::Values(
        TheMonitorThatGoes{"TheLeftMonitorGoesFromUnderThree", LeftMonitor, RightMonitor,
                           QPoint(2020, 80), QPoint(2950, 60), QPoint(2100, 640)},
        TheMonitorThatGoes{"TheRightMonitorGoesFromUnderThree", RightMonitor, LeftMonitor,
                           QPoint(2020, 80), QPoint(2950, 60), QPoint(2100, 640)},
        TheMonitorThatGoes{"TheLeftMonitorGoesFromUnderThreeInTurkish", LeftMonitor, RightMonitor,
                           QPoint(2020, 80), QPoint(2950, 60), QPoint(2100, 640), true},
        TheMonitorThatGoes{"TheRightMonitorGoesFromUnderThreeInTurkish", RightMonitor, LeftMonitor,
                           QPoint(2020, 80), QPoint(2950, 60), QPoint(2100, 640), true},
        TheMonitorThatGoes{"TheLeftMonitorGoesBesideThree", LeftMonitor, RightMonitor,
                           QPoint(2940, 80), QPoint(3300, 640), QPoint(2100, 800)},
        TheMonitorThatGoes{"TheRightMonitorGoesBesideThree", RightMonitor, LeftMonitor,
                           QPoint(2940, 80), QPoint(3300, 640), QPoint(2100, 800)}),
    [](const ::testing::TestParamInfo<TheMonitorThatGoes>& which) {
        return std::string(which.param.name);
    });

// The echogram's stored place lies on a monitor gone since the last close, so the start gives
// it a new place; the run-line window's stored place is good and lies right of the main window,
// where the first place of a window would be. The echogram's new place keeps clear of it: the
// run-line window opens where it was stored, and the echogram stays wholly in sight.
TEST_F(WindowPlaces, AWindowGivenANewPlaceAtStartIsNotCoveredByOneOpenedAfterIt) {
    if (!insideAWindowManager())
        return;
    storeTheMainWindowAtTheTopLeft();
    const QPoint runlinesStored(1010, 20);
    storeWindowPlace(QStringLiteral("fRunline1"), runlinesStored.x(), runlinesStored.y(), 320, 280);
    // On the right monitor of the desk the last run had.
    storeWindowPlace(QStringLiteral("fWaterfal"), 2700, 300, 388, 147);
    ASSERT_NO_FATAL_FAILURE(startFramed());
    SurveyAcquisitionState().EchogramActive = true;
    WindowStacking::showInFront(fWaterfal);
    ASSERT_TRUE(settled(fWaterfal));
    FNav->tbRunlineClick();
    ASSERT_TRUE(framed(fRunline1));
    ASSERT_TRUE(settled(fWaterfal));

    EXPECT_EQ(standsAt(fRunline1), runlinesStored);
    const std::vector<QWidget*> windows{fWaterfal, fRunline1, Offsets, Navset, fJoystick};
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(fWaterfal->frameGeometry())) << framesOf(windows);
    EXPECT_FALSE(fWaterfal->frameGeometry().intersects(fRunline1->frameGeometry()))
        << framesOf(windows);
    for (QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        SCOPED_TRACE(window->objectName().toStdString());
        const auto [showing, width] = TitleBarShowingAmong(window, windows);
        EXPECT_EQ(showing, width) << framesOf(windows);
    }
    for (const auto& [what, control] : mainWindowControls())
        EXPECT_FALSE(fWaterfal->frameGeometry().intersects(control))
            << "over the " << what << ": " << framesOf({FNav, fWaterfal});
}

} // namespace
