#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The device's end of a pseudo-terminal pair. The program opens the other end
// (`devicePath()`, or the symbolic link made at `linkPath()`) as if it were a serial port;
// what is written here arrives there, what the program writes can be read here.
//
// A device that is unplugged and plugged back must be reached through its link: the freed
// /dev/pts/N is soon another terminal's (numbers are shared by every process on the machine),
// and a program reopening it would read another test's device.
class PseudoTerminal {
public:
    // Creates the pair. With a link path, a symbolic link to the program's end is made there,
    // replacing an older link of that name. Throws std::runtime_error on failure.
    explicit PseudoTerminal(const std::string& linkPath = {});
    // Hangs up (removing the link).
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The program's end, /dev/pts/N.
    const std::string& devicePath() const { return devicePath_; }
    // The link, or the device path when no link was asked for.
    const std::string& linkPath() const { return linkPath_.empty() ? devicePath_ : linkPath_; }

    // Writes every byte, waiting up to `timeoutMs` in all while the program's side is full.
    // Returns false when not everything could be written.
    bool write(std::string_view bytes, int timeoutMs = 5000);
    // What the program has written: waits up to `timeoutMs` until at least `minimum` bytes
    // have arrived, then returns everything waiting.
    std::string read(size_t minimum = 0, int timeoutMs = 0);

    // The device is unplugged: its link goes, as a real device's node does, and the program's
    // next read fails with EIO.
    void hangUp();
    // A device appears again at the same link, on a new terminal (hung up first if it was not).
    // Throws std::runtime_error on failure.
    void plugBack();
    bool isOpen() const { return master_ >= 0; }
    int masterDescriptor() const { return master_; }

private:
    void open();

    int master_ = -1;
    bool linked_ = false; // the link at `linkPath_` is ours and points at `devicePath_`
    std::string devicePath_;
    std::string linkPath_;
};
