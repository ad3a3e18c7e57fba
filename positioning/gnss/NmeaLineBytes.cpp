#include "positioning/gnss/NmeaLineBytes.h"

#include <algorithm>

namespace {

bool IsBlankOrLineEnd(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool IsStrayLineByte(unsigned char c) {
    return (c < 0x20 && c != '\t') || c >= 0x7F;
}

std::string_view WithoutTrailingBlanks(std::string_view line) {
    while (!line.empty() && IsBlankOrLineEnd(static_cast<unsigned char>(line.back())))
        line.remove_suffix(1);
    return line;
}

bool IsOnlyNoise(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return IsStrayLineByte(byte) || IsBlankOrLineEnd(byte);
    });
}

std::string_view SentenceOfLine(std::string_view line) {
    line = WithoutTrailingBlanks(line);
    const size_t dollar = line.find('$');
    size_t start = 0;
    while (start < line.size() && IsBlankOrLineEnd(static_cast<unsigned char>(line[start])))
        ++start;
    if (dollar != std::string_view::npos && IsOnlyNoise(line.substr(start, dollar - start)))
        start = dollar;
    return line.substr(start);
}

LineByteDamage DamageOfBytes(std::string_view sentence) {
    // A NUL stands for a byte the line lost on its way (a parity error reads as one): "7\0.5"
    // may have been "75.5", and neither 7 nor 7.5 is the number.
    if (sentence.find('\0') != std::string_view::npos)
        return LineByteDamage::NulByte;
    // A byte that is no text is a damaged one: a reader would stop at it and read "8.1\xFF09"
    // as 8.1.
    if (std::any_of(sentence.begin(), sentence.end(),
                    [](char c) { return IsStrayLineByte(static_cast<unsigned char>(c)); }))
        return LineByteDamage::StrayByte;
    return LineByteDamage::None;
}
