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

// An offset of `minutes` east of Greenwich after the caller's `prefix`: "UTC+03:00",
// "GMT-05:00", "UTC-00:30", "GMT+00:00". The sign is always written.
std::string UtcOffsetText(const std::string& prefix, int minutes);
