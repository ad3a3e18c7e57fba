#include "survey/UnendedRun.h"

#include "platform/TextLines.h"

#include <vector>

namespace {

struct Entry {
    std::string_view time; // empty when the entry carries none the log's own writers put
    std::string_view text;
};

// An entry of the program's own: "Auto Event:", a tab, the date and time, a tab and the text;
// an event mark's "Event No:n,Date & Time:<date and time>,...". Others (written by other
// equipment's windows) carry their text alone.
Entry ReadEntry(std::string_view line) {
    constexpr std::string_view autoEvent = "Auto Event:\t";
    constexpr std::string_view markTime = ",Date & Time:";
    if (line.substr(0, autoEvent.size()) == autoEvent) {
        line.remove_prefix(autoEvent.size());
        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos)
            return {line.substr(0, tab), line.substr(tab + 1)};
        return {{}, line};
    }
    if (line.substr(0, 9) == "Event No:") {
        const size_t at = line.find(markTime);
        if (at != std::string_view::npos) {
            const std::string_view rest = line.substr(at + markTime.size());
            return {rest.substr(0, rest.find(',')), line};
        }
    }
    return {{}, line};
}

bool EndsARun(std::string_view text) {
    return text == kRunStoppedEntry || text == kRunEndedWithProgramEntry ||
           text.substr(0, kUnendedRunNoteStart.size()) == kUnendedRunNoteStart;
}

} // namespace

std::optional<std::string> UnendedRunNote(std::string_view eventsLog) {
    std::vector<Entry> entries;
    for (const std::string_view line : TextLines(eventsLog))
        if (!line.empty())
            entries.push_back(ReadEntry(line));
    size_t started = entries.size();
    for (size_t i = entries.size(); i-- > 0;) {
        if (EndsARun(entries[i].text))
            return std::nullopt;
        if (entries[i].text == kRunStartedEntry) {
            started = i;
            break;
        }
    }
    if (started == entries.size())
        return std::nullopt;
    std::string_view last = entries[started].time;
    for (size_t i = started + 1; i < entries.size(); ++i)
        if (!entries[i].time.empty())
            last = entries[i].time;
    return std::string(kUnendedRunNoteStart) + std::string(entries[started].time) +
           " did not end: the program stopped without Stop and without its own end (a kill, a "
           "crash or a power cut); the events log's last entry of the run was at " +
           std::string(last);
}
