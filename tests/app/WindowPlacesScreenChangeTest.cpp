// The program's windows when the screens change under a real window manager: a smaller screen,
// a panel's strip, a monitor gone; every window is brought back within the operator's reach.
#include "WindowPlaces.h"

namespace {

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

// The X server told of the right monitor unplugged, or plugged back; true once the program's
// screens follow.
bool RightMonitorPlugged(bool plugged) {
    return MonitorPlugged(RightMonitor, plugged);
}

// Where the main window stands when the right monitor goes: on it, or on the one that stays.
struct MainWindowBeforeTheChange {
    const char* name;
    QPoint corner;
};

void PrintTo(const MainWindowBeforeTheChange& where, std::ostream* out) {
    *out << where.name;
}

class WhenAMonitorGoes : public WindowPlaces,
                         public ::testing::WithParamInterface<MainWindowBeforeTheChange> {
protected:
    // Each window lies wholly on the monitor left, clear of the main window's title bar, menu,
    // tool bars and status bar, and of the other windows' title bars.
    static void expectEveryWindowClear(const std::vector<QWidget*>& windows) {
        const QRect left(0, 0, 1920, 1080);
        EXPECT_TRUE(left.contains(FNav->frameGeometry())) << framesOf({FNav});
        for (QWidget* window : windows) {
            SCOPED_TRACE(window->objectName().toStdString());
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(left.contains(frame)) << framesOf({window});
            for (const auto& [what, control] : mainWindowControls())
                EXPECT_FALSE(frame.intersects(control))
                    << "over the " << what << ": " << framesOf({FNav, window});
            for (QWidget* other : windows) {
                if (other != window) {
                    EXPECT_TRUE(TitleBarFreeAmong(other, {window}))
                        << "over " << other->objectName().toStdString()
                        << "'s title bar: " << framesOf({other, window});
                }
            }
        }
    }
};

// The operator's windows stand on the right monitor, the main window on it too or on the left
// one; the right monitor is unplugged, then plugged back. The windows brought onto the left
// monitor land clear of the main window's controls, wherever it stood, the echogram (without a
// frame, on top of the others) included; and they stay clear once the monitor is back.
TEST_P(WhenAMonitorGoes, TheWindowsBroughtBackLandClearOfTheMainWindow) {
    if (!insideAWindowManager(Desk::TwoMonitors))
        return;
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    storeWindowPlace(QStringLiteral("FNav"), GetParam().corner.x(), GetParam().corner.y(), 1000,
                     600);
    storeWindowPlace(QStringLiteral("Navset"), 3300, 60, 500, 400);
    storeWindowPlace(QStringLiteral("Offsets"), 3200, 520, 500, 350);
    storeWindowPlace(QStringLiteral("fRealtime"), 2150, 740, 300, 300);
    storeWindowPlace(QStringLiteral("fWaterfal"), 2700, 300, 300, 400);
    ASSERT_NO_FATAL_FAILURE(startWithTheSetUpWindow());
    FNav->mRealtimeWindow1Click();
    SurveyAcquisitionState().EchogramActive = true;
    WindowStacking::showInFront(fWaterfal);
    const std::vector<QWidget*> windows{Navset, Offsets, fRealtime, fWaterfal};
    for (QWidget* window : {static_cast<QWidget*>(Navset), static_cast<QWidget*>(fRealtime)})
        ASSERT_TRUE(framed(window)) << window->objectName().toStdString();
    ASSERT_TRUE(settled(fWaterfal));
    for (QWidget* window : windows)
        ASSERT_GE(window->frameGeometry().left(), 1920) << framesOf({window});

    ASSERT_TRUE(RightMonitorPlugged(false));
    ASSERT_TRUE(everyWindowSettledOn(LeftMonitor.geometry, windows))
        << framesOf(windows) << framesOf({FNav});
    {
        SCOPED_TRACE("the monitor gone");
        expectEveryWindowClear(windows);
    }

    ASSERT_TRUE(RightMonitorPlugged(true));
    ASSERT_TRUE(everyWindowSettledOn(LeftMonitor.geometry, windows));
    {
        SCOPED_TRACE("the monitor back");
        expectEveryWindowClear(windows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowPlaces, WhenAMonitorGoes,
    ::testing::Values(MainWindowBeforeTheChange{"OnTheMonitorThatGoes", QPoint(2020, 100)},
                      MainWindowBeforeTheChange{"OnTheMonitorThatStays", QPoint(100, 100)}),
    [](const ::testing::TestParamInfo<MainWindowBeforeTheChange>& where) {
        return std::string(where.param.name);
    });

} // namespace
