#include "platform/SerialReader.h"

#include "platform/SerialPort.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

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

bool SerialReader::readAll() {
    for (;;) {
        const auto result = SerialPort::read(*channel_, readBuffer_.data(), readBuffer_.size());
        switch (result.status) {
        case SerialPort::ReadStatus::Data:
            // A copy of the bytes read alone: the queue's bound counts what each arrival holds,
            // and a few bytes must not hold the whole read's room.
            queue_->push(source_, session_, std::string(readBuffer_.data(), result.size));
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
    using Steady = std::chrono::steady_clock;
    const int descriptor = channel_->descriptor();
    auto lastRead = Steady::now() - std::chrono::milliseconds(spacingMs_);
    bool deviceGone = descriptor < 0;
    if (deviceGone)
        queue_->pushGone(source_, session_, "port closed");
    while (!deviceGone && !stopping_.load()) {
        // Bytes that come within the spacing of the last read wait for its end, unless a
        // catch-up or the stop is asked for meanwhile.
        const auto sinceRead = Steady::now() - lastRead;
        const auto spacing = std::chrono::milliseconds(spacingMs_);
        const bool pacing = sinceRead < spacing;
        pollfd watched[2] = {{wakeDescriptor_, POLLIN, 0}, {descriptor, POLLIN, 0}};
        const int timeout =
            pacing ? int(std::chrono::duration_cast<std::chrono::milliseconds>(spacing - sinceRead)
                             .count()) +
                         1
                   : -1;
        const int ready = ::poll(watched, pacing ? 1 : 2, timeout);
        if (ready < 0 && errno != EINTR) {
            queue_->pushGone(source_, session_, "cannot wait for the port's bytes");
            break;
        }
        uint64_t asked = 0;
        if (watched[0].revents & POLLIN) {
            uint64_t count = 0;
            const ssize_t got = ::read(wakeDescriptor_, &count, sizeof count);
            (void)got;
            std::lock_guard lock(mutex_);
            asked = requested_;
        }
        if (stopping_.load())
            break;
        const bool deviceReady =
            !pacing && (watched[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        // At the spacing's end the next wait watches the device again, and returns at once when
        // something came meanwhile.
        if (asked != 0 || deviceReady) {
            lastRead = Steady::now();
            deviceGone = !readAll();
        }
        if (asked != 0) {
            std::lock_guard lock(mutex_);
            if (asked > done_)
                done_ = asked;
            caughtUp_.notify_all();
        }
    }
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    caughtUp_.notify_all();
}
