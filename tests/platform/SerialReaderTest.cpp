#include "platform/SerialReader.h"
#include "platform/SerialArrivalQueue.h"
#include "tests/support/HeldReaders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A device's two ends: the program reads `channel`, the test writes `device`.
struct PipeDevice {
    int device = -1;
    std::shared_ptr<SerialChannel> channel;
    PipeDevice() {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            channel = std::make_shared<SerialChannel>(fds[0], "/dev/ttyTEST");
            device = fds[1];
        }
    }
    ~PipeDevice() { unplug(); }
    bool send(const std::string& bytes) const {
        return ::write(device, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }
    void unplug() {
        if (device >= 0)
            ::close(device);
        device = -1;
    }
};

// Takes what the queue holds until `done` says it is enough, for at most 20 s.
template <typename Done> std::deque<SerialArrival> TakeUntil(SerialArrivalQueue& queue, Done done) {
    std::deque<SerialArrival> taken;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done(taken) && std::chrono::steady_clock::now() < deadline) {
        for (SerialArrival& arrival : queue.take())
            taken.push_back(std::move(arrival));
        std::this_thread::yield();
    }
    return taken;
}

TEST(SerialReader, TwoDevicesBytesAreQueuedInTheOrderTheyArrivedEachStamped) {
    auto queue = std::make_shared<SerialArrivalQueue>();
    PipeDevice receiver, sounder;
    const int gnss = queue->addSource(), depth = queue->addSource();
    SerialReader readGnss(receiver.channel, queue, gnss, 1, 1);
    SerialReader readDepth(sounder.channel, queue, depth, 1, 1);
    ASSERT_TRUE(readGnss.started() && readDepth.started());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(receiver.send("$GPGGA," + std::to_string(i) + "\r\n"));
        ASSERT_TRUE(readGnss.catchUp());
        ASSERT_TRUE(sounder.send("DBT," + std::to_string(i) + "\r\n"));
        ASSERT_TRUE(readDepth.catchUp());
    }
    const auto taken = queue->take();
    std::string gnssBytes, depthBytes, order;
    uint64_t lastTick = 0;
    for (const SerialArrival& arrival : taken) {
        EXPECT_GE(arrival.stamp.tick, lastTick);
        lastTick = arrival.stamp.tick;
        (arrival.source == gnss ? gnssBytes : depthBytes) += arrival.bytes;
        order += arrival.source == gnss ? 'g' : 'd';
    }
    std::string expectedGnss, expectedDepth;
    for (int i = 0; i < 20; ++i) {
        expectedGnss += "$GPGGA," + std::to_string(i) + "\r\n";
        expectedDepth += "DBT," + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(gnssBytes, expectedGnss);
    EXPECT_EQ(queue->pushedBytes(gnss), expectedGnss.size());
    EXPECT_EQ(depthBytes, expectedDepth);
    // Each catch-up read its device's bytes before the other device sent its next ones.
    std::string alternating;
    for (int i = 0; i < 20; ++i)
        alternating += "gd";
    EXPECT_EQ(order, alternating);
}

TEST(SerialReader, AReaderWaitingForBytesStopsAtOnceAndADeviceThatGoesIsQueuedAsGone) {
    auto queue = std::make_shared<SerialArrivalQueue>();
    const int source = queue->addSource();
    {
        PipeDevice quiet;
        SerialReader reader(quiet.channel, queue, source, 7, 50);
        ASSERT_TRUE(reader.started());
        reader.stop(); // blocked in its wait, woken, joined
        EXPECT_TRUE(reader.ended());
        EXPECT_TRUE(queue->empty());
    }
    PipeDevice leaving;
    SerialReader reader(leaving.channel, queue, source, 8, 1);
    ASSERT_TRUE(leaving.send("last line\n"));
    leaving.unplug();
    const auto taken = TakeUntil(*queue, [](const std::deque<SerialArrival>& got) {
        return !got.empty() && got.back().gone;
    });
    ASSERT_FALSE(taken.empty());
    EXPECT_TRUE(taken.back().gone);
    EXPECT_EQ(taken.back().session, 8u);
    EXPECT_EQ(taken.front().bytes, "last line\n") << "what came before the loss comes first";
    ASSERT_TRUE([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!reader.ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return reader.ended();
    }()) << "the reader ends with its device";
}

TEST(SerialReader, SmallReadsTakeOnlyTheirOwnRoomInTheQueue) {
    // Room for a few hundred short lines, but for less than one whole read's capacity.
    constexpr size_t limit = 200 * (sizeof(SerialArrival) + 64);
    static_assert(limit < SerialReader::ReadCapacity);
    auto queue = std::make_shared<SerialArrivalQueue>(limit);
    PipeDevice receiver;
    const int source = queue->addSource();
    SerialReader reader(receiver.channel, queue, source, 1, 1);
    ASSERT_TRUE(reader.started());
    std::string sent;
    for (int i = 0; i < 100; ++i) {
        const std::string line = "$GPGGA," + std::to_string(i) + "\r\n";
        ASSERT_TRUE(receiver.send(line));
        ASSERT_TRUE(reader.catchUp());
        sent += line;
    }
    EXPECT_EQ(queue->droppedLines(source), 0u);
    std::string received;
    for (const SerialArrival& arrival : queue->take())
        received += arrival.bytes;
    EXPECT_EQ(received, sent);
}

