#pragma once

// True in a build under AddressSanitizer or ThreadSanitizer. Their allocators stand in for the
// C library's heap (AddressSanitizer also keeps freed memory in quarantine), and both map shadow
// memory beside what the program touches: checks of resident memory or of the C library's
// allocator say nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool MemoryIsInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool MemoryIsInstrumented = true;
#else
inline constexpr bool MemoryIsInstrumented = false;
#endif
#else
inline constexpr bool MemoryIsInstrumented = false;
#endif
