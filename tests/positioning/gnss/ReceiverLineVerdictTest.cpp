// The one verdict of a receiver line: what it refuses and why, and what an accepted line
// carries to the parser and to the acquisition's line handler.

#include "positioning/gnss/ReceiverLineVerdict.h"
#include "positioning/gnss/NmeaChecksum.h"
#include "positioning/gnss/NmeaParser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::string WithChecksum(const std::string& body) {
    return "$" + body + "*" + NmeaChecksum(body);
}

const std::string kGga = "GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,";

// kGga with the field `index` (the address is field 0) replaced by `text`.
std::string GgaWith(size_t index, const std::string& text) {
    std::string body;
    const std::vector<std::string_view> fields = NmeaParser::SplitFields(kGga, ',');
    for (size_t i = 0; i < fields.size(); ++i)
        body += (i ? "," : "") + (i == index ? text : std::string(fields[i]));
    return body;
}

TEST(ReceiverLineVerdict, RefusesEveryDamagedLineForItsReason) {
    using R = ReceiverRefusal;
    const std::string nul(1, '\0');
    std::string wrong = WithChecksum(kGga);
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    const std::string sum = NmeaChecksum(kGga);
    struct Case {
        std::string line;
        ReceiverRefusal refusal;
    };
    const Case cases[] = {
        // The bytes.
        {"$GPGGA,123519,48" + nul + "7.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,", R::NulByte},
        {"$" + GgaWith(8, std::string("0\xFF") + "9"), R::StrayByte},
        {WithChecksum(GgaWith(8, std::string("0\x01") + "9")), R::StrayByte},
        {"$" + GgaWith(8, std::string("0\x7F") + "9"), R::StrayByte},
        {WithChecksum(kGga) + "\x01", R::WrongChecksum},
        // Where the sentence starts.
        {"xx$" + kGga, R::TextBeforeDollar},
        {"xx" + WithChecksum(kGga), R::TextBeforeDollar},
        {kGga, R::TextBeforeDollar},
        // The checksum: wrong, or not two hex digits.
        {wrong, R::WrongChecksum},
        {"$" + kGga + "*" + sum.substr(0, 1), R::WrongChecksum},
        {"$" + kGga + "*" + sum + "A", R::WrongChecksum},
        {"$" + kGga + "*G1", R::WrongChecksum},
        {"$" + kGga + "*", R::WrongChecksum},
        // The address field: the type is its own, never three letters found elsewhere.
        {"$GPGGAX" + kGga.substr(5), R::AddressField},
        {"$GP,GGA" + kGga.substr(5), R::AddressField},
        {"$GP GA" + kGga.substr(5), R::AddressField},
        {"$", R::AddressField},
        // The position.
        {"$" + GgaWith(2, "9100.000"), R::Position},
        {"$" + GgaWith(4, "18100.000"), R::Position},
        {"$" + GgaWith(2, "4807.038e0"), R::Position},
        {"$" + GgaWith(2, "48e1.038"), R::Position},
        {"$" + GgaWith(2, "nan"), R::Position},
        {"$" + GgaWith(2, ""), R::Position}, // a longitude without its latitude
        {"$" + GgaWith(3, "n"), R::Position},
        // Fix quality, altitude, geoid separation.
        {"$" + GgaWith(6, "44"), R::FixQuality},
        {"$" + GgaWith(6, "9"), R::FixQuality},
        {"$" + GgaWith(6, "-1"), R::FixQuality},
        {"$" + GgaWith(6, "4.0"), R::FixQuality},
        {"$" + GgaWith(9, "1e300"), R::Altitude},
        {"$" + GgaWith(9, "5.454e2"), R::Altitude},
        {"$" + GgaWith(9, "100000.1"), R::Altitude},
        {"$" + GgaWith(9, "-100000.1"), R::Altitude},
        {"$" + GgaWith(9, "inf"), R::Altitude},
        {"$" + GgaWith(9, "+545.4"), R::Altitude},
        {"$" + GgaWith(11, "200.1"), R::GeoidSeparation},
        {"$" + GgaWith(11, "-1e3"), R::GeoidSeparation},
        // Heading, course, speed.
        {"$HEHDT,360.1,T", R::HeadingOrCourse},
        {"$HEHDT,-0.5,T", R::HeadingOrCourse},
        {"$HEHDT,1e2,T", R::HeadingOrCourse},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,361.0,230394,003.1,W", R::HeadingOrCourse},
        {"$GPVTG,nan,T,,M,005.5,N,010.2,K", R::HeadingOrCourse},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,-1.0,084.4,230394,003.1,W", R::Speed},
        {"$GPVTG,054.7,T,,M,005.5,N,1e400,K", R::Speed},
        {"$GPVTG,054.7,T,,M,inf,N,010.2,K", R::Speed},
        {"$GPRMC,123519,A,4807.038,N,18131.000,E,022.4,084.4,230394,003.1,W", R::Position},
        // Too few fields, a count that is no count.
        {"$" + kGga.substr(0, 40), R::DamagedField},
        {"$" + GgaWith(7, "8x"), R::DamagedField},
        {"$GPRMC,123519,A", R::DamagedField},
    };
    for (const Case& c : cases) {
        const ReceiverLineVerdict verdict = JudgeReceiverLine(c.line);
        EXPECT_EQ(verdict.Refusal, c.refusal) << c.line;
        EXPECT_FALSE(verdict.Accepted()) << c.line;
        EXPECT_FALSE(RtkAntennaHeight(verdict)) << c.line;
        EXPECT_FALSE(verdict.Heading || verdict.SpeedKnots || verdict.SpeedKmh || verdict.Course ||
                     verdict.FixQuality || verdict.Altitude)
            << "a refused line carries nothing: " << c.line;
    }
}

