#include "platform/SerialReader.h"

#include "platform/SerialPort.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

namespace {

// Milliseconds of the boot-time clock, which goes on while the computer is suspended: a reader
// that slept through a suspend was held as long as one that was stopped.
uint64_t BootMilliseconds() {
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

std::mutex wakeHookMutex;
std::shared_ptr<const std::function<void(int)>> wakeHook; // under wakeHookMutex
std::atomic<bool> wakeHookSet{false};

void RunWakeHook(int source) {
    if (!wakeHookSet.load(std::memory_order_relaxed))
        return;
    std::shared_ptr<const std::function<void(int)>> hook;
    {
        std::lock_guard lock(wakeHookMutex);
        hook = wakeHook;
    }
    if (hook && *hook)
        (*hook)(source);
}

} // namespace

void SerialReader::setWakeHookForTests(std::function<void(int source)> hook) {
    std::lock_guard lock(wakeHookMutex);
    wakeHookSet = static_cast<bool>(hook);
    wakeHook = hook ? std::make_shared<const std::function<void(int)>>(std::move(hook)) : nullptr;
}

SerialReader::SerialReader(std::shared_ptr<SerialChannel> channel,
                           std::shared_ptr<SerialArrivalQueue> queue, int source, uint64_t session,
                           int spacingMs)
    : channel_(std::move(channel)), queue_(std::move(queue)), source_(source), session_(session),
      spacingMs_(spacingMs < 0 ? 0 : spacingMs), readBuffer_(ReadCapacity) {
    wakeDescriptor_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeDescriptor_ < 0 || !channel_ || !queue_) {
        ended_ = true;
        return;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        ended_ = true;
    }
}

SerialReader::~SerialReader() {
    stop();
    if (wakeDescriptor_ >= 0)
        ::close(wakeDescriptor_);
}

void SerialReader::wake() {
    const uint64_t one = 1;
    if (wakeDescriptor_ >= 0) {
        const ssize_t written = ::write(wakeDescriptor_, &one, sizeof one);
        (void)written; // a counter already at its top wakes the thread all the same
    }
}

void SerialReader::stop() {
    stopping_ = true;
    wake();
    if (thread_.joinable())
        thread_.join();
    ended_ = true;
    caughtUp_.notify_all();
}

bool SerialReader::catchUp(int timeoutMs) {
    if (ended_.load())
        return false;
    std::unique_lock lock(mutex_);
    const uint64_t ticket = ++requested_;
    wake();
    return caughtUp_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return done_ >= ticket || ended_.load();
    }) && done_ >= ticket;
}

bool SerialReader::readAll(uint64_t heldMs) {
    for (;;) {
        const auto result = SerialPort::read(*channel_, readBuffer_.data(), readBuffer_.size());
        switch (result.status) {
        case SerialPort::ReadStatus::Data:
            // A copy of the bytes read alone: the queue's bound counts what each arrival holds,
            // and a few bytes must not hold the whole read's room.
            queue_->push(source_, session_, std::string(readBuffer_.data(), result.size), heldMs);
            if (result.size < ReadCapacity)
                return true;
            break; // a full read: more may wait
        case SerialPort::ReadStatus::Empty:
            return true;
        case SerialPort::ReadStatus::Failed:
            // The next read may succeed; the spacing keeps a lasting fault from spinning.
            return true;
        case SerialPort::ReadStatus::Vanished:
            queue_->pushGone(source_, session_, result.error);
            return false;
        }
    }
}

void SerialReader::run() {
    // Nothing leaves the thread: a reader that fails is a device gone, which the port's owner
    // opens again as after a hang-up.
    bool failed = true;
    const char* failure = "unknown error";
    std::string why; // copied out of the exception before it is gone
    try {
        loop();
        failed = false;
    } catch (const std::exception& error) {
        try {
            why = error.what();
            failure = why.c_str();
        } catch (...) {
        }
    } catch (...) {
    }
    if (failed) {
        try {
            queue_->pushGone(source_, session_, std::string("its reader failed: ") + failure);
        } catch (...) {
            // No room even for that: the watchdog finds the port silent.
        }
    }
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    caughtUp_.notify_all();
}

void SerialReader::loop() {
    using Steady = std::chrono::steady_clock;
    const int descriptor = channel_->descriptor();
    const auto spacing = std::chrono::milliseconds(spacingMs_);
    auto lastRead = Steady::now() - spacing;
    uint64_t lastWake = BootMilliseconds();
    bool deviceGone = descriptor < 0;
    if (deviceGone)
        queue_->pushGone(source_, session_, "port closed");
    while (!deviceGone && !stopping_.load()) {
        // Bytes that come within the spacing of the last read wait for its end, unless a
        // catch-up or the stop is asked for meanwhile.
        const auto sinceRead = Steady::now() - lastRead;
        const bool pacing = sinceRead < spacing;
        pollfd watched[2] = {{wakeDescriptor_, POLLIN, 0}, {descriptor, POLLIN, 0}};
        const int timeout =
            pacing ? int(std::chrono::duration_cast<std::chrono::milliseconds>(spacing - sinceRead)
                             .count()) +
                         1
                   : LongestWaitMs;
        const int ready = ::poll(watched, pacing ? 1 : 2, timeout);
        const int pollError = errno;
        RunWakeHook(source_);
        const uint64_t wokeAt = BootMilliseconds();
        const uint64_t sinceWake = wokeAt > lastWake ? wokeAt - lastWake : 0;
        lastWake = wokeAt;
        // Not run for a while: whatever the device holds now waited meanwhile, and is read at
        // once, whatever the poll said before the hold.
        const uint64_t heldMs = sinceWake > uint64_t(HeldAfterMs) ? sinceWake : 0;
        if (ready < 0 && pollError != EINTR) {
            queue_->pushGone(source_, session_, "cannot wait for the port's bytes");
            break;
        }
        uint64_t asked = 0;
        if (ready > 0 && (watched[0].revents & POLLIN)) {
            uint64_t count = 0;
            const ssize_t got = ::read(wakeDescriptor_, &count, sizeof count);
            (void)got;
            std::lock_guard lock(mutex_);
            asked = requested_;
        }
        if (stopping_.load())
            break;
        const bool deviceReady =
            ready > 0 && !pacing &&
            (watched[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        // At the spacing's end the next wait watches the device again, and returns at once when
        // something came meanwhile.
        if (asked != 0 || deviceReady || heldMs > 0) {
            lastRead = Steady::now();
            deviceGone = !readAll(heldMs);
        }
        if (asked != 0) {
            std::lock_guard lock(mutex_);
            if (asked > done_)
                done_ = asked;
            caughtUp_.notify_all();
        }
    }
}
