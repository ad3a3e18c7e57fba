#include "platform/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Decimal digits of |value| rounded to `precision` significant digits: `digits` holds them
// without leading zeros, `exponent` is the number of digits before the decimal point.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
    bool negative = false;
};

DecimalDigits Decompose(double value, int precision) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    // to_chars gives the same correctly rounded digits as printf's "%.*e", several times
    // faster and without consulting the locale; the geodesy texts format a dozen numbers per fix.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                      std::chars_format::scientific, precision - 1);
    *result.ptr = '\0';
    // buffer: d.ddddde[+-]xx
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    }
    const int e10 = (*p == 'e') ? std::atoi(p + 1) : 0;
    d.exponent = e10 + 1;
    return d;
}

// Rounds the digit string half away from zero so that no digit stands beyond `decimals`
// places after the point. No digit is left when the value rounds to zero.
void RoundToDecimals(DecimalDigits& d, int decimals) {
    const int keep = d.exponent + decimals; // digits to keep
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool roundUp = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits[static_cast<size_t>(i)] == '9') {
                d.digits[static_cast<size_t>(i)] = '0';
            } else {
                ++d.digits[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
}

bool AllZero(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

std::string NonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string ExponentText(const DecimalDigits& d) {
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = d.negative ? "-" : "";
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1, std::string::npos);
    }
    text += 'E';
    text += std::to_string(d.exponent - 1);
    return text;
}

template <typename T> bool ParseIntegral(std::string_view text, T& out) {
    if (text.empty())
        return false;
    // One sign at most: "+-5" is not a number.
    const bool plus = text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-'))
        return false;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

std::string GeneralText(double value, int precision, bool exponentForm, int decimals = -1);

constexpr uint64_t kPowersOfTen[20] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};

// A value rounded to `decimals` decimals as the digit path above rounds it (first to 15
// significant digits, correctly from the binary value, then half away from zero on the
// decimals): |value| = Scaled / 10^Fraction.
struct ScaledDecimal {
    uint64_t Scaled = 0;
    int Fraction = 0;
    bool Negative = false;
};

// The same rounding in integers, for the values the logs hold: a row formats some fifteen
// numbers, and the digit strings cost more than the rest of the row's work. Works on the exact
// binary value (mantissa times a power of two, in 128 bits), so no rounding of its own can
// differ; gives up (false) where the digit path is the one to ask: precision other than 15,
// magnitudes outside 1E-5 to 1E15 (or rounding to 1E15), and values whose sixteenth digit is an
// exact tie (the digit path rounds those half to even).
bool ScaleExactly(double value, int decimals, int precision, ScaledDecimal& out) {
    constexpr int kDigits = 15;
    if (precision != kDigits || decimals < 0 || decimals > 18)
        return false;
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-5 && magnitude < 1e15))
        return false;
    // magnitude = mantissa / 2^shift, a normal double (1E-5 and up), shift > 0 here.
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int binaryExponent = static_cast<int>(bits >> 52) - 1022; // magnitude < 2^that
    const int shift = 53 - binaryExponent;
    // Digits before the point: a first guess, floor(log10(2^(binaryExponent - 1))) + 1, then
    // put right.
    int exponent = (((binaryExponent - 1) * 78913) >> 18) + 1;
    unsigned __int128 scaled = 0;
    uint64_t truncated = 0;
    for (int attempt = 0;; ++attempt) {
        const int toFifteen = kDigits - exponent;
        if (attempt > 3 || toFifteen < 0 || toFifteen > 19 || shift > 127)
            return false;
        scaled = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[toFifteen];
        truncated = static_cast<uint64_t>(scaled >> shift);
        if (truncated >= kPowersOfTen[kDigits])
            ++exponent;
        else if (truncated < kPowersOfTen[kDigits - 1])
            --exponent;
        else
            break;
    }
    const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest == half)
        return false;
    uint64_t digits = truncated + (rest > half ? 1 : 0);
    if (digits == kPowersOfTen[kDigits]) {
        digits = kPowersOfTen[kDigits - 1];
        ++exponent;
    }
    // More digits before the point than kept: the general format's exponent form, or zeros.
    if (exponent > kDigits)
        return false;
    out.Negative = std::signbit(value);
    const int keep = exponent + decimals;
    if (keep >= kDigits) {
        out.Scaled = digits;
        out.Fraction = kDigits - exponent;
    } else if (keep < 0) {
        out.Scaled = 0;
        out.Fraction = decimals;
    } else {
        const uint64_t unit = kPowersOfTen[kDigits - keep];
        out.Scaled = digits / unit + (digits % unit >= unit / 2 ? 1 : 0);
        out.Fraction = decimals;
    }
    return true;
}

// Writes `number` in decimal, `width` digits at least (zeros before), to end at `end`; gives
// where it begins.
char* DigitsBefore(char* end, uint64_t number, int width) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (end - p < width)
        *--p = '0';
    return p;
}

