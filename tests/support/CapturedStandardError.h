#pragma once

#include "platform/FileIO.h"

#include <QTemporaryFile>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

// Standard error written to a file while the scope lives.
class CapturedStandardError {
public:
    CapturedStandardError() {
        file_.open();
        std::cerr.flush();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    ~CapturedStandardError() { restore(); }
    // What was written, standard error given back first.
    std::string text() {
        restore();
        return ReadWholeFile(file_.fileName().toStdString()).value_or("");
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};
