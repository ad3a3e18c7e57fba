// The one verdict of a receiver line: what it refuses and why, and what an accepted line
// carries to the parser and to the acquisition's line handler.

#include "positioning/gnss/ReceiverLineVerdict.h"
#include "positioning/gnss/NmeaChecksum.h"
#include "positioning/gnss/NmeaParser.h"
#include "tests/positioning/gnss/NmeaFieldsForTests.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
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
    const std::vector<std::string_view> fields = SplitFields(kGga, ',');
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
        // Where the sentence starts: without a checksum nothing vouches for it.
        {"xx$" + kGga, R::TextBeforeDollar},
        {"$$" + kGga, R::TextBeforeDollar},
        {std::string("\xB5\x62\x01\x07\x5C") + nul + "ab$" + kGga, R::TextBeforeDollar},
        // With one, only the sentence's own bytes are judged: a wrong checksum is still wrong.
        {"xx" + wrong, R::WrongChecksum},
        {std::string("\xB5\x62") + nul + "$GPGGA,123519,48" + nul + "7.038,N" + "*" + sum,
         R::NulByte},
        // The checksum: wrong, or not two hex digits.
        {wrong, R::WrongChecksum},
        {"$" + kGga + "*" + sum.substr(0, 1), R::WrongChecksum},
        {"$" + kGga + "*" + sum + "A", R::WrongChecksum},
        {"$" + kGga + "*G1", R::WrongChecksum},
        {"$" + kGga + "*", R::WrongChecksum},
        // The address field: a talker and a type read, with more behind them.
        {"$GPGGAX" + kGga.substr(5), R::AddressField},
        {WithChecksum("GNRMC1,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
         R::AddressField},
        // The position.
        {"$" + GgaWith(2, "9100.000"), R::Position},
        {"$" + GgaWith(4, "18100.000"), R::Position},
        {"$" + GgaWith(2, "4807.038e0"), R::Position},
        {"$" + GgaWith(2, "48e1.038"), R::Position},
        {"$" + GgaWith(2, "nan"), R::Position},
        {"$" + GgaWith(2, ""), R::Position}, // a longitude without its latitude
        {"$" + GgaWith(3, "n"), R::Position},
        // A fix quality that is no whole number; altitude, geoid separation.
        {"$" + GgaWith(6, "-1"), R::FixQuality},
        {"$" + GgaWith(6, "4.0"), R::FixQuality},
        {"$" + GgaWith(6, "4x"), R::FixQuality},
        {"$" + GgaWith(6, "+4"), R::FixQuality},
        {"$" + GgaWith(6, "99999999999"), R::FixQuality},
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
        // Without a checksum, a sentence that lacks a field of its type was cut short: its last
        // number may be the start of a longer one (this altitude was 280.827).
        {"$GNGGA,133900.00,4134.50180323,N,09345.03586581,W,4,19,0.7,28", R::DamagedField},
        {"$GNGGA,133900.00,4134.50180323,N,09345.03586581,W,4,19,0.7,280.827,M,-31.0",
         R::DamagedField},
        {"$" + kGga.substr(0, kGga.size() - 1), R::DamagedField}, // 14 fields
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1", R::DamagedField},
        {"$GPVTG,054.7,T,,M,005.5,N,010.2", R::DamagedField},
        {"$HEHDT,123.4", R::DamagedField},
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
    // A sentence cut short is read when its checksum vouches that the receiver sent it so.
    EXPECT_TRUE(JudgeReceiverLine(WithChecksum("GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,"
                                               "545.4"))
                    .Accepted());
    EXPECT_TRUE(JudgeReceiverLine(WithChecksum("HEHDT,123.4")).Accepted());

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

    // Without a checksum, noise before the "$" is dropped.
    v = JudgeReceiverLine("\xFF\x01$" + kGga);
    EXPECT_EQ(v.Sentence, ReceiverSentence::GGA);
    EXPECT_TRUE(v.Accepted());
    EXPECT_TRUE(v.GivesPosition);
}

