#include "platform/DateTimeText.h"

#include <cstdio>
#include <string>

namespace {

// Appends `value`, which is not negative and has at most `width` digits, with zeros before.
void AppendFixedWidth(std::string& text, int value, int width) {
    char digits[4];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(digits, size_t(width));
}

bool InRange(int value, int below) {
    return value >= 0 && value < below;
}

} // namespace

// Written digit by digit where every field has its usual width: each survey log row carries a
// date and a time, and printf costs more than the rest of the row's text.
std::string DateText(const LocalDateTime& t) {
    std::string text;
    if (InRange(t.year, 10000) && t.year >= 1000 && InRange(t.month, 100) && InRange(t.day, 100)) {
        AppendFixedWidth(text, t.year, 4);
        text += '-';
        AppendFixedWidth(text, t.month, 2);
        text += '-';
        AppendFixedWidth(text, t.day, 2);
        return text;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d", t.year, t.month, t.day);
    return buffer;
}

std::string TimeText(const LocalDateTime& t) {
    std::string text;
    if (InRange(t.hour, 100) && InRange(t.minute, 100) && InRange(t.second, 100) &&
        InRange(t.millisecond, 1000)) {
        AppendFixedWidth(text, t.hour, 2);
        AppendFixedWidth(text, t.minute, 2);
        AppendFixedWidth(text, t.second, 2);
        AppendFixedWidth(text, t.millisecond, 3);
        return text;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%03d", t.hour, t.minute, t.second,
                  t.millisecond);
    return buffer;
}

std::string ClockTimeText(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

std::string HourMinuteText(const LocalDateTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d", t.hour, t.minute);
    return text;
}

std::string DateTimeText(const LocalDateTime& t) {
    return DateText(t) + " " + TimeText(t);
}
