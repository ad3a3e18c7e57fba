#include "platform/DurableLogWriter.h"

#include "platform/NumberText.h"

#include "platform/Clock.h"
#include "platform/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long the flusher gathers rows before it syncs them: well inside the one-second bound.
constexpr auto kFlushDelay = std::chrono::milliseconds(400);

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string AlternatePath(const std::string& path, int n) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    return stem + "_" + std::to_string(n) + extension;
}

// "<name>_1" to "<name>_99".
constexpr int kAlternates = 99;

// A full disk or quota: no file on it takes a row, whichever name it has.
bool OutOfSpace(int error) {
    return error == ENOSPC || error == EDQUOT;
}

} // namespace

bool MakeFolders(const std::string& path, std::string* made) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const std::string parent = FolderOf(folder);
    if (parent != folder && parent != "/" && parent != "." && !MakeFolders(parent, made))
        return false;
    if (::mkdir(folder.c_str(), 0755) == 0) {
        if (made && made->empty())
            *made = folder;
        return true;
    }
    return errno == EEXIST;
}

DurableLogWriter::DurableLogWriter(Reporter reporter) : reporter_(std::move(reporter)) {
    flusher_ = std::thread([this] { flusherLoop(); });
}

DurableLogWriter::~DurableLogWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    flusher_.join();
    syncNow();
}

int DurableLogWriter::addLog(const std::string& path, const std::string& header, bool alternates,
                             const std::string& label, LogOptions options) {
    for (size_t i = 0; i < logs_.size(); ++i) {
        Log& kept = logs_[i];
        if (kept.path != path)
            continue;
        kept.header = header;
        kept.alternates = alternates;
        kept.label = label;
        kept.options = options;
        return int(i);
    }
    Log log;
    log.path = path;
    log.header = header;
    log.alternates = alternates;
    log.label = label;
    log.options = options;
    logs_.push_back(std::move(log));
    return int(logs_.size()) - 1;
}

void DurableLogWriter::report(const std::string& text) {
    if (reporter_)
        reporter_(text);
}

int DurableLogWriter::openForAppend(const std::string& path, bool makesFolder, bool& created,
                                    int& error) {
    created = false;
    // O_NONBLOCK: a FIFO put in the log's place must not hang the handler.
    const int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        // Made here alone, so that a file made for rows that then did not fit is known to be
        // ours and can be taken away again.
        fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
        if (fd < 0 && errno == ENOENT && makesFolder) {
            std::string made;
            if (!MakeFolders(FolderOf(path), &made) && OutOfSpace(errno)) {
                error = errno;
                return -1;
            }
            if (!made.empty() && folderMade_)
                folderMade_(made);
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
        }
        if (fd >= 0)
            created = true;
        else if (errno == EEXIST)
            fd = ::open(path.c_str(), flags | O_CREAT, 0644);
    }
    if (fd < 0)
        error = errno;
    return fd;
}

bool DurableLogWriter::writeToPath(Log& log, const std::string& path, std::string_view data,
                                   std::span<const size_t> rowEnds, size_t& wholeBytes,
                                   std::string& reason, int& error) {
    wholeBytes = 0;
    error = 0;
    bool created = false;
    const int fd = openForAppend(path, log.options.makesFolder, created, error);
    if (fd < 0) {
        reason = SystemErrorText(error);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        reason = SystemErrorText(error);
        ::close(fd);
        return false;
    }
    // A file as this log's last whole write left it ends with that write's line end: only a
    // file changed since (by another program, a power cut, a cut that failed) is read back.
    const Log::LeftFile& left = log.left;
    const bool asLeft = S_ISREG(st.st_mode) && left.path == path && left.size == st.st_size &&
                        left.device == st.st_dev && left.inode == st.st_ino &&
                        left.modified.tv_sec == st.st_mtim.tv_sec &&
                        left.modified.tv_nsec == st.st_mtim.tv_nsec;
    log.left.path.clear();
    std::string prefix;
    bool made = false;
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        prefix = log.header;
        made = true;
    } else if (log.options.endsTornLine && S_ISREG(st.st_mode) && st.st_size > 0 && !asLeft) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
            prefix = "\r\n";
    }
    const size_t prefixBytes = prefix.size();
    // The rows go out as they are unless a header or line end goes before them.
    std::string joined;
    std::string_view out = data;
    if (prefixBytes > 0) {
        joined = std::move(prefix);
        joined += data;
        out = joined;
    }
    size_t sent = 0;
    while (sent < out.size()) {
        const ssize_t n = writeCall_ ? writeCall_(fd, out.data() + sent, out.size() - sent)
                                     : ::write(fd, out.data() + sent, out.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            reason = n < 0 ? SystemErrorText(errno) : "nothing written";
            break;
        }
        sent += size_t(n);
    }
    // A file is made only to take rows: one that took none is not left behind, whatever
    // cutting it back returned (a torn header would otherwise head the rows that follow).
    bool tookNoRow = created && sent == 0;
    if (sent < out.size()) {
        // The rows that went out whole stay (a disk that frees part of its room takes what
        // fits); the file is cut back to the end of the last of them, so that the rest can go
        // again, here or to an alternate, without any row reaching the logs torn or twice.
        // Without a whole row the header or line end written before it goes too. Where the
        // file cannot be cut, the torn line gets its line end before the next row.
        const size_t dataSent = sent > prefixBytes ? sent - prefixBytes : 0;
        for (const size_t end : rowEnds)
            if (end <= dataSent)
                wholeBytes = end;
        if (created && wholeBytes == 0)
            tookNoRow = true;
        if (sent > 0 && S_ISREG(st.st_mode) && !tookNoRow) {
            const off_t keep = st.st_size + off_t(wholeBytes > 0 ? prefixBytes + wholeBytes : 0);
            const int cut = cutCall_ ? cutCall_(fd, keep) : ::ftruncate(fd, keep);
            if (cut != 0 && !log.cutFailureTold) {
                log.cutFailureTold = true;
                report(log.label + " " + path + ": a row cut short by the disk cannot be taken " +
                       "back (" + SystemErrorText(errno) +
                       "); its part stays in the file as a line of its own, and the row is " +
                       "written whole after it");
            }
        }
    }
    if (sent == out.size() || wholeBytes > 0) {
        log.activePath = path;
        markDirty(path, made ? FolderOf(path) : std::string());
    }
    // Only a whole write leaves the file known; after a cut (which may have failed) it is read
    // back before the next row.
    struct stat after {};
    if (sent == out.size() && S_ISREG(st.st_mode) && ::fstat(fd, &after) == 0) {
        log.left.path = path;
        log.left.device = after.st_dev;
        log.left.inode = after.st_ino;
        log.left.size = after.st_size;
        log.left.modified = after.st_mtim;
    }
    ::close(fd);
    if (tookNoRow)
        ::unlink(path.c_str());
    return sent == out.size();
}

