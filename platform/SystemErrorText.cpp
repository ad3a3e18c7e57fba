#include "platform/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

std::string SystemErrorText(int code) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    // The description before translation; std::strerror translates it under the locale Qt set.
    if (const char* text = strerrordesc_np(code))
        return text;
    return "Unknown error " + std::to_string(code);
#else
    return std::strerror(code);
#endif
}

std::string NotWrittenWhy(const std::vector<std::string>& failures) {
    const std::string readOnly = SystemErrorText(EROFS);
    const auto count = std::count(failures.begin(), failures.end(), readOnly);
    if (count == 0)
        return "for want of room";
    if (size_t(count) == failures.size())
        return "on a read-only file system";
    return "for want of room or on a read-only file system";
}
