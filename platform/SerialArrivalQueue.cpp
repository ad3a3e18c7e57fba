#include "platform/SerialArrivalQueue.h"

#include <algorithm>
#include <utility>

SerialArrivalQueue::SerialArrivalQueue(size_t limit) : limit_(limit) {}

int SerialArrivalQueue::addSource() {
    std::lock_guard lock(mutex_);
    sources_.emplace_back();
    return static_cast<int>(sources_.size() - 1);
}

void SerialArrivalQueue::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
    wakePending_ = false;
}

size_t SerialArrivalQueue::weight(const SerialArrival& arrival) {
    return sizeof(SerialArrival) + arrival.bytes.capacity() + arrival.error.capacity();
}

void SerialArrivalQueue::push(int source, uint64_t session, std::string bytes, uint64_t heldMs) {
    SerialArrival arrival;
    arrival.source = source;
    arrival.session = session;
    arrival.bytes = std::move(bytes);
    arrival.heldMs = heldMs;
    append(std::move(arrival));
}

void SerialArrivalQueue::pushGone(int source, uint64_t session, std::string error) {
    SerialArrival arrival;
    arrival.source = source;
    arrival.session = session;
    arrival.gone = true;
    arrival.error = std::move(error);
    append(std::move(arrival));
}

void SerialArrivalQueue::append(SerialArrival arrival) {
    std::lock_guard lock(mutex_);
    if (arrival.source < 0 || size_t(arrival.source) >= sources_.size())
        return;
    arrival.stamp = Clock::stamp();
    SourceCounts& pushed = sources_[size_t(arrival.source)];
    arrival.sequence = pushed.nextSequence++;
    pushed.pushedBytes += arrival.bytes.size();
    arrival.afterDrop = std::exchange(pushed.dropPending, false);
    arrival.beginsInsideLine = std::exchange(pushed.pendingInsideLine, false);
    held_ += weight(arrival);
    waiting_.push_back(std::move(arrival));
    // The oldest go first; the newest always stays, so a device that is back is heard, and so
    // does the loss of a device (a few bytes), or its port would never be opened again.
    auto oldest = waiting_.begin();
    while (held_ > limit_) {
        while (oldest != waiting_.end() && oldest->gone)
            ++oldest;
        if (oldest == waiting_.end() || std::next(oldest) == waiting_.end())
            break;
        // Every line the bytes touch is lost, each counted once: one per line feed, and one
        // for the line they end inside, unless they only go on with the line the source's
        // dropped bytes just before them ended inside (already counted there).
        SourceCounts& counts = sources_[size_t(oldest->source)];
        const bool endedInsideLine = !oldest->bytes.empty() && oldest->bytes.back() != '\n';
        const bool goesOnWithCounted =
            counts.lastDroppedInsideLine && counts.lastDroppedSequence + 1 == oldest->sequence;
        uint64_t lines = uint64_t(std::count(oldest->bytes.begin(), oldest->bytes.end(), '\n'));
        if (endedInsideLine)
            ++lines;
        if (goesOnWithCounted && lines > 0)
            --lines;
        counts.lastDroppedSequence = oldest->sequence;
        counts.lastDroppedInsideLine = endedInsideLine;
        counts.droppedUntold += lines;
        counts.droppedTotal += lines;
        held_ -= weight(*oldest);
        const int source = oldest->source;
        oldest = waiting_.erase(oldest);
        // The source's next bytes no longer follow on from what came before them.
        auto next = std::find_if(oldest, waiting_.end(),
                                 [source](const SerialArrival& a) { return a.source == source; });
        if (next != waiting_.end()) {
            next->afterDrop = true;
            next->beginsInsideLine = endedInsideLine;
        } else {
            counts.dropPending = true;
            counts.pendingInsideLine = endedInsideLine;
        }
    }
    if (!wakePending_ && wake_) {
        wakePending_ = true;
        wake_();
    }
}

std::deque<SerialArrival> SerialArrivalQueue::take() {
    std::lock_guard lock(mutex_);
    std::deque<SerialArrival> taken;
    taken.swap(waiting_);
    held_ = 0;
    wakePending_ = false;
    return taken;
}

bool SerialArrivalQueue::empty() const {
    std::lock_guard lock(mutex_);
    return waiting_.empty();
}

uint64_t SerialArrivalQueue::takeDroppedLines(int source) {
    std::lock_guard lock(mutex_);
    if (source < 0 || size_t(source) >= sources_.size())
        return 0;
    return std::exchange(sources_[size_t(source)].droppedUntold, 0);
}

uint64_t SerialArrivalQueue::droppedLines(int source) const {
    std::lock_guard lock(mutex_);
    if (source < 0 || size_t(source) >= sources_.size())
        return 0;
    return sources_[size_t(source)].droppedTotal;
}

uint64_t SerialArrivalQueue::pushedBytes(int source) const {
    std::lock_guard lock(mutex_);
    if (source < 0 || size_t(source) >= sources_.size())
        return 0;
    return sources_[size_t(source)].pushedBytes;
}
