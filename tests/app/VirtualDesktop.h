#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <signal.h>
#include <unistd.h>

// A virtual X server with a window manager and what runs under it (xvfb-run and the processes
// it starts: the X server, the window manager, the program or the test's own process), in a
// process group of its own. Whatever is still running of it when this goes is ended with it, the
// case passed or failed: a case cut short by a failed check or a timeout leaves nothing behind.
class VirtualDesktop {
public:
    VirtualDesktop() {
        process_.setChildProcessModifier([] { ::setsid(); });
    }
    ~VirtualDesktop() {
        if (group_ <= 0)
            return;
        if (!running(group_).isEmpty()) {
            ::kill(-group_, SIGTERM);
            // A window manager a test held up goes on to take its end.
            ::kill(-group_, SIGCONT);
            process_.waitForFinished(5000);
            // The script's and xvfb-run's own ends take their processes down in turn.
            for (int look = 0; look < 100 && !running(group_).isEmpty(); ++look)
                QThread::msleep(50);
        }
        ::kill(-group_, SIGKILL);
        process_.waitForFinished(5000);
    }
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    QProcess& process() { return process_; }
    pid_t group() const { return group_; }

    // Starts xvfb-run with `arguments`, once.
    void start(const QStringList& arguments) {
        process_.start(QStringLiteral("xvfb-run"), arguments);
        if (process_.waitForStarted())
            group_ = pid_t(process_.processId());
    }

    // The names of the processes of the process group `group` that still run (a process ended
    // and not yet reaped runs nothing), from /proc.
    static QStringList running(pid_t group) {
        QStringList names;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromLatin1(stat.readAll());
            // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
            const qsizetype nameStart = text.indexOf('(');
            const qsizetype nameEnd = text.lastIndexOf(')');
            if (nameStart < 0 || nameEnd < nameStart)
                continue;
            const QStringList after = text.mid(nameEnd + 2).split(' ');
            if (after.size() < 3 || after[2].toInt() != group || after[0] == QStringLiteral("Z"))
                continue;
            names << text.mid(nameStart + 1, nameEnd - nameStart - 1);
        }
        return names;
    }

private:
    QProcess process_;
    pid_t group_ = 0;
};
