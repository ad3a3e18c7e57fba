#pragma once

#include <optional>
#include <string>
#include <string_view>

// The entries of the day's events log that open and close a survey run. A run is closed by
// Stop, by the end of the program while it ran, or by the note a later start made of it.
inline constexpr std::string_view kRunStartedEntry = "Realtime STARTED";
inline constexpr std::string_view kRunStoppedEntry = "Realtime STOPPED";
inline constexpr std::string_view kRunEndedWithProgramEntry =
    "Realtime STOPPED: the program ended during the run";
inline constexpr std::string_view kUnendedRunNoteStart = "The run started at ";

// What a start notes in the day's events log (`eventsLog`, the file's bytes) when the day's
// last run did not end: after its "Realtime STARTED" no entry stopped it, so the program was
// killed, crashed or lost its power during the run. The note names the run's start and the
// time of the last entry the log holds of it, the last moment known of the run. Nothing when
// the last run ended, or when the log holds no run.
std::optional<std::string> UnendedRunNote(std::string_view eventsLog);
