#pragma once

#include "tests/support/TestEnvironment.h"

#include <QFileInfo>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Writes to the settings file fail while this lives: a read-only folder for a normal user;
// for root, whom permissions do not stop, a file size limit of nothing (then no file of the
// process grows: the logs' rows wait in memory as on a full disk).
class UnwritableSettings {
public:
    UnwritableSettings() {
        folder_ = QFileInfo(TestEnvironment::settingsFile()).absolutePath().toStdString();
        if (::geteuid() != 0) {
            ::chmod(folder_.c_str(), 0555);
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~UnwritableSettings() {
        if (::geteuid() != 0) {
            ::chmod(folder_.c_str(), 0755);
            return;
        }
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    std::string folder_;
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