// A reader not run for more than a second queues what waited meanwhile with how long it was
// held; one that is run wakes ten times a second, so a quiet device is no hold.
TEST(SerialReader, WhatWaitedWhileTheReaderWasHeldIsQueuedWithHowLongItWasHeld) {
    auto queue = std::make_shared<SerialArrivalQueue>();
    PipeDevice receiver;
    const int source = queue->addSource();
    SerialReader reader(receiver.channel, queue, source, 1, 1);
    ASSERT_TRUE(reader.started());
    const auto bytesOf = [](const std::deque<SerialArrival>& got) {
        std::string bytes;
        for (const SerialArrival& arrival : got)
            bytes += arrival.bytes;
        return bytes;
    };
    const auto takeUntilEndsWith = [&](const std::string& tail) {
        return TakeUntil(*queue, [&](const std::deque<SerialArrival>& got) {
            const std::string bytes = bytesOf(got);
            return bytes.size() >= tail.size() &&
                   bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0;
        });
    };
    ASSERT_TRUE(receiver.send("on time\n"));
    auto taken = takeUntilEndsWith("on time\n");
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().heldMs, 0u);

    constexpr auto Hold = std::chrono::milliseconds(1500);
    {
        HeldReaders held;
        ASSERT_TRUE(held.holding());
        const auto heldSince = std::chrono::steady_clock::now();
        ASSERT_TRUE(receiver.send("waited 1\n"));
        ASSERT_TRUE(receiver.send("waited 2\n"));
        // The hold is the time that passes; nothing else is waited for.
        std::this_thread::sleep_until(heldSince + Hold);
        EXPECT_TRUE(queue->empty()) << "a held reader reads nothing";
    }
    taken = takeUntilEndsWith("waited 2\n");
    ASSERT_EQ(bytesOf(taken), "waited 1\nwaited 2\n");
    for (const SerialArrival& arrival : taken)
        EXPECT_GE(arrival.heldMs, uint64_t(Hold.count()));

    // Quiet for longer than a hold, then on time again.
    std::this_thread::sleep_for(Hold);
    ASSERT_TRUE(receiver.send("after a quiet spell\n"));
    taken = takeUntilEndsWith("after a quiet spell\n");
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().heldMs, 0u);
}

// A failure inside the reader's loop (a failed allocation) leaves its thread as the loss of the
// device, which the port's owner takes back as after a hang-up; the process goes on.
TEST(SerialReader, AReaderThatFailsQueuesItsDeviceAsGoneAndEndsItsThread) {
    auto queue = std::make_shared<SerialArrivalQueue>();
    PipeDevice receiver;
    const int source = queue->addSource();
    // Shared with the hook, which a reader may still be running when the test ends.
    const auto failures = std::make_shared<std::atomic<int>>(0);
    SerialReader::setWakeHookForTests([failures](int) {
        ++*failures;
        throw std::bad_alloc();
    });
    SerialReader reader(receiver.channel, queue, source, 3, 1);
    ASSERT_TRUE(reader.started());
    const auto taken = TakeUntil(*queue, [](const std::deque<SerialArrival>& got) {
        return !got.empty() && got.back().gone;
    });
    SerialReader::setWakeHookForTests(nullptr);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken.front().gone);
    EXPECT_EQ(taken.front().session, 3u);
    EXPECT_NE(taken.front().error.find("reader failed"), std::string::npos) << taken.front().error;
    EXPECT_NE(taken.front().error.find("bad_alloc"), std::string::npos) << taken.front().error;
    reader.stop();
    EXPECT_TRUE(reader.ended());
    EXPECT_EQ(failures->load(), 1) << "a failed reader does not go on";
}

TEST(SerialArrivalQueue, PastItsBoundTheOldestAreDroppedCountedByLinesAndALossIsKept) {
    SerialArrivalQueue queue(4 * (sizeof(SerialArrival) + 64));
    const int a = queue.addSource(), b = queue.addSource();
    std::atomic<int> wakes{0};
    queue.setWake([&] { ++wakes; });
    queue.pushGone(b, 1, "device closed");
    for (int i = 0; i < 10; ++i)
        queue.push(a, 1, std::string("line one\nline two\n"));
    EXPECT_EQ(wakes.load(), 1) << "one wake-up until the queue is taken";
    const auto taken = queue.take();
    ASSERT_GE(taken.size(), 2u);
    EXPECT_TRUE(taken.front().gone) << "the loss of a device is never dropped";
    EXPECT_EQ(taken.back().sequence, 9u) << "the newest stay";
    EXPECT_TRUE(taken[1].afterDrop) << "a line begun before a drop is not whole";
    EXPECT_FALSE(taken[1].beginsInsideLine) << "the bytes dropped ended with a line";
    EXPECT_FALSE(taken.back().afterDrop);
    const uint64_t dropped = queue.takeDroppedLines(a);
    EXPECT_EQ(dropped, 2 * (10 - (taken.size() - 1)));
    EXPECT_EQ(queue.takeDroppedLines(a), 0u) << "told once";
    EXPECT_EQ(queue.droppedLines(a), dropped);
    EXPECT_EQ(queue.droppedLines(b), 0u);
    queue.push(a, 1, "again\n");
    EXPECT_EQ(wakes.load(), 2);
    queue.take();
    // A drop that ends inside a line: the next bytes go on with it.
    for (int i = 0; i < 10; ++i)
        queue.push(a, 1, std::string("$GPGGA,1\n$GPGGA,") + char('0' + i));
    const auto cut = queue.take();
    EXPECT_TRUE(cut.front().afterDrop);
    EXPECT_TRUE(cut.front().beginsInsideLine);
}

} // namespace
