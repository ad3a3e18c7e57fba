#pragma once

#include "platform/SerialReader.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

// Holds every serial reader of the process at its next wake until released, as a stopped or
// suspended program would hold them: the devices go on sending, and their bytes wait in the
// kernel. Each reader is released by its source number, or all at once; all are released and
// the hook removed at the end of the scope at the latest.
class HeldReaders {
public:
    HeldReaders() {
        SerialReader::setWakeHookForTests([this](int source) {
            std::unique_lock lock(mutex_);
            if (allReleased_ || released_.count(source))
                return;
            held_.insert(source);
            changed_.notify_all();
            changed_.wait(lock, [&] { return allReleased_ || released_.count(source) > 0; });
        });
    }
    ~HeldReaders() {
        release();
        SerialReader::setWakeHookForTests(nullptr);
    }
    HeldReaders(const HeldReaders&) = delete;
    HeldReaders& operator=(const HeldReaders&) = delete;

    // Waits until `readers` readers are held (false after 20 s).
    bool holding(size_t readers = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return held_.size() >= readers; });
    }
    void release(int source) {
        std::lock_guard lock(mutex_);
        released_.insert(source);
        changed_.notify_all();
    }
    void release() {
        std::lock_guard lock(mutex_);
        allReleased_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> held_;
    std::set<int> released_;
    bool allReleased_ = false;
};
