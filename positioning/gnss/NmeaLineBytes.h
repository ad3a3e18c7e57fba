#pragma once

#include <string_view>

// What the receiver's and the sounder's readers ask of a line's bytes before they read it.

// A byte that no device sentence holds: a control byte but a tab, DEL, or one from 0x80 up.
bool IsStrayLineByte(unsigned char c);

// The line without the blanks and line ends at its end.
std::string_view WithoutTrailingBlanks(std::string_view line);

// Whether the bytes hold noise alone (blanks, line ends, control bytes, DEL, bytes from 0x80
// up): nothing a device wrote as text.
bool IsOnlyNoise(std::string_view bytes);

// The sentence of a line: the line without blanks and line ends at either end, and without the
// noise before its first "$" when only noise (control bytes, DEL, bytes from 0x80 up, blanks)
// stands before it. Printable text before a "$" is kept: a reader decides what it means.
std::string_view SentenceOfLine(std::string_view line);

enum class LineByteDamage {
    None,
    NulByte,   // a NUL: it stands for a byte lost on the line, and the number with it
    StrayByte, // another byte that is no text (IsStrayLineByte)
};

// The first kind of damage the bytes of a sentence show: a NUL anywhere before any other.
LineByteDamage DamageOfBytes(std::string_view sentence);
