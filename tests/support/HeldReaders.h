#pragma once

#include "platform/SerialReader.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

// Holds every serial reader of the process at its next wake until released, as a stopped or
// suspended program would hold them: the devices go on sending, and their bytes wait in the
// kernel. Each reader is released by its source number, or all at once; all are released and
// the hook removed at the end of the scope at the latest.
class HeldReaders {
public:
    HeldReaders() : state_(std::make_shared<State>()) {
        // The state goes with the hook: a reader still on its way out of it when this ends
        // finds it whole.
        SerialReader::setWakeHookForTests([state = state_](int source) {
            std::unique_lock lock(state->mutex);
            if (state->allReleased || state->released.count(source))
                return;
            state->held.insert(source);
            state->changed.notify_all();
            state->changed.wait(
                lock, [&] { return state->allReleased || state->released.count(source) > 0; });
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
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::seconds(20),
                                        [&] { return state_->held.size() >= readers; });
    }
    void release(int source) {
        std::lock_guard lock(state_->mutex);
        state_->released.insert(source);
        state_->changed.notify_all();
    }
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->allReleased = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<int> held;
        std::set<int> released;
        bool allReleased = false;
    };
    std::shared_ptr<State> state_;
};
