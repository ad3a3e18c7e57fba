#include "platform/EventLog.h"

#include "platform/NumberText.h"

#include "platform/Clock.h"
#include "platform/DataPaths.h"
#include "platform/DateTimeText.h"
#include "platform/DurableLogWriter.h"

#include <iostream>
#include <mutex>

namespace {

// Entries come from the user-interface thread and from the workers (the corrections stream's
// base station): one writer for every events log, one at a time.
std::mutex writerMutex;

DurableLogWriter& Writer() {
    // Its own reports cannot go to the events log it could not write.
    static DurableLogWriter writer([](const std::string& text) { std::cerr << text << '\n'; });
    return writer;
}

} // namespace

std::string EventsLogPath() {
    return LogFolder + TodayString() + " Events.log";
}

bool AutoEventLog(const std::string& text, const std::string& fileName) {
    return AppendEventsLogLine("Auto Event:\t" + DateTimeText(Clock::now()) + "\t" + text,
                               fileName);
}

bool AppendEventsLogLine(const std::string& line, const std::string& fileName,
                         std::string* whyNot) {
    std::lock_guard lock(writerMutex);
    DurableLogWriter& writer = Writer();
    // A missing folder is not the events log's to make (the survey's writers make the day
    // folder again, and tell the operator, before they log it); an entry waits only for room.
    const int log =
        writer.addLog(fileName, std::string(), false, "Events log",
                      {.endsTornLine = false, .makesFolder = false, .waitsOnlyForRoom = true});
    const bool written = writer.append(log, "\n" + line);
    if (!written && whyNot)
        *whyNot = writer.lastFailure(log);
    return written;
}

void RetryWaitingEventsLogLines(bool force) {
    std::lock_guard lock(writerMutex);
    Writer().retryPending(force);
}

std::vector<WaitingEventsLog> WaitingEventsLogLines() {
    std::lock_guard lock(writerMutex);
    std::vector<WaitingEventsLog> logs;
    for (const DurableLogWriter::Waiting& waiting : Writer().waiting())
        logs.push_back({waiting.path, waiting.rows,
                        Writer().pendingRowsStartingWith(waiting.log,
                                                         std::string("\n") + kEventMarkEntryStart),
                        Writer().lastFailure(waiting.log)});
    return logs;
}

std::string WaitingEventsLogText(const WaitingEventsLog& log) {
    std::string text = "Events log " + log.path + ": ";
    if (log.eventMarks == log.lines)
        return text + CountedText(log.eventMarks, "event mark", "event marks");
    text += CountedText(log.lines, "entry", "entries");
    if (log.eventMarks > 0)
        text += ", " + std::to_string(log.eventMarks) + " of them " +
                (log.eventMarks == 1 ? "an event mark" : "event marks");
    return text;
}

void SetEventsLogWriteCall(DurableLogWriter::WriteCall call) {
    std::lock_guard lock(writerMutex);
    Writer().setWriteCall(std::move(call));
}
