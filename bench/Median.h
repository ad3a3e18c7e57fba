#pragma once

#include <algorithm>
#include <limits>
#include <vector>

// The median of the rounds a side-by-side benchmark timed (the upper one of an even count); no
// figure (NaN) when no round ran.
inline double Median(std::vector<double> values) {
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
