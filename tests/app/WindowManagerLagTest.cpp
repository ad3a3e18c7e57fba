// What the program asks of the window manager holds when the window manager comes to it late,
// as on a busy machine (each test runs again in a process of its own on a virtual X server under
// openbox; see UnderAWindowManager).
#include "UnderAWindowManager.h"

#include "app/survey_windows/TfRealtime.h"

#include <algorithm>

namespace {

// Where the window stands in the stacking order of the program's windows; -1 when not there.
int StackedAt(const std::vector<QWidget*>& order, const QWidget* window) {
    const auto found = std::find(order.begin(), order.end(), window);
    return found == order.end() ? -1 : int(found - order.begin());
}

TEST_F(UnderAWindowManager,
       AWindowThatStaysOnTopShownAgainAtOnceStaysOnTopThoughTheWindowManagerLags) {
    if (!insideAWindowManager())
        return;
    ASSERT_NO_FATAL_FAILURE(startWithTheSetUpWindow());
    FNav->mRealtimeWindow1Click();
    ASSERT_TRUE(framed(fRealtime));

    // Hidden and shown again before the window manager has taken the hiding.
    {
        WindowManagerHeldUp heldUp;
        fRealtime->hide();
        fRealtime->show();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(framed(fRealtime));

    // The main window, brought forward, stays under it.
    FNav->raise();
    FNav->activateWindow();
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == FNav; }));
    ASSERT_TRUE(keptStill(FNav, 4));
    const std::vector<QWidget*> order = stackingOrder();
    EXPECT_GT(StackedAt(order, fRealtime), StackedAt(order, FNav)) << names(order);
}

} // namespace
