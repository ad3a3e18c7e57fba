#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Takes new pseudo-terminals, as the other programs on the machine do, until it holds the one
// at `devicePath` (a number freed by an unplug, or about to be); holds it until destroyed. A
// program that reopened that path would find the taker's terminal there, not the device.
class TerminalTaker {
public:
    explicit TerminalTaker(std::string devicePath)
        : wanted_(std::move(devicePath)), worker_([this] { take(); }) {}
    ~TerminalTaker() {
        stop_ = true;
        worker_.join();
        for (const int descriptor : held_)
            ::close(descriptor);
    }
    TerminalTaker(const TerminalTaker&) = delete;
    TerminalTaker& operator=(const TerminalTaker&) = delete;

    bool tookIt() const { return tookIt_; }

private:
    static long Number(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? -1 : std::strtol(path.c_str() + slash + 1, nullptr, 10);
    }

    void take() {
        const long wanted = Number(wanted_);
        // Terminals numbered below the wanted one are held too, so that the next one made gets
        // the wanted number once it is free; the machine has no more than a few hundred.
        while (!stop_ && !tookIt_ && held_.size() < 512) {
            const int descriptor = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (descriptor < 0)
                break;
            char name[128] = {};
            if (::grantpt(descriptor) != 0 || ::unlockpt(descriptor) != 0 ||
                ::ptsname_r(descriptor, name, sizeof name) != 0) {
                ::close(descriptor);
                break;
            }
            if (wanted_ == name) {
                held_.push_back(descriptor);
                tookIt_ = true;
            } else if (Number(name) < wanted) {
                held_.push_back(descriptor);
            } else {
                ::close(descriptor);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    const std::string wanted_;
    std::vector<int> held_;
    std::atomic<bool> stop_{false}, tookIt_{false};
    std::thread worker_;
};
