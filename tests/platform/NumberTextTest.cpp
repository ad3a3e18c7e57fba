#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// What the number texts promise, written the slow way: printf's 15 significant digits of the
// exact binary value, then half away from zero on the decimal digits. `general` drops the zeros
// that end the decimals.
std::string ReferenceText(double value, int decimals, bool general) {
    if (value == 0)
        return general || decimals == 0 ? "0" : "0." + std::string(size_t(decimals), '0');
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    for (const char* p = buffer; *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int point = std::atoi(std::strchr(buffer, 'e') + 1) + 1; // digits before the point
    const int keep = point + decimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < int(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        int i = keep - 1;
        for (; up && i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (up && i >= 0)
            ++digits[size_t(i)];
        if (up && i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    // Every digit from the first before the point to the last decimal.
    std::string whole, fraction;
    for (int i = 0; i < point; ++i)
        whole += i < int(digits.size()) ? digits[size_t(i)] : '0';
    for (int i = point; i < point + decimals; ++i)
        fraction += i >= 0 && i < int(digits.size()) ? digits[size_t(i)] : '0';
    if (whole.empty())
        whole = "0";
    if (digits.find_first_not_of('0') == std::string::npos)
        return general || decimals == 0 ? "0" : "0." + fraction;
    if (general)
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    std::string text = std::signbit(value) ? "-" : "";
    text += whole;
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

struct FixedCase {
    double value;
    int decimals;
    int precision;
    const char* expected;
};

TEST(NumberText, FixedFormat) {
    const FixedCase cases[] = {
        {0.0, 2, 15, "0.00"},
        {-0.0, 2, 15, "0.00"},
        {-0.001, 2, 15, "0.00"}, // rounds to zero: no minus sign
        {0.125, 2, 15, "0.13"},  // half away from zero on the decimal digits
        {2.675, 2, 15, "2.68"},  // 2.67499999... in binary, 2.675 at 15 digits
        {-1.5, 0, 15, "-2"},
        {9.999, 2, 15, "10.00"},
        {0.5, 0, 15, "1"},
        {4512345.678912, 3, 15, "4512345.679"},
        {41.0123456789, 8, 15, "41.01234568"},
        {123.456, 2, 4, "123.50"}, // 4 significant digits first
        {1e20, 2, 15, "1E20"},     // more digits before the point than the precision
        {12345.6, 1, 4, "1.235E4"},
        {0.0000042, 8, 15, "0.00000420"},
        {7, 3, 15, "7.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.precision), c.expected)
            << c.value << " with " << c.decimals << " decimals, " << c.precision << " digits";
}

TEST(NumberText, GeneralFormatWithFifteenDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.0033528106647474, "0.0033528106647474"},
        {6378137.0, "6378137"},
        {4512345.6789, "4512345.6789"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.0000015, "1.5E-6"},
        {-1.5e-7, "-1.5E-7"},
        {0.1 + 0.2, "0.3"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FormatGeneral(value), expected) << value;
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(NumberText, LogNumbersAreNeverWrittenInExponentForm) {
    const FixedCase fixed[] = {
        {1e20, 2, 15, "100000000000000000000.00"},
        {-1.02e300, 2, 15, nullptr}, // "-102" and 298 zeros, ".00"
        {12345.6, 1, 4, "12350.0"},
        {0.0000042, 8, 15, "0.00000420"},
        {-0.001, 2, 15, "0.00"},
        {4512345.678912, 3, 15, "4512345.679"}, // as FormatFixed wherever that has no exponent
        {-12000.004, 2, 15, "-12000.00"},
    };
    for (const auto& c : fixed) {
        const std::string expected =
            c.expected ? c.expected : "-102" + std::string(298, '0') + ".00";
        EXPECT_EQ(FormatLogFixed(c.value, c.decimals, c.precision), expected)
            << c.value << " with " << c.decimals << " decimals, " << c.precision << " digits";
    }
    const std::pair<double, const char*> general[] = {
        {0.0, "0"},
        {41.0123456789, "41.0123456789"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1234567890123460"},
        {1e20, "100000000000000000000"},
        {0.00001, "0.00001"},
        {1e-6, "0.000001"},
        {0.0000015, "0.0000015"},
        {-1.5e-7, "-0.00000015"},
    };
    for (const auto& [value, expected] : general)
        EXPECT_EQ(FormatLogGeneral(value), expected) << value;
    // Near the ends of the double range: every digit written, and the text reads back.
    for (const double value : {1e308, -1e308, std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::max()}) {
        for (const std::string& text : {FormatLogFixed(value, 2), FormatLogGeneral(value)}) {
            EXPECT_EQ(text.find_first_not_of("-.0123456789"), std::string::npos) << text;
            double back = 0;
            // The largest double rounds past itself at 15 digits: only its form is asked for.
            if (std::fabs(value) < 1.7e308) {
                EXPECT_TRUE(ParseNumber(text, back)) << text;
            }
        }
    }
}

TEST(NumberText, LogGeneralNumbersStopAtTheirColumnsResolution) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {12.3456, 3, "12.346"},
        {12.3, 3, "12.3"},
        {-12.3455, 3, "-12.346"}, // half away from zero
        {0.0005, 3, "0.001"},
        {0.00049, 3, "0"},
        {-0.0004, 3, "0"}, // no minus sign on a zero
        {1e-300, 3, "0"},
        {-1e-300, 15, "0"},
        {9.9996, 3, "10"},
        {41.01234567895, 10, "41.012345679"},
        {-1.5e-7, 10, "-0.00000015"},
        {1e-11, 10, "0"},
        {125000000000000000.0, 3, "125000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLogGeneral(c.value, c.decimals), c.expected)
            << c.value << " with " << c.decimals << " decimals";
    // However small the value, no more characters than its decimals allow.
    for (const double value : {std::numeric_limits<double>::denorm_min(), -1e-200, 3e-16}) {
        EXPECT_LE(FormatLogGeneral(value).size(), 18u) << value;
        EXPECT_LE(FormatLogGeneral(value, 3).size(), 6u) << value;
    }
}

TEST(NumberText, StrictConversionAcceptsPlainNumbers) {
    const std::pair<const char*, double> cases[] = {
        {"0", 0.0},
        {"-12.5", -12.5},
        {"+3", 3.0},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"1E-3", 0.001},
        {"6378137", 6378137.0},
        {"0.0033528106647474", 0.0033528106647474},
    };
    for (const auto& [text, expected] : cases) {
        double value = -999;
        EXPECT_TRUE(ParseNumber(std::string_view(text), value)) << text;
        EXPECT_DOUBLE_EQ(value, expected) << text;
    }
}

TEST(NumberText, StrictConversionRefusesBlanksJunkAndNonFiniteValues) {
    const char* refused[] = {"",     " 1",       "1 ",    "0,5",    "1,000", "nan", "NaN",  "inf",
                             "-inf", "Infinity", "1e999", "-1e999", "12abc", "abc", "+",    "-",
                             "++1",  "0x10",     "1.2.3", "\t2",    "+-1",   "-+1", "+-inf"};
    for (const char* text : refused) {
        double value = 42;
        EXPECT_FALSE(ParseNumber(std::string_view(text), value)) << '"' << text << '"';
        EXPECT_EQ(value, 42) << "value changed for refused text \"" << text << '"';
    }
}

TEST(NumberText, IntegerConversion) {
    int value = 0;
    EXPECT_TRUE(ParseInteger(std::string_view("-42"), value));
    EXPECT_EQ(value, -42);
    EXPECT_TRUE(ParseInteger(QString("+7"), value));
    EXPECT_EQ(value, 7);
    for (const char* text : {"", "1.5", " 3", "99999999999", "3x", "--1", "+-1", "-+1", "+", "-"})
        EXPECT_FALSE(ParseInteger(std::string_view(text), value)) << text;
}

} // namespace

TEST(NumberText, ACountTakesItsNounInTheSingularForOneAlone) {
    EXPECT_EQ(CountedText(1, "row", "rows"), "1 row");
    EXPECT_EQ(CountedText(0, "row", "rows"), "0 rows");
    EXPECT_EQ(CountedText(2, "row", "rows"), "2 rows");
    EXPECT_EQ(CountedText(21, "entry", "entries"), "21 entries");
}

// The logs' numbers are made by a fast integer path where it can be exact: its texts must be
// those of the digit path to the byte, at every resolution a log column uses.
TEST(NumberText, LogNumbersMatchTheirDigitByDigitRoundingForAnyValue) {
    std::vector<double> values = {-0.0,
                                  0.005,
                                  -0.005,
                                  0.004999999999999999,
                                  0.0049999999999999,
                                  9.995,
                                  -9.995,
                                  99.995,
                                  999.9949999999999,
                                  0.125,
                                  1.005,
                                  2.675,
                                  1.115,
                                  0.045,
                                  1e-5,
                                  9.99999e-6,
                                  1.00001e-5,
                                  999999999999999.9,
                                  99999999999999.99,
                                  9999999999999.995,
                                  123456789012345.6,
                                  1e15,
                                  1.5e15,
                                  1e20,
                                  -1e300,
                                  5e-324,
                                  4483259.535,
                                  508473.385,
                                  4483259.525,
                                  1500.005,
                                  40.50000000005,
                                  33.12345678905,
                                  12.3455,
                                  12.3445,
                                  0.0005,
                                  0.00049999999999999999,
                                  std::nextafter(0.005, 0.0),
                                  std::nextafter(0.005, 1.0),
                                  std::nextafter(9.995, 10.0),
                                  std::nextafter(1e15, 0.0),
                                  std::nextafter(1e-5, 0.0)};
    std::mt19937_64 random(20240503);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 40000; ++i) {
        // Any bit pattern of a double between about 1E-7 and 1E17, either sign.
        uint64_t bits = random() & 0x000FFFFFFFFFFFFFull;
        bits |= uint64_t(1000 + random() % 90) << 52;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(i % 2 ? -value : value);
        // Grid positions, depths and angles as sensors give them, and halves of the last
        // decimal of each column, where the rounding turns.
        const double scale = std::pow(10.0, double(random() % 12) - 3);
        const double step = std::pow(10.0, -double(random() % 11));
        values.push_back(unit(random) * scale);
        values.push_back((std::floor(unit(random) * scale / step) + 0.5) * step);
        values.push_back(-std::round(unit(random) * 1e9) / 100.0);
    }
    for (const double value : values) {
        for (const int decimals : {2, 3, 10})
            ASSERT_EQ(FormatLogFixed(value, decimals), ReferenceText(value, decimals, false))
                << std::hexfloat << value << " with " << decimals << " decimals";
        for (const int decimals : {2, 3, 10, 15})
            ASSERT_EQ(FormatLogGeneral(value, decimals), ReferenceText(value, decimals, true))
                << std::hexfloat << value << " with " << decimals << " decimals";
        // Below what rounds to 16 digits before the point, where FormatFixed takes the
        // exponent form.
        if (std::fabs(value) < 999999999999999.0) {
            ASSERT_EQ(FormatFixed(value, 2), ReferenceText(value, 2, false))
                << std::hexfloat << value;
        }
    }
}