bool DurableLogWriter::writeRows(Log& log, std::string_view data, std::span<const size_t> rowEnds,
                                 size_t& writtenBytes, std::string& reason, int& firstError) {
    writtenBytes = 0;
    firstError = 0;
    std::string firstReason;
    // The row ends past a partial write, moved to the rest of the data: made only then.
    std::vector<size_t> restEnds;
    // The names are made one by one: a row that its file takes needs no alternate's name.
    const int attempts = log.alternates ? 2 + kAlternates : 2;
    std::string alternate;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // The log's own names are tried as they stand (the file a row finds becomes the active
        // one, the same name again); only an alternate's name is made.
        const std::string* const candidate = Candidate(log, attempt, alternate);
        if (!candidate)
            continue;
        const std::string& path = *candidate;
        std::string why;
        size_t whole = 0;
        int error = 0;
        if (writeToPath(log, path, data, rowEnds, whole, why, error)) {
            writtenBytes += data.size();
            return true;
        }
        // Rows that went out whole are not offered to the next file.
        if (whole > 0) {
            writtenBytes += whole;
            data.remove_prefix(whole);
            std::vector<size_t> ends;
            for (const size_t end : rowEnds)
                if (end > whole)
                    ends.push_back(end - whole);
            restEnds = std::move(ends);
            rowEnds = restEnds;
        }
        if (firstReason.empty()) {
            firstReason = why;
            firstError = error;
        }
        // A full disk takes no row under any name: the rows wait for this file.
        if (OutOfSpace(error)) {
            firstError = error;
            reason = why;
            return false;
        }
    }
    reason = firstReason;
    return false;
}

const std::string* DurableLogWriter::Candidate(const Log& log, int attempt,
                                               std::string& alternate) {
    if (attempt == 0)
        return log.activePath.empty() ? nullptr : &log.activePath;
    if (attempt == 1)
        return log.activePath != log.path ? &log.path : nullptr;
    alternate = AlternatePath(log.path, attempt - 1);
    return alternate != log.activePath ? &alternate : nullptr;
}

void DurableLogWriter::queue(Log& log, const std::string& row) {
    if (log.pending.size() >= kMaxPendingRows) {
        log.pending.pop_front();
        ++log.lostInSpell;
        ++log.lostTotal;
        if (!log.lossReported) {
            log.lossReported = true;
            report(log.label + ": memory for waiting rows is full; the oldest rows are lost");
        }
    }
    log.pending.push_back(row);
}

