// The note a start makes of the day's last run when the events log holds no end of it.

#include "survey/UnendedRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

std::string Entry(const std::string& time, const std::string& text) {
    return "\nAuto Event:\t" + time + "\t" + text;
}

TEST(UnendedRun, OnlyARunWithoutAnEndAfterItIsNotedWithItsLastEntrysTime) {
    const std::string started = Entry("2026-12-12 101500000", "Realtime STARTED");
    const std::string mark = "\nEvent No:7,Date & Time:2026-12-12 102000500,Easting:508474.95,"
                             "Northing:4483403.10,True Depth:10.87,True Depth:0.00,Heading:0.00";
    const std::string base = "\nCaster base station: 1005 ARP 4123456.7,2345678.9,4567890.1";
    const std::string note = "The run started at 2026-12-12 101500000 did not end: the program "
                             "stopped without Stop and without its own end (a kill, a crash or a "
                             "power cut); the events log's last entry of the run was at ";
    struct Case {
        std::string log;
        std::optional<std::string> noted;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {Entry("2026-12-12 090000000", "Auto-saved: a.wjt"), std::nullopt},
        // Killed during the run: the last entry's time, of whichever writer.
        {started, note + "2026-12-12 101500000"},
        {started + Entry("2026-12-12 101700000", "GPS is idle!"), note + "2026-12-12 101700000"},
        {started + mark, note + "2026-12-12 102000500"},
        {started + mark + base, note + "2026-12-12 102000500"},
        // Stopped, ended with the program, or already noted.
        {started + Entry("2026-12-12 103000000", "Realtime STOPPED"), std::nullopt},
        {started +
             Entry("2026-12-12 103000000", "Realtime STOPPED: the program ended during the run"),
         std::nullopt},
        {started + Entry("2026-12-12 110000000", note + "2026-12-12 101500000"), std::nullopt},
        // A stopped run before the killed one counts for nothing.
        {Entry("2026-12-12 080000000", "Realtime STARTED") +
             Entry("2026-12-12 090000000", "Realtime STOPPED") + started,
         note + "2026-12-12 101500000"},
        // A file whose lines end in CR LF.
        {"\r\nAuto Event:\t2026-12-12 101500000\tRealtime STARTED\r",
         note + "2026-12-12 101500000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnendedRunNote(c.log), c.noted) << c.log;
}

} // namespace
