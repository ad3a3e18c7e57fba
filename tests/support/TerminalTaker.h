#pragma once

#include "tools/devsim/PseudoTerminal.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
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
            std::unique_ptr<PseudoTerminal> terminal;
            try {
                terminal = std::make_unique<PseudoTerminal>();
            } catch (const std::runtime_error&) {
                return;
            }
            if (terminal->devicePath() == wanted_)
                tookIt_ = true;
            if (tookIt_ || Number(terminal->devicePath()) < wanted)
                held_.push_back(std::move(terminal));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const std::string wanted_;
    std::vector<std::unique_ptr<PseudoTerminal>> held_;
    std::atomic<bool> stop_{false}, tookIt_{false};
    std::thread worker_;
};
