#include "platform/TimeZoneOffset.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int StandardUtcOffsetMinutes() {
    return QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTime()) / 60;
}

int UtcOffsetMinutesAt(const LocalDateTime& local) {
    // Both read as UTC, so that only the zone's offset lies between them.
    std::tm localFields = CalendarFields(local);
    std::tm utcFields = CalendarFields(ToUtc(local));
    const std::time_t difference = timegm(&localFields) - timegm(&utcFields);
    return static_cast<int>(difference / 60);
}

std::string UtcOffsetText(const std::string& prefix, int minutes) {
    // The sign is written on its own: an offset of less than an hour west of Greenwich has
    // zero hours, which would otherwise lose it.
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                  std::abs(minutes) % 60);
    return prefix + text;
}
