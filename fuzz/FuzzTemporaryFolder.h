#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder of the target's own, for the files it hands to a reader that takes a path or
// that the program writes (whole files, fsynced): in memory (/dev/shm) where the machine has
// it, so that no input waits for a disk, else under TMPDIR (else /tmp). Made once per run,
// without a trailing slash, and removed with what it holds when the run ends (a finding aborts
// and leaves it to look at).
inline std::string MakeFuzzFolder(const char* name) {
    static std::vector<std::string> made;
    const char* base = std::getenv("TMPDIR");
    std::string root = base && *base ? base : "/tmp";
    if (::access("/dev/shm", W_OK | X_OK) == 0)
        root = "/dev/shm";
    std::string pattern = root + "/" + name + "_XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    if (made.empty())
        std::atexit([] {
            for (const std::string& folder : made) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        });
    made.push_back(pattern);
    return pattern;
}
