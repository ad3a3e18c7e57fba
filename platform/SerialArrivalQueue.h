#pragma once

#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// What a serial reader took from its device at one read, stamped when it was read.
struct SerialArrival {
    int source = 0;        // the reader's source number (SerialArrivalQueue::addSource)
    uint64_t session = 0;  // the open of the port the bytes belong to
    uint64_t sequence = 0; // per source, one up from the one before: a gap is a drop
    ClockStamp stamp;      // when the bytes were read
    std::string bytes;
    // Bytes of the source before these were dropped: a line begun before the drop is not whole.
    bool afterDrop = false;
    // ... and the dropped bytes ended inside a line, which these bytes go on with.
    bool beginsInsideLine = false;
    bool gone = false; // the device went away (no bytes); `error` says why
    std::string error;
    // The reader had not run for this long (ms) when it read these bytes: they waited in the
    // device's queue while the program was held (stopped, suspended or starved). 0: on time.
    uint64_t heldMs = 0;
};

// The bytes of every open serial port in the order they arrived, from the readers' threads to
// the user-interface thread, which handles them when it is free. A busy window delays them,
// never drops or reorders them, up to a bound well above ten minutes of two devices at full
// rate; past it the oldest are dropped, and the lines they touched are counted for their source:
// the lines handed on and the lines counted add up to the lines the device sent.
//
// Stamps are taken under the queue's lock, so the queue is in arrival order across sources.
class SerialArrivalQueue {
public:
    // Bytes held at most, each arrival counted with its bookkeeping: two ports at 115200 baud
    // deliver about 14 MB in ten minutes.
    static constexpr size_t DefaultLimit = 64u << 20;

    explicit SerialArrivalQueue(size_t limit = DefaultLimit);

    // A number for a new source, for its arrivals and its drop counts.
    int addSource();

    // Called on the pushing thread when the queue gains something while no wake is pending;
    // the taker's take() makes the next push wake again. Null stops the wakes.
    void setWake(std::function<void()> wake);

    // Stamps and appends the bytes a reader took (or the loss of its device).
    void push(int source, uint64_t session, std::string bytes, uint64_t heldMs = 0);
    void pushGone(int source, uint64_t session, std::string error);

    // Everything waiting, oldest first; the next push wakes again.
    std::deque<SerialArrival> take();
    bool empty() const;

    // Lines dropped for the source since the last call (and in all).
    uint64_t takeDroppedLines(int source);
    uint64_t droppedLines(int source) const;
    // Bytes the source has pushed in all.
    uint64_t pushedBytes(int source) const;

private:
    void append(SerialArrival arrival);
    static size_t weight(const SerialArrival& arrival);

    mutable std::mutex mutex_;
    std::deque<SerialArrival> waiting_;
    size_t held_ = 0;
    size_t limit_;
    std::function<void()> wake_;
    bool wakePending_ = false;
    struct SourceCounts {
        uint64_t nextSequence = 0;
        uint64_t droppedUntold = 0;
        uint64_t droppedTotal = 0;
        uint64_t pushedBytes = 0;
        bool dropPending = false; // the source's next arrival follows a drop
        bool pendingInsideLine = false;
        // The source's last dropped arrival, and whether it ended inside a line: when the next
        // one is dropped too, its first bytes go on with a line already counted.
        uint64_t lastDroppedSequence = UINT64_MAX;
        bool lastDroppedInsideLine = false;
    };
    std::vector<SourceCounts> sources_;
};