void DurableLogWriter::flushPending(Log& log, bool force) {
    if (log.pending.empty())
        return;
    const uint64_t now = Clock::tickCount();
    if (!force && log.tried && now - log.lastTryTick < kRetryIntervalMs)
        return;
    log.tried = true;
    log.lastTryTick = now;
    std::string data;
    std::vector<size_t> rowEnds;
    rowEnds.reserve(log.pending.size());
    for (const std::string& row : log.pending) {
        data += row;
        rowEnds.push_back(data.size());
    }
    std::string reason;
    size_t writtenBytes = 0;
    int error = 0;
    const bool complete = writeRows(log, data, rowEnds, writtenBytes, reason, error);
    size_t count = 0;
    for (size_t taken = 0;
         !log.pending.empty() && taken + log.pending.front().size() <= writtenBytes; ++count) {
        taken += log.pending.front().size();
        log.pending.pop_front();
    }
    log.written += count;
    log.writtenInSpell += count;
    if (!complete) {
        log.lastFailure = reason;
        return;
    }
    if (log.inSpell) {
        std::string text = log.label + " written again to " + log.activePath + ": " +
                           CountedText(log.writtenInSpell, "row", "rows") +
                           " that waited in memory " + (log.writtenInSpell == 1 ? "was" : "were") +
                           " written";
        if (log.lostInSpell > 0)
            text += ", " + CountedText(log.lostInSpell, "row was", "rows were") + " lost";
        report(text);
    }
    log.inSpell = false;
    log.writtenInSpell = 0;
    log.lostInSpell = 0;
    log.lossReported = false;
}

bool DurableLogWriter::append(int index, const std::string& row) {
    if (index < 0 || size_t(index) >= logs_.size())
        return false;
    Log& log = logs_[size_t(index)];
    if (!log.pending.empty()) {
        flushPending(log, false);
        if (!log.pending.empty()) {
            queue(log, row);
            return false;
        }
    }
    std::string reason;
    size_t writtenBytes = 0;
    int error = 0;
    const size_t rowEnd = row.size();
    if (writeRows(log, row, {&rowEnd, 1}, writtenBytes, reason, error)) {
        ++log.written;
        return true;
    }
    log.lastFailure = reason;
    if (log.options.waitsOnlyForRoom && !OutOfSpace(error) && error != EROFS)
        return false;
    queue(log, row);
    log.tried = true;
    log.lastTryTick = Clock::tickCount();
    if (!log.inSpell) {
        log.inSpell = true;
        report(log.label + " " + log.path + " cannot be written (" + reason +
               "): rows wait in memory and are written once the file can be written");
    }
    return false;
}

void DurableLogWriter::retryPending(bool force) {
    for (Log& log : logs_)
        flushPending(log, force);
}

size_t DurableLogWriter::pendingRows(int log) const {
    return logs_.at(size_t(log)).pending.size();
}

size_t DurableLogWriter::pendingRows() const {
    size_t rows = 0;
    for (const Log& log : logs_)
        rows += log.pending.size();
    return rows;
}

std::vector<DurableLogWriter::Waiting> DurableLogWriter::waiting() const {
    std::vector<Waiting> logs;
    for (const Log& log : logs_)
        if (!log.pending.empty())
            logs.push_back({log.label, log.activePath.empty() ? log.path : log.activePath,
                            log.pending.size(), int(&log - logs_.data())});
    return logs;
}

size_t DurableLogWriter::pendingRowsStartingWith(int log, std::string_view prefix) const {
    const std::deque<std::string>& pending = logs_.at(size_t(log)).pending;
    return size_t(std::count_if(pending.begin(), pending.end(), [prefix](const std::string& row) {
        return std::string_view(row).substr(0, prefix.size()) == prefix;
    }));
}

std::string DurableLogWriter::lastFailure(int log) const {
    return logs_.at(size_t(log)).lastFailure;
}

uint64_t DurableLogWriter::lostRows(int log) const {
    return logs_.at(size_t(log)).lostTotal;
}

std::string DurableLogWriter::activePath(int log) const {
    return logs_.at(size_t(log)).activePath;
}

uint64_t DurableLogWriter::writtenRows(int log) const {
    return logs_.at(size_t(log)).written;
}

void DurableLogWriter::markDirty(const std::string& file, const std::string& folder) {
    bool wasIdle = false;
    {
        std::lock_guard lock(mutex_);
        // The flusher sleeps for work only while nothing is dirty; once it has a file it
        // gathers rows for a while and takes whatever is dirty then, so a row for a file it
        // already has is no news to it.
        wasIdle = dirtyFiles_.empty() && dirtyFolders_.empty();
        dirtyFiles_.insert(file);
        if (!folder.empty())
            dirtyFolders_.insert(folder);
    }
    if (wasIdle)
        wake_.notify_all();
}

void DurableLogWriter::syncPaths(const std::set<std::string>& files,
                                 const std::set<std::string>& folders) {
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

void DurableLogWriter::syncNow() {
    std::set<std::string> files, folders;
    {
        std::lock_guard lock(mutex_);
        files.swap(dirtyFiles_);
        folders.swap(dirtyFolders_);
    }
    syncPaths(files, folders);
}

void DurableLogWriter::flusherLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock,
                   [&] { return stopping_ || !dirtyFiles_.empty() || !dirtyFolders_.empty(); });
        if (stopping_)
            return;
        wake_.wait_for(lock, kFlushDelay, [&] { return stopping_; });
        std::set<std::string> files, folders;
        files.swap(dirtyFiles_);
        folders.swap(dirtyFolders_);
        lock.unlock();
        syncPaths(files, folders);
        lock.lock();
    }
}