// The text of a scaled value: its integer part, then `decimals` decimals (padded with zeros),
// or, with `dropZeros`, the decimals it has without those that end them. Written from its end.
std::string ScaledText(const ScaledDecimal& d, int decimals, bool dropZeros) {
    if (d.Scaled == 0)
        return dropZeros || decimals == 0 ? "0" : "0." + std::string(size_t(decimals), '0');
    // A sign, 15 digits before the point, the point and at most 19 decimals.
    char buffer[48];
    char* const end = buffer + sizeof buffer;
    char* p = end;
    const uint64_t unit = kPowersOfTen[d.Fraction];
    uint64_t fraction = d.Scaled % unit;
    int fractionDigits = d.Fraction;
    if (dropZeros) {
        while (fractionDigits > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --fractionDigits;
        }
    } else {
        for (int i = fractionDigits; i < decimals; ++i)
            *--p = '0';
    }
    if (fractionDigits > 0)
        p = DigitsBefore(p, fraction, fractionDigits);
    if (p != end)
        *--p = '.';
    p = DigitsBefore(p, d.Scaled / unit, 1);
    if (d.Negative)
        *--p = '-';
    return std::string(p, end);
}

std::string FixedText(double value, int decimals, int precision, bool exponentForm) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    precision = std::clamp(precision, 1, 17);
    decimals = std::clamp(decimals, 0, 18);
    if (value == 0)
        return decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
    if (ScaledDecimal scaled; ScaleExactly(value, decimals, precision, scaled))
        return ScaledText(scaled, decimals, false);
    DecimalDigits d = Decompose(value, precision);
    if (d.exponent > precision && exponentForm)
        return GeneralText(value, precision, true);
    RoundToDecimals(d, decimals);
    if (AllZero(d.digits))
        d.negative = false;

    std::string text = d.negative ? "-" : "";
    // Digits before the point.
    if (d.exponent <= 0) {
        text += '0';
    } else {
        for (int i = 0; i < d.exponent; ++i)
            text += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    }
    if (decimals > 0) {
        text += '.';
        for (int i = 0; i < decimals; ++i) {
            const int index = d.exponent + i;
            const bool present = index >= 0 && index < static_cast<int>(d.digits.size());
            text += present ? d.digits[static_cast<size_t>(index)] : '0';
        }
    }
    return text;
}

// `decimals` below 0: as many as the precision gives.
std::string GeneralText(double value, int precision, bool exponentForm, int decimals) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    precision = std::clamp(precision, 1, 17);
    if (value == 0)
        return "0";
    if (ScaledDecimal scaled;
        !exponentForm && decimals >= 0 && ScaleExactly(value, decimals, precision, scaled))
        return ScaledText(scaled, decimals, true);
    DecimalDigits d = Decompose(value, precision);
    if (exponentForm && (d.exponent > precision || d.exponent < -4))
        return ExponentText(d);
    if (decimals >= 0) {
        RoundToDecimals(d, std::min(decimals, 18));
        if (AllZero(d.digits))
            return "0";
    }

    std::string digits = d.digits;
    while (!digits.empty() && digits.back() == '0' &&
           static_cast<int>(digits.size()) > std::max(d.exponent, 0))
        digits.pop_back();
    std::string text = d.negative ? "-" : "";
    if (d.exponent <= 0) {
        text += "0.";
        text.append(static_cast<size_t>(-d.exponent), '0');
        text += digits;
    } else {
        // More digits before the point than the precision keeps: zeros up to the point.
        text.append(digits, 0, static_cast<size_t>(d.exponent));
        text.append(static_cast<size_t>(std::max(d.exponent - static_cast<int>(digits.size()), 0)),
                    '0');
        if (static_cast<int>(digits.size()) > d.exponent) {
            text += '.';
            text.append(digits, static_cast<size_t>(d.exponent), std::string::npos);
        }
    }
    return text;
}

} // namespace

std::string FormatFixed(double value, int decimals, int precision) {
    return FixedText(value, decimals, precision, true);
}

std::string FormatLogFixed(double value, int decimals, int precision) {
    return FixedText(value, decimals, precision, false);
}

std::string FormatGeneral(double value, int precision) {
    return GeneralText(value, precision, true);
}

std::string FormatLogGeneral(double value, int decimals, int precision) {
    return GeneralText(value, precision, false, std::max(decimals, 0));
}

void AppendPrintfFixed(std::string& out, double value, int decimals) {
    decimals = std::clamp(decimals, 0, 17);
    // The largest double has 309 digits before the point.
    char buffer[340];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
}

bool ParseNumber(std::string_view text, double& out) {
    if (text.empty())
        return false;
    // One sign at most: "+-5" is not a number.
    const bool plus = text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-'))
        return false;
    const char first = text.front();
    // from_chars accepts "inf", "nan" and "infinity"; a number starts with a digit, a sign or
    // a point.
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9')))
        return false;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool ParseNumber(const QString& text, double& out) {
    return ParseNumber(std::string_view(text.toStdString()), out);
}

bool ParseInteger(std::string_view text, int& out) {
    return ParseIntegral(text, out);
}

bool ParseInteger(const QString& text, int& out) {
    return ParseIntegral(std::string_view(text.toStdString()), out);
}

bool ParseInteger64(std::string_view text, int64_t& out) {
    return ParseIntegral(text, out);
}

std::string CountedText(uint64_t count, std::string_view one, std::string_view more) {
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : more;
    return text;
}