TEST(ReceiverLineVerdict, AnAcceptedLineCarriesItsValues) {
    auto v = JudgeReceiverLine(WithChecksum(kGga));
    ASSERT_TRUE(v.Accepted());
    EXPECT_EQ(v.Sentence, ReceiverSentence::GGA);
    EXPECT_NEAR(v.Latitude, 48.1173, 1e-12);
    EXPECT_NEAR(v.Longitude, 11.0 + 31.0 / 60, 1e-12);
    EXPECT_EQ(v.FixQuality, 4);
    EXPECT_EQ(v.Satellites, 8);
    EXPECT_NEAR(RtkAntennaHeight(v).value_or(0), 592.3, 1e-9);

    // Only an RTK fix gives the antenna height; an empty separation gives the altitude alone.
    EXPECT_FALSE(RtkAntennaHeight(JudgeReceiverLine("$" + GgaWith(6, "5"))));
    EXPECT_NEAR(RtkAntennaHeight(JudgeReceiverLine("$" + GgaWith(11, ""))).value_or(0), 545.4,
                1e-9);
    // Empty fields are no damage: no fix reads 0, 0 and still gives the later fields.
    v = JudgeReceiverLine("$GPGGA,123519,,,,,4,08,0.9,545.4,M,46.9,M,,");
    ASSERT_TRUE(v.Accepted());
    EXPECT_EQ(v.Latitude, 0.0);
    EXPECT_NEAR(RtkAntennaHeight(v).value_or(0), 592.3, 1e-9);
    v = JudgeReceiverLine("$" + GgaWith(9, ""));
    ASSERT_TRUE(v.Accepted());
    EXPECT_FALSE(v.Altitude);
    // Within the bounds.
    EXPECT_TRUE(JudgeReceiverLine("$" + GgaWith(9, "-100000.0")).Accepted());
    EXPECT_TRUE(JudgeReceiverLine("$" + GgaWith(11, "-200")).Accepted());
    EXPECT_TRUE(JudgeReceiverLine("$" + GgaWith(6, "8")).Accepted());

    v = JudgeReceiverLine("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    ASSERT_TRUE(v.Accepted());
    EXPECT_DOUBLE_EQ(v.SpeedKnots.value_or(-1), 22.4);
    EXPECT_DOUBLE_EQ(v.SpeedKmh.value_or(-1), 22.4 * 1.852);
    EXPECT_DOUBLE_EQ(v.Course.value_or(-1), 84.4);
    v = JudgeReceiverLine("$GPRMC,123519,V,,,,,,,230394,,");
    ASSERT_TRUE(v.Accepted());
    EXPECT_FALSE(v.SpeedKnots);
    // The magnetic track is usually empty: the knots still count.
    v = JudgeReceiverLine("$GPVTG,054.7,T,,M,005.5,N,010.2,K");
    ASSERT_TRUE(v.Accepted());
    EXPECT_DOUBLE_EQ(v.SpeedKnots.value_or(-1), 5.5);
    EXPECT_DOUBLE_EQ(v.SpeedKmh.value_or(-1), 10.2);
    EXPECT_DOUBLE_EQ(v.Course.value_or(-1), 54.7);
    v = JudgeReceiverLine("$HEHDT,123.4,T");
    EXPECT_EQ(v.Sentence, ReceiverSentence::HDT);
    EXPECT_DOUBLE_EQ(v.Heading.value_or(-1), 123.4);
    v = JudgeReceiverLine("$HEHDT,,T");
    EXPECT_TRUE(v.Accepted());
    EXPECT_FALSE(v.Heading);

    // Noise before the "$" is dropped, text is not; a lower-case checksum is a checksum.
    v = JudgeReceiverLine("\xFF\x01" + WithChecksum(kGga));
    EXPECT_EQ(v.Sentence, ReceiverSentence::GGA);
    EXPECT_TRUE(v.Accepted());
    std::string lower = WithChecksum(kGga);
    for (size_t i = lower.size() - 2; i < lower.size(); ++i)
        lower[i] = char(std::tolower(static_cast<unsigned char>(lower[i])));
    EXPECT_TRUE(JudgeReceiverLine(lower).Accepted());
}

TEST(ReceiverLineVerdict, ASentenceOfAnotherTypeIsAcceptedAndCarriesNothing) {
    for (const std::string& line :
         {std::string("$PXXXGGA,1,2,3,4,5,4,7,8,10.5,M,1.5,M"), std::string("$GPTXT,01,01,02,GGA"),
          WithChecksum("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
          std::string("$gpgga,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"),
          WithChecksum("GPZDA,201530.00,04,07,2002,00,00")}) {
        const ReceiverLineVerdict v = JudgeReceiverLine(line);
        EXPECT_TRUE(v.Accepted()) << line;
        EXPECT_NE(v.Sentence, ReceiverSentence::GGA) << line;
        EXPECT_FALSE(RtkAntennaHeight(v)) << line;
        EXPECT_FALSE(v.Heading || v.SpeedKnots || v.Course) << line;
    }
}

TEST(ReceiverLineVerdict, EveryReasonHasANameAndAClause) {
    for (size_t i = 1; i <= kReceiverRefusalReasons; ++i) {
        EXPECT_STRNE(ReceiverRefusalName(ReceiverRefusal(i)), "") << i;
        EXPECT_STRNE(ReceiverRefusalReason(ReceiverRefusal(i)), "") << i;
    }
    EXPECT_STREQ(ReceiverRefusalName(ReceiverRefusal::None), "");
}

TEST(ReceiverLineVerdict, HostileLinesGiveOnlyFiniteValuesWithinTheirBounds) {
    std::mt19937 random(16);
    std::vector<std::string> lines = {std::string(10000, ','),
                                      "GGA" + std::string(100000, '9'),
                                      "$GPRMC" + std::string(100000, ','),
                                      "*",
                                      "$*",
                                      "GGA*zz",
                                      "$GPGGA," + std::string(100000, '4')};
    for (int i = 0; i < 3000; ++i) {
        std::string line(random() % 200, ' ');
        for (char& c : line)
            c = char(i % 2 ? random() % 256 : "0123456789.,-NSEWe"[random() % 18]);
        const char* prefixes[] = {"$GPGGA,", "$GPRMC,", "$GPVTG,", "$HEHDT,"};
        line.insert(0, prefixes[i % 4]);
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        const ReceiverLineVerdict v = JudgeReceiverLine(line);
        if (!v.Accepted())
            continue;
        EXPECT_TRUE(std::fabs(v.Latitude) <= 90 && std::fabs(v.Longitude) <= 180) << line;
        EXPECT_LE(std::fabs(v.Altitude.value_or(0)), kFarthestAltitudeMetres) << line;
        EXPECT_LE(std::fabs(v.GeoidSeparation.value_or(0)), kFarthestGeoidSeparationMetres) << line;
        const int quality = v.FixQuality.value_or(0);
        EXPECT_TRUE(quality >= 0 && quality <= kHighestFixQuality) << line;
        for (const double degrees : {v.Heading.value_or(0), v.Course.value_or(0)})
            EXPECT_TRUE(degrees >= 0 && degrees <= 360) << line;
        for (const double speed : {v.SpeedKnots.value_or(0), v.SpeedKmh.value_or(0)})
            EXPECT_TRUE(std::isfinite(speed) && speed >= 0) << line;
    }
}

} // namespace
