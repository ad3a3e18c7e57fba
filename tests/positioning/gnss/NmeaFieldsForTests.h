#pragma once

#include <string_view>
#include <vector>

// The fields of a sentence between separators, as the tests build and take sentences apart:
// n separators give n + 1 fields, empty ones kept. The views point into `text`.
inline std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
