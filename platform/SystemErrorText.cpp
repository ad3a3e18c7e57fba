#include "platform/SystemErrorText.h"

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
