#pragma once

#include <string>
#include <vector>

// The reason a system call gave (an errno value) as the program reports it: the C library's
// own English text, whatever the language of the machine. Qt's file errors (a screenshot that
// cannot be written) come in English too, so every reason the message window and the events
// log show reads alike, rather than some in the machine's language and some not.
std::string SystemErrorText(int code);

// Why rows that waited in memory for their files were not written, as the messages that count
// them say it, from the reasons their files last gave (SystemErrorText): "for want of room",
// "on a read-only file system" when each was that of a file system turned read-only (EROFS),
// or both when the reasons differ.
std::string NotWrittenWhy(const std::vector<std::string>& failures);