// A GGA of quality 0 says there is no fix: it gives no position, whatever its position fields
// hold, and its quality 0 is taken.
TEST(ReceiverLineVerdict, AGgaWithoutAFixGivesNoPositionWhateverItsFieldsHold) {
    for (const std::string& line :
         {WithChecksum("GPGGA,123520,4807.038,N,01131.000,E,0,00,99.9,545.4,M,46.9,M,,"),
          WithChecksum("GPGGA,123520,8960.000000,N,00000.000000,E,0,0,,137.000,M,13.000,M,,"),
          WithChecksum("GPGGA,123520,,,,,0,00,99.9,,M,,M,,"),
          WithChecksum("GPGGA,123520,4807.038,s,01131.000,x,0,00,99.9,,M,,M,,")}) {
        const ReceiverLineVerdict v = JudgeReceiverLine(line);
        ASSERT_TRUE(v.Accepted()) << line << ": " << ReceiverRefusalName(v.Refusal);
        EXPECT_FALSE(v.GivesPosition) << line;
        EXPECT_EQ(v.FixQuality, 0) << line;
        EXPECT_EQ(v.Latitude, 0.0) << line;
        EXPECT_EQ(v.Longitude, 0.0) << line;
    }
    // Any other quality, or none sent, gives the position it holds (empty: 0, 0).
    for (const char* quality : {"1", "", "9"})
        EXPECT_TRUE(JudgeReceiverLine("$" + GgaWith(6, quality)).GivesPosition) << quality;
    EXPECT_TRUE(JudgeReceiverLine("$GPGGA,123519,,,,,4,08,0.9,545.4,M,46.9,M,,").GivesPosition);
}

