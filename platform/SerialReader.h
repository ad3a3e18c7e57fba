#pragma once

#include "platform/SerialArrivalQueue.h"
#include "platform/SerialChannel.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Reads one open serial port on a thread of its own, so that a busy user-interface thread never
// leaves the device's bytes waiting in the kernel, whose queue is small and drops when full. The
// bytes go, as they come and stamped on arrival, into the queue shared by every port.
//
// Reads are spaced at least `spacingMs` apart: bytes that trickle in are taken a few at a time,
// not one wake-up per byte. The device going away (hang-up, a read error, the device node gone)
// is queued as such and ends the reader, and so does a failure of the reader itself (an
// exception in its loop, a failed allocation): nothing leaves its thread.
//
// While its port is open the reader wakes at least every `LongestWaitMs`, with or without bytes.
// A wake that comes more than `HeldAfterMs` after the one before means the reader was not run
// meanwhile (the program stopped, the computer suspended or starved): what it reads then waited
// in the device's queue, and is queued with how long the reader was held. The time between wakes
// is read from the system's boot-time clock, which goes on while the computer sleeps.
//
// The port's owner stops the reader before it closes the channel: the reader is the only thread
// that reads the descriptor, and it must not outlive it.
class SerialReader {
public:
    static constexpr size_t ReadCapacity = 64 * 1024;
    static constexpr int LongestWaitMs = 100;
    static constexpr int HeldAfterMs = 1000;

    // For tests: called by every reader at each wake, on its thread, with its source number,
    // before it reads. A hook that blocks holds the reader as a held program would; one that
    // throws makes it fail. Null (the default) calls nothing.
    static void setWakeHookForTests(std::function<void(int source)> hook);

    SerialReader(std::shared_ptr<SerialChannel> channel, std::shared_ptr<SerialArrivalQueue> queue,
                 int source, uint64_t session, int spacingMs);
    // Stops the thread.
    ~SerialReader();
    SerialReader(const SerialReader&) = delete;
    SerialReader& operator=(const SerialReader&) = delete;

    // Whether the thread and its wake-up could be made; false when the system refused them.
    bool started() const { return thread_.joinable(); }
    // Reads what the device holds now into the queue, and returns once it has (or the reader
    // has ended, or `timeoutMs` has passed).
    bool catchUp(int timeoutMs = 2000);
    // Wakes the thread from its wait and joins it. Promptly: a wait is never longer than the
    // wake-up it listens to.
    void stop();
    // The reader has ended (stopped, or its device went away).
    bool ended() const { return ended_.load(); }

private:
    void run();
    void loop();
    void wake();
    // Reads until the device holds nothing more, each read queued with `heldMs`; false once the
    // device is gone.
    bool readAll(uint64_t heldMs);

    std::shared_ptr<SerialChannel> channel_;
    std::shared_ptr<SerialArrivalQueue> queue_;
    int source_;
    uint64_t session_;
    int spacingMs_;
    std::vector<char> readBuffer_; // the room of one read, used by every read
    int wakeDescriptor_ = -1;      // an eventfd: the thread's poll wakes on it
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
    std::mutex mutex_;
    std::condition_variable caughtUp_;
    uint64_t requested_ = 0; // catch-ups asked (under mutex_)
    uint64_t done_ = 0;      // catch-ups done (under mutex_)
    std::thread thread_;
};
