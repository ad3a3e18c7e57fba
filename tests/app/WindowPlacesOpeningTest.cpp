// Where the program's windows open under a real window manager: wholly on the screen, apart
// from each other with their title bars free, and clear of the main window's controls.
#include "WindowPlaces.h"

namespace {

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

// The echogram, which stays on top, stands far from the main window: File > Open, Remote
// Support and a text asked for at the main window open on the main window, not on the echogram.
TEST_F(WindowPlaces, FileDialogsMessagesAndTextInputOpenCentredOnTheWindowTheCommandCameFrom) {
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
        {"Text input",
         [] {
             QString text = QStringLiteral("Layer 1");
             Dialogs::inputText(QStringLiteral("Name"), QStringLiteral("Layer"), text);
         }},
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
        // Centred on it, not merely over it: a few pixels for the halves of odd sizes and a
        // frame the window manager may have changed after it was placed.
        EXPECT_LE(toTheMainWindow, 20) << "centred at " << centre.x() << "," << centre.y();
        EXPECT_TRUE(FNav->screen()->geometry().contains(dialog));
    }
}

} // namespace
