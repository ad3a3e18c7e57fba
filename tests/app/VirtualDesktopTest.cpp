// A case under a window manager ends what it started, passed or failed: the virtual X server,
// the window manager and what ran under them.
#include "VirtualDesktop.h"
#include "UnderAWindowManager.h"

#include "tests/support/EventLoopWait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A case cut short while its desktop runs (a failed check returns, a wait times out): the X
// server, the window manager and the command under them end with it.
TEST_F(UnderAWindowManager, ACaseCutShortLeavesNothingOfItsDesktopRunning) {
    pid_t group = 0;
    {
        VirtualDesktop desktop;
        const int firstDisplay = 200 + int(QCoreApplication::applicationPid() % 5000) * 3;
        desktop.start({QStringLiteral("-a"), QStringLiteral("-n"), QString::number(firstDisplay),
                       QStringLiteral("-s"), QStringLiteral("-screen 0 640x480x24"),
                       QStringLiteral(TESTS_DIR "/app/run_under_window_manager.sh"),
                       QStringLiteral("--until-done"), QStringLiteral("sleep"),
                       QStringLiteral("600")});
        group = desktop.group();
        ASSERT_GT(group, 0);
        ASSERT_TRUE(WaitUntil(
            [group] {
                const QStringList running = VirtualDesktop::running(group);
                return running.contains(QStringLiteral("sleep")) &&
                       running.contains(QStringLiteral("openbox")) &&
                       running.contains(QStringLiteral("Xvfb"));
            },
            60000))
            << VirtualDesktop::running(group).join(' ').toStdString();
    }
    EXPECT_TRUE(VirtualDesktop::running(group).isEmpty())
        << VirtualDesktop::running(group).join(' ').toStdString();
}

} // namespace
