#pragma once

#include "platform/Clock.h"

#include <string>

// The local zone's standard offset from UTC in minutes, positive east of Greenwich. Daylight
// saving is not applied: the offset is the same all year.
int StandardUtcOffsetMinutes();

// The offset from UTC in minutes, positive east of Greenwich, at which the local zone's clock
// reads `local` (daylight saving included when the zone keeps it then): the difference between
// `local` and ToUtc(local).
int UtcOffsetMinutesAt(const LocalDateTime& local);

// The zone's name as an offset: "UTC" for none, else "UTC+03:00", "UTC-03:30".
std::string UtcOffsetName(int minutes);
