#include "platform/EndSignals.h"

#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <vector>

namespace {

TEST(EndSignals, EachEndSignalReachesTheEventLoopInsteadOfEndingTheProcess) {
    std::vector<int> received;
    ASSERT_TRUE(
        EndSignals::install([&received](int signalNumber) { received.push_back(signalNumber); }));
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ASSERT_EQ(::raise(signalNumber), 0);
    // Nothing is called from inside the handler: only the event loop delivers the requests.
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(WaitUntil([&received] { return received.size() == 3; }));
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
    EndSignals::uninstall();

    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// A close by SIGHUP may write its reports to a standard error whose reader went with the
// terminal: the write fails, and the closing steps go on.
TEST(EndSignals, AWriteToAPipeNobodyReadsFailsInsteadOfEndingTheProcess) {
    ASSERT_TRUE(EndSignals::install([](int) {}));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    EXPECT_EQ(::write(ends[1], "lost\n", 5), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
    EndSignals::uninstall();
}

} // namespace
