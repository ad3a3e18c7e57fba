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

std::string UtcOffsetName(int minutes) {
    if (minutes == 0)
        return "UTC";
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+',
                  std::abs(minutes) / 60, std::abs(minutes) % 60);
    return text;
}
