#pragma once

#include <string_view>
#include <vector>

// The lines of a text read from a file: each ends at a line feed, and a carriage return before
// it is no part of the line. Text after the last line feed is a last line of its own; a text
// that ends with a line feed has no empty line after it. The lines point into `text`.
std::vector<std::string_view> TextLines(std::string_view text);
