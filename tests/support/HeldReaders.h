#pragma once

#include "platform/SerialReader.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds every serial reader of the process at its next wake until released, as a stopped or
// suspended program would hold them: the devices go on sending, and their bytes wait in the
// kernel. Released and removed at the end of the scope at the latest.
class HeldReaders {
public:
    HeldReaders() {
        SerialReader::setWakeHookForTests([this] {
            std::unique_lock lock(mutex_);
            ++holding_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
    }
    ~HeldReaders() {
        release();
        SerialReader::setWakeHookForTests(nullptr);
    }
    HeldReaders(const HeldReaders&) = delete;
    HeldReaders& operator=(const HeldReaders&) = delete;

    // Waits until `readers` readers are held (false after 20 s).
    bool holding(int readers = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return holding_ >= readers; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holding_ = 0;
    bool released_ = false;
};
