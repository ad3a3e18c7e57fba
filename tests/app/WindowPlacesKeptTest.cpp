// A window the operator put somewhere stays there under a real window manager, whatever the
// program hides and shows: the compact view, Stop and Start, a language switch, a restart, the
// window manager mapping it anew, and a drag at once.
#include "WindowPlaces.h"

namespace {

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

} // namespace
