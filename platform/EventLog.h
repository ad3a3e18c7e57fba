#pragma once

#include "platform/DurableLogWriter.h"

#include <cstddef>
#include <string>
#include <vector>

// The day's events log: LogFolder + TodayString() + " Events.log" (the date of writing).
std::string EventsLogPath();

// Appends one entry to `fileName`: a line feed, "Auto Event:", a tab, the date and time
// ("YYYY-MM-DD hhnnsszzz"), a tab and the text. Returns false when the entry is not in the
// file: one that finds no room (a full disk or quota, a file system remounted read-only) waits
// in memory for the same file, as a survey row does, and goes in, in order, once there is room;
// one that cannot be written for another reason (no folder) is dropped. There is no message:
// the events log is where messages would go.
bool AutoEventLog(const std::string& text, const std::string& fileName);

// Appends one entry line that its writer has formatted itself, the way every entry of the
// events log is appended: a line feed, then `line`, checked that every byte was written, or
// waiting as above. When it is not in the file, `whyNot` (when given) gets why the file could
// not take it ("No space left on device").
bool AppendEventsLogLine(const std::string& line, const std::string& fileName,
                         std::string* whyNot = nullptr);

// Writes the entries that wait, when a second has passed since the last try (or `force`).
void RetryWaitingEventsLogLines(bool force = false);

// How an event mark's entry begins (after its line feed).
inline constexpr const char* kEventMarkEntryStart = "Event No:";

struct WaitingEventsLog {
    std::string path;
    size_t lines = 0;
    size_t eventMarks = 0;   // of the lines, the event marks' entries
    std::string lastFailure; // why the file last refused them (SystemErrorText)
};
// The events logs whose entries wait in memory.
std::vector<WaitingEventsLog> WaitingEventsLogLines();
// What waits for one of them: "Events log <path>: 3 entries, 1 of them an event mark" (or
// "...: 1 event mark" when that is all).
std::string WaitingEventsLogText(const WaitingEventsLog& log);

// The write() every events log's entries go through: ::write, unless a test stands a full disk
// in for it (an empty call puts ::write back).
void SetEventsLogWriteCall(DurableLogWriter::WriteCall call);
