#pragma once

#include <string>

// The reason a system call gave (an errno value) as the program reports it: the C library's
// own English text, whatever the language of the machine. Qt's file errors (a screenshot that
// cannot be written) come in English too, so every reason the message window and the events
// log show reads alike, rather than some in the machine's language and some not.
std::string SystemErrorText(int code);