// The forms real receivers send, each read whole with every value exact.
TEST(ReceiverLineVerdict, ReadsEveryFormRealReceiversSend) {
    const std::string nul(1, '\0');
    // A binary frame of the receiver's own protocol that ended without a line end: the port
    // hands it on with the sentence that follows it.
    const std::string binaryFrame =
        std::string("\xB5\x62\x01\x07\x5C") + nul + nul + "\x10\xFE\x24\x13" + nul + "\x8C";
    std::string lowerHex = WithChecksum("GPGGA,092750.000,5321.6802,N,00630.3378,W,1,8,1.03,61.7,"
                                        "M,55.2,M,,");
    for (size_t i = lowerHex.size() - 2; i < lowerHex.size(); ++i)
        lowerHex[i] = char(std::tolower(static_cast<unsigned char>(lowerHex[i])));
    ASSERT_NE(lowerHex, WithChecksum("GPGGA,092750.000,5321.6802,N,00630.3378,W,1,8,1.03,61.7,M,"
                                     "55.2,M,,"))
        << "the checksum needs a letter for this case";
    const auto minutes = [](double degrees, double minutes) { return degrees + minutes / 60; };
    struct Case {
        std::string line;
        ReceiverSentence sentence;
        double latitude = 0, longitude = 0;
        std::optional<int> quality;
        std::optional<double> altitude, speedKnots, heading;
    };
    const Case cases[] = {
        // Talkers, 8 decimals of minutes, RTK fixed, a negative geoid separation.
        {WithChecksum("GNGGA,133900.00,4134.50180323,N,09345.03586581,W,4,19,0.7,280.827,M,"
                      "-31.045,M,1.0,0000"),
         ReceiverSentence::GGA, minutes(41, 34.50180323), -minutes(93, 45.03586581), 4, 280.827},
        {lowerHex, ReceiverSentence::GGA, minutes(53, 21.6802), -minutes(6, 30.3378), 1, 61.7},
        {WithChecksum("GLGGA,000001.00,3723.2475123,S,12158.3416234,E,5,12,0.8,12.5,M,-20.1,M,,"),
         ReceiverSentence::GGA, -minutes(37, 23.2475123), minutes(121, 58.3416234), 5, 12.5},
        {WithChecksum("GAGGA,101010.00,0000.0000000001,N,00000.0000000001,E,2,06,1.2,3.0,M,0.0,"
                      "M,,"),
         ReceiverSentence::GGA, 0.0000000001 / 60, 0.0000000001 / 60, 2, 3.0},
        {WithChecksum("BDGGA,101010.00,3954.1234567890,N,11623.9876543210,E,4,20,0.6,48.25,M,-8."
                      "5,M,,"),
         ReceiverSentence::GGA, minutes(39, 54.1234567890), minutes(116, 23.9876543210), 4, 48.25},
        // An SBAS fix, as some receivers code it: taken as sent.
        {WithChecksum("GBGGA,101011.00,3954.12345,N,11623.98765,E,9,14,0.9,48.3,M,-8.5,M,,"),
         ReceiverSentence::GGA, minutes(39, 54.12345), minutes(116, 23.98765), 9, 48.3},
        // NMEA 4.x: the mode and navigational status after the fields read.
        {WithChecksum("GNRMC,133900.00,A,4134.50180323,N,09345.03586581,W,0.022,,180526,,,R,V"),
         ReceiverSentence::RMC, 0, 0, std::nullopt, std::nullopt, 0.022},
        {WithChecksum("GNVTG,054.7,T,,M,005.5,N,010.2,K,D"), ReceiverSentence::VTG, 0, 0,
         std::nullopt, std::nullopt, 5.5},
        {WithChecksum("GPHDT,271.45,T"), ReceiverSentence::HDT, 0, 0, std::nullopt, std::nullopt,
         std::nullopt, 271.45},
        // A binary frame, NULs and all, or anything else before a checksummed sentence; a
        // receiver that starts each line with "$$".
        {binaryFrame + WithChecksum(kGga), ReceiverSentence::GGA, 48.1173, minutes(11, 31), 4,
         545.4},
        {"xx" + WithChecksum(kGga), ReceiverSentence::GGA, 48.1173, minutes(11, 31), 4, 545.4},
        {"$" + WithChecksum(kGga), ReceiverSentence::GGA, 48.1173, minutes(11, 31), 4, 545.4},
        {"\xFF\x01" + WithChecksum(kGga), ReceiverSentence::GGA, 48.1173, minutes(11, 31), 4,
         545.4},
        // No fix, as receivers say it: a placeholder where the position stands, quality 0.
        {"$GPGGA,235946.005,8960.000000,N,00000.000000,E,0,0,,137.000,M,13.000,M,,*49",
         ReceiverSentence::GGA, 0, 0, 0, 137.0},
        {WithChecksum("GNGGA,235947.00,9999.99999,N,99999.99999,E,0,00,99.99,,,,,,"),
         ReceiverSentence::GGA, 0, 0, 0},
        {WithChecksum("GPGGA,235948.00,,,,,0,00,,,M,,M,,"), ReceiverSentence::GGA, 0, 0, 0},
        {WithChecksum("GPRMC,235946.005,V,36000.0000,N,00000.0000,E,0.00,0.00,060180,,,N"),
         ReceiverSentence::RMC, 0, 0, std::nullopt, std::nullopt, 0.0},
        // Without a checksum, a whole sentence with nothing before it.
        {"$" + kGga, ReceiverSentence::GGA, 48.1173, minutes(11, 31), 4, 545.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ReceiverLineVerdict v = JudgeReceiverLine(c.line);
        ASSERT_TRUE(v.Accepted()) << ReceiverRefusalName(v.Refusal);
        EXPECT_EQ(v.Sentence, c.sentence);
        EXPECT_NEAR(v.Latitude, c.latitude, 5e-13);
        EXPECT_NEAR(v.Longitude, c.longitude, 5e-13);
        EXPECT_EQ(v.FixQuality, c.quality);
        EXPECT_EQ(v.Altitude, c.altitude);
        EXPECT_EQ(v.SpeedKnots, c.speedKnots);
        EXPECT_EQ(v.Heading, c.heading);
    }
    // The RTK rule holds for every quality but 4: an SBAS fix gives no RTK antenna height.
    EXPECT_FALSE(RtkAntennaHeight(JudgeReceiverLine("$" + GgaWith(6, "9"))));
    EXPECT_NEAR(RtkAntennaHeight(JudgeReceiverLine(cases[0].line)).value_or(0), 280.827 - 31.045,
                1e-9);
}

// What holds no NMEA sentence is no damaged sentence: not refused as one, not counted.
TEST(ReceiverLineVerdict, BytesThatHoldNoSentenceAreNotNmeaNotDamage) {
    const std::string nul(1, '\0');
    const std::string lines[] = {
        "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24",
        "!AIVDO,1,1,,,B3HOIj000H08MeD6IJtEWwsUoP06,0*2D",
        std::string("\xB5\x62\x01\x07\x5C") + nul + nul + "\x10\xFE\x13" + nul + "\x8C",
        std::string("\xB5\x62\x01\x07$\x01") + nul + "\xFE", // a "$" inside a binary frame
        "\xD3" + nul + "\x13\x3E\xD7\xD3\x02\x02\x98\x0E\xDE\xEF\x34\xB4\xBD\x62\xAC\x09\x41",
        kGga, // text that lost its "$": nothing marks it as a sentence
        // A "$" of a binary frame followed by printable bytes is no sentence either: no address
        // follows it.
        std::string("\xB5\x62\x02\x15$G") + nul + "\x8F*\x11",
        std::string("\xB5\x62$A1\x9C,\x03") + nul,
        std::string("\x13$9,") + nul + "*7F",
        "\x02\xA7$ab,c*1F",
        "$",
        "$GP GA" + kGga.substr(5),
        "$gpgga,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,",
    };
    NmeaFix fix;
    fix.Latitude = 12.5;
    NmeaParser parser(fix);
    for (const std::string& line : lines) {
        const ReceiverLineVerdict v = JudgeReceiverLine(line);
        EXPECT_EQ(v.Refusal, ReceiverRefusal::NotNmea) << line;
        EXPECT_FALSE(IsReceiverDamage(v.Refusal)) << line;
        EXPECT_FALSE(v.Accepted()) << line;
        EXPECT_EQ(parser.DispatchSentence(line), NmeaParser::Outcome::Ignored) << line;
    }
    EXPECT_EQ(parser.refusedSentences(), 0u);
    EXPECT_EQ(parser.checksumErrors(), 0u);
    EXPECT_EQ(fix.Latitude, 12.5);
}

// Sentences of the types the program does not read, in the forms receivers send them, whole or
// damaged: not read, and no damage.
TEST(ReceiverLineVerdict, SentencesOfTypesNotReadAreNoDamageWhateverTheirBytes) {
    const std::string nul(1, '\0');
    std::vector<std::string> lines = {
        WithChecksum("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
        WithChecksum("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
        WithChecksum("PUBX,00,081350.00,4717.113210,N,00833.915187,E,546.589,G3,2.1,2.0,0.007,"
                     "77.52,0.007,,0.92,1.19,0.77,9,0,0"),
        WithChecksum("GYOACC,0.012,0.015,0.031"),
        WithChecksum("SNRSTAT,1,2,45,38,0"),
        WithChecksum("GPZDA,201530.00,04,07,2002,00,00"),
        WithChecksum("GPTXT,01,01,02,ANTSTATUS=OK"),
        WithChecksum("PXGGA1,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"),
        WithChecksum("GP,GGA,123519"),
        "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00",
        "$GPGG*" + NmeaChecksum("GPGG"),
    };
    // Damaged ones: a wrong checksum, a NUL, a stray byte, text before the "$".
    std::string wrong = WithChecksum("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    lines.push_back(wrong);
    lines.push_back("$PUBX,00,0813" + nul + "50.00,4717.113210,N*5F");
    lines.push_back(WithChecksum("GYOACC,0.0\xFF"
                                 "12,0.015"));
    lines.push_back("xx$SNRSTAT,1,2,45,38,0");
    NmeaFix fix;
    fix.Latitude = 12.5;
    fix.FixQuality = 4;
    NmeaParser parser(fix);
    for (const std::string& line : lines) {
        const ReceiverLineVerdict v = JudgeReceiverLine(line);
        EXPECT_EQ(v.Refusal, ReceiverRefusal::NotRead) << line;
        EXPECT_EQ(v.Sentence, ReceiverSentence::Other) << line;
        EXPECT_FALSE(IsReceiverDamage(v.Refusal)) << line;
        EXPECT_FALSE(RtkAntennaHeight(v)) << line;
        EXPECT_FALSE(v.Heading || v.SpeedKnots || v.Course || v.FixQuality) << line;
        EXPECT_EQ(parser.DispatchSentence(line), NmeaParser::Outcome::Ignored) << line;
    }
    EXPECT_EQ(parser.refusedSentences(), 0u);
    EXPECT_EQ(parser.checksumErrors(), 0u);
    EXPECT_EQ(fix.Latitude, 12.5);
    EXPECT_EQ(fix.FixQuality, 4);
}

// Random binary frames of a receiver's own protocol, "$" bytes and line ends among them, each
// followed by a GGA, cut into lines as the port cuts them: every GGA is read, and no fragment
// of a frame is damage.
TEST(ReceiverLineVerdict, RandomBinaryFramesAreNoDamageAndEveryGgaAfterThemIsRead) {
    std::mt19937 random(59);
    std::string stream;
    const int frames = 10000;
    for (int i = 0; i < frames; ++i) {
        std::string frame = "\xB5\x62";
        const size_t payload = 8 + random() % 120;
        for (size_t b = 0; b < payload + 4; ++b)
            frame += char(random() % 256);
        stream += frame;
        stream += WithChecksum("GPGGA,1200" + std::to_string(10 + i % 50) +
                               ".00,4030.000,N,03306.000,E,4,12,0.8," + std::to_string(i % 900) +
                               ".5,M,10.0,M,,") +
                  "\r\n";
    }
    size_t ggas = 0;
    size_t damaged = 0;
    size_t start = 0;
    while (start < stream.size()) {
        size_t feed = stream.find('\n', start);
        if (feed == std::string::npos)
            feed = stream.size();
        const ReceiverLineVerdict v = JudgeReceiverLine(stream.substr(start, feed - start));
        start = feed + 1;
        if (v.Accepted() && v.Sentence == ReceiverSentence::GGA)
            ++ggas;
        if (IsReceiverDamage(v.Refusal))
            ++damaged;
    }
    EXPECT_EQ(ggas, size_t(frames));
    EXPECT_EQ(damaged, 0u);
}

TEST(ReceiverLineVerdict, EveryReasonHasANameAndAClause) {
    for (size_t i = 0; i < kReceiverRefusalReasons; ++i) {
        EXPECT_TRUE(IsReceiverDamage(ReceiverDamageAt(i))) << i;
        EXPECT_EQ(ReceiverDamageIndex(ReceiverDamageAt(i)), i);
        EXPECT_STRNE(ReceiverRefusalName(ReceiverDamageAt(i)), "") << i;
        EXPECT_STRNE(ReceiverRefusalReason(ReceiverDamageAt(i)), "") << i;
    }
    for (const ReceiverRefusal none :
         {ReceiverRefusal::None, ReceiverRefusal::NotNmea, ReceiverRefusal::NotRead}) {
        EXPECT_FALSE(IsReceiverDamage(none));
        EXPECT_STREQ(ReceiverRefusalName(none), "");
    }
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
        EXPECT_GE(v.FixQuality.value_or(0), 0) << line;
        for (const double degrees : {v.Heading.value_or(0), v.Course.value_or(0)})
            EXPECT_TRUE(degrees >= 0 && degrees <= 360) << line;
        for (const double speed : {v.SpeedKnots.value_or(0), v.SpeedKmh.value_or(0)})
            EXPECT_TRUE(std::isfinite(speed) && speed >= 0) << line;
    }
}

} // namespace
