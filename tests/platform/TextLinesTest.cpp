// The lines of a text read from a file, whichever line ends it was written with.
#include "platform/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextLines, LinesEndAtALineFeedWithOrWithoutACarriageReturn) {
    using Lines = std::vector<std::string_view>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\nb\n", {"a", "", "b"}},
        // Only the carriage return before the line feed is a line end.
        {"a\rb\r\r\n", {"a\rb\r"}},
        {"a\r", {"a"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(TextLines(text), lines) << '"' << text << '"';
}

} // namespace
