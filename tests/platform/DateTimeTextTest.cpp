#include "platform/DateTimeText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The texts printf gives for the same fields: the logs' date and time columns have always been
// written so, and every row must read as the rows before it.
std::string PrintfDate(const LocalDateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string PrintfTime(const LocalDateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%02d%03d", t.hour, t.minute, t.second, t.millisecond);
    return text;
}

TEST(DateTimeText, DatesAndTimesReadAsPrintfWritesThem) {
    const LocalDateTime times[] = {
        {2024, 5, 3, 10, 0, 0, 0},
        {2024, 12, 31, 23, 59, 59, 999},
        {1999, 1, 1, 0, 0, 0, 1},
        {9999, 9, 9, 9, 9, 9, 9},
        {1000, 10, 10, 10, 10, 10, 100},
        {999, 1, 2, 3, 4, 5, 6},
        {12345, 1, 2, 3, 4, 5, 6},
        {-1, -2, -3, -4, -5, -6, -7},
        {2024, 123, 456, 100, 200, 300, 4000},
    };
    for (const LocalDateTime& t : times) {
        EXPECT_EQ(DateText(t), PrintfDate(t)) << PrintfDate(t);
        EXPECT_EQ(TimeText(t), PrintfTime(t)) << PrintfTime(t);
        EXPECT_EQ(DateTimeText(t), PrintfDate(t) + " " + PrintfTime(t));
    }
    EXPECT_EQ(DateTimeText({2024, 5, 3, 7, 8, 9, 45}), "2024-05-03 070809045");
}

} // namespace
