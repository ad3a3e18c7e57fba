#include "AcquisitionSessionFixture.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace {

TEST_F(Session, EveryDamagedReceiverLineChangesNothingIsToldOnceAndCountedAtStop) {
    PseudoTerminal receiver, echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));
    const auto sendReceiver = [&](const std::string& line) { SendReceiverLine(receiver, line); };
    const auto sound = [&](int step) { Sound(echoSounder, 10 + step); };
    // The good fix the rows must keep: 40.5 N, 33.1 E, fix quality 4, RTK antenna height
    // 50.0 + 10.0, RTK tide that less the antenna's 1.5 m above the water.
    const std::string good =
        Nmea("GPGGA,120000.10,4030.000,N,03306.000,E,4,12,0.8,50.0,M,10.0,M,,");
    ASSERT_NO_FATAL_FAILURE(sendReceiver(Nmea("HEHDT,45.0,T")));
    ASSERT_NO_FATAL_FAILURE(sendReceiver(Nmea("GPVTG,90.0,T,,M,5.0,N,9.3,K")));

    // Each of them, if anything of it were taken, would move the vessel to 48.1 N, 11.5 E or set
    // the RTK antenna height to 747.2 + 46.9 (or worse).
    const std::string far = "4807.038,N,01131.000,E";
    const std::string tail = ",4,08,0.9,747.2,M,46.9,M,,";
    const std::string nul(1, '\0');
    const std::string one(1, '\x01');
    const std::string ff(1, '\xFF');
    std::string wrong = Nmea("GPGGA,123519," + far + tail);
    wrong[wrong.size() - 3] = wrong[wrong.size() - 3] == '0' ? '1' : '0';
    const std::vector<std::string> damaged = {
        "$GPGGA,123519,48" + nul + "7.038,N,01131.000,E" + tail + "\r\n",
        "$GPGGA,123519," + far + ",4,08,0." + ff + "9,747.2,M,46.9,M,,\r\n",
        Nmea("GPGGA,123519," + far + ",4,08,0." + one + "9,747.2,M,46.9,M,,"),
        Nmea("GPGGA,123519," + far + ",4x,08,0.9,747.2,M,46.9,M,,"),
        Nmea("GPGGA,123519,9100.000,N,01131.000,E" + tail),
        Nmea("GPGGA,123519,4807.038,N,18100.000,E" + tail),
        Nmea("GPGGA,123519,4807.038e0,N,01131.000,E" + tail),
        "xx$GPGGA,123519," + far + tail + "\r\n",
        Nmea("GPGGA,123519," + far + ",4,08,0.9,1e300,M,46.9,M,,"),
        Nmea("GPGGA,123519," + far + ",4,08,0.9,747.2,M,460.9,M,,"),
        wrong,
        "$GPGGA,123519," + far + tail + "*G1\r\n",
        Nmea("GPGGAX,123519," + far + tail),
        Nmea("HEHDT,400.0,T"),
        Nmea("GPRMC,123519,A," + far + ",-5.0,084.4,230394,003.1,W"),
        // Cut short after its altitude, without a checksum to say so: taken, its altitude
        // (280.827 before the cut) would be 28, and so would the RTK antenna height.
        "$GNGGA,133900.00," + far + ",4,19,0.7,28\r\n",
    };
    // Not damaged, and not a GGA either, whatever letters it carries.
    const std::string proprietary = Nmea("PXGGA1,123519," + far + tail);

    int step = 0;
    for (const std::string& line : damaged) {
        ASSERT_NO_FATAL_FAILURE(sendReceiver(good));
        ASSERT_NO_FATAL_FAILURE(sendReceiver(line));
        ASSERT_NO_FATAL_FAILURE(sound(step++));
    }
    ASSERT_NO_FATAL_FAILURE(sendReceiver(good));
    ASSERT_NO_FATAL_FAILURE(sendReceiver(proprietary));
    ASSERT_NO_FATAL_FAILURE(sound(step++));
    EXPECT_DOUBLE_EQ(session->Core().State.GyroHeading, 45.0);
    EXPECT_DOUBLE_EQ(session->Core().State.SpeedKnots, 5.0);
    // The good line after them is taken whole.
    ASSERT_NO_FATAL_FAILURE(
        sendReceiver(Nmea("GPGGA,120001.10,4031.000,N,03307.000,E,4,12,0.8,64.2,M,10.0,M,,")));
    ASSERT_NO_FATAL_FAILURE(sound(step++));
    session->Stop();

    const std::vector<std::vector<std::string>> logged = LoggedRows();
    ASSERT_EQ(logged.size(), size_t(step)) << Survey();
    for (size_t i = 0; i + 1 < logged.size(); ++i) {
        const auto& f = logged[i];
        SCOPED_TRACE(i < damaged.size() ? damaged[i] : proprietary);
        EXPECT_EQ(f[9], std::to_string(10 + i));
        // Latitude, longitude, fix quality, RTK antenna height, RTK tide.
        EXPECT_EQ(f[1], "40.5");
        EXPECT_EQ(f[2], "33.1");
        EXPECT_EQ(f[14], "4");
        EXPECT_EQ(f[15], "60.00");
        EXPECT_EQ(f[17], "58.50");
    }
    const auto& last = logged.back();
    EXPECT_EQ(last[1], "40.5166666667");
    EXPECT_EQ(last[2], "33.1166666667");
    EXPECT_EQ(last[15], "74.20");
    EXPECT_EQ(last[17], "72.70");

    std::vector<std::string> told;
    for (const auto& [text, shown] : windows.messages)
        if (text.rfind("Receiver line refused, nothing of it used: ", 0) == 0 && shown)
            told.push_back(text);
    EXPECT_EQ(told.size(), 12u) << "once for each reason";
    EXPECT_EQ(session->Core().ReceiverLinesRefused(), damaged.size());
    EXPECT_NE(std::find(windows.events.begin(), windows.events.end(),
                        "Receiver lines refused: 16 (wrong checksum 2, NUL byte 1, stray byte 2, "
                        "text before $ 1, address field 1, position 3, fix quality 1, altitude 1, "
                        "geoid separation 1, heading or course 1, speed 1, damaged field 1)"),
              windows.events.end())
        << "the count at Stop is every line refused";
}

// The forms the receivers of a survey day send, read through the receiver's port into the
// survey log: every one taken with its values, and what is not NMEA passed by without a word.
TEST_F(Session, EveryFormRealReceiversSendIsReadIntoTheLogAndWhatIsNotNmeaIsPassedBy) {
    PseudoTerminal receiver, echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));
    const auto sendReceiver = [&](const std::string& bytes) { SendReceiverLine(receiver, bytes); };
    int step = 0;
    const auto sound = [&] { Sound(echoSounder, 10 + step++); };
    const std::string nul(1, '\0');
    // A binary frame of the receiver's own protocol, ended without a line end.
    const std::string binaryFrame =
        std::string("\xB5\x62\x01\x07\x5C") + nul + nul + "\x10\xFE\x24\x13" + nul + "\x8C";
    std::string lowerHex = Nmea("GPGGA,092750.000,5321.6802,N,00630.3378,W,1,8,1.03,61.7,M,55.2,"
                                "M,,");
    const std::string upperHex = lowerHex;
    for (size_t i = lowerHex.size() - 4; i < lowerHex.size() - 2; ++i)
        lowerHex[i] = char(std::tolower(static_cast<unsigned char>(lowerHex[i])));
    ASSERT_NE(lowerHex, upperHex) << "the checksum needs a letter for this case";
    const auto minutes = [](double degrees, double minutes) { return degrees + minutes / 60; };
    struct Fix {
        std::string bytes;
        double latitude, longitude;
        int quality;
        // The RTK antenna height the row carries: set by quality 4 alone.
        double antennaHeight;
    };
    const Fix fixes[] = {
        {Nmea("GNGGA,133900.00,4134.50180323,N,09345.03586581,W,4,19,0.7,280.827,M,-31.045,M,1."
              "0,0000"),
         minutes(41, 34.50180323), -minutes(93, 45.03586581), 4, 249.782},
        {lowerHex, minutes(53, 21.6802), -minutes(6, 30.3378), 1, 249.782},
        {Nmea("GLGGA,000001.00,3723.2475123,S,12158.3416234,E,5,12,0.8,12.5,M,-20.1,M,,"),
         -minutes(37, 23.2475123), minutes(121, 58.3416234), 5, 249.782},
        {Nmea("GAGGA,101010.00,3954.1234567890,N,11623.9876543210,E,2,06,1.2,3.0,M,0.0,M,,"),
         minutes(39, 54.1234567890), minutes(116, 23.9876543210), 2, 249.782},
        {Nmea("BDGGA,101011.00,3954.12345678,N,11623.98765432,E,4,20,0.6,48.25,M,-8.5,M,,"),
         minutes(39, 54.12345678), minutes(116, 23.98765432), 4, 39.75},
        // An SBAS fix coded 9: taken as sent, no RTK height.
        {Nmea("GBGGA,101012.00,3954.12346,N,11623.98766,E,9,14,0.9,48.3,M,-8.5,M,,"),
         minutes(39, 54.12346), minutes(116, 23.98766), 9, 39.75},
        {binaryFrame + Nmea("GNGGA,101013.00,3954.12347,N,11623.98767,E,4,20,0.6,48.35,M,-8.5,M,,"),
         minutes(39, 54.12347), minutes(116, 23.98767), 4, 39.85},
        {"$" + Nmea("GPGGA,101014.00,3954.12348,N,11623.98768,E,4,20,0.6,48.45,M,-8.5,M,,"),
         minutes(39, 54.12348), minutes(116, 23.98768), 4, 39.95},
        {"xy" + Nmea("GPGGA,101015.00,3954.12349,N,11623.98769,E,5,20,0.6,48.55,M,-8.5,M,,"),
         minutes(39, 54.12349), minutes(116, 23.98769), 5, 39.95},
    };
    int previousQuality = 4;
    for (const Fix& fix : fixes) {
        const size_t boxes = windows.gnssBoxes.size();
        ASSERT_NO_FATAL_FAILURE(sendReceiver(fix.bytes));
        // The box takes the quality of the GGA before the line: the SBAS fix is any other
        // value, neither 0, 1, 2 nor 4, and yellow.
        if (previousQuality == 9) {
            ASSERT_EQ(windows.gnssBoxes.size(), boxes + 1);
            EXPECT_EQ(windows.gnssBoxes.back(), kColourYellow);
        }
        previousQuality = fix.quality;
        ASSERT_NO_FATAL_FAILURE(sound());
    }
    ASSERT_NO_FATAL_FAILURE(sendReceiver(Nmea("GPHDT,271.45,T")));
    EXPECT_DOUBLE_EQ(session->Core().State.GyroHeading, 271.45);
    ASSERT_NO_FATAL_FAILURE(sendReceiver(Nmea("GNRMC,133900.00,A,4134.50180323,N,09345.03586581,"
                                              "W,1.25,,180526,,,R,V")));
    EXPECT_DOUBLE_EQ(session->Core().State.SpeedKnots, 1.25);
    ASSERT_NO_FATAL_FAILURE(sendReceiver(Nmea("GNVTG,054.7,T,,M,005.5,N,010.2,K,D")));
    EXPECT_DOUBLE_EQ(session->Core().State.SpeedKnots, 5.5);
    // On the same port: an AIS sentence and a binary frame alone hold no NMEA sentence.
    ASSERT_NO_FATAL_FAILURE(sendReceiver("!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\r\n"));
    ASSERT_NO_FATAL_FAILURE(sendReceiver(binaryFrame + "\r\n"));
    ASSERT_NO_FATAL_FAILURE(sound());
    const size_t loggedWithFixes = std::size(fixes) + 1;

    // The fix is lost, as receivers say it: no sounding may take the last fix for current.
    ASSERT_NO_FATAL_FAILURE(sendReceiver(
        "$GPGGA,235946.005,8960.000000,N,00000.000000,E,0,0,,137.000,M,13.000,M,,*49\r\n"));
    ASSERT_NO_FATAL_FAILURE(
        sendReceiver(Nmea("GPRMC,235946.005,V,36000.0000,N,00000.0000,E,0.00,0.00,060180,,,N")));
    EXPECT_DOUBLE_EQ(session->Core().State.SpeedKnots, 0.0);
    ASSERT_NO_FATAL_FAILURE(sound());
    EXPECT_EQ(session->Core().Position.FixQuality, 0);
    EXPECT_EQ(session->Core().SoundingsNotLogged(), 1u);
    session->Stop();

    const std::vector<std::vector<std::string>> logged = LoggedRows();
    ASSERT_EQ(logged.size(), loggedWithFixes) << Survey();
    for (size_t i = 0; i < std::size(fixes); ++i) {
        SCOPED_TRACE(fixes[i].bytes);
        const auto& f = logged[i];
        EXPECT_NEAR(std::stod(f[1]), fixes[i].latitude, 1e-10);
        EXPECT_NEAR(std::stod(f[2]), fixes[i].longitude, 1e-10);
        EXPECT_EQ(f[14], std::to_string(fixes[i].quality));
        EXPECT_NEAR(std::stod(f[15]), fixes[i].antennaHeight, 0.005);
    }
    EXPECT_EQ(logged.back()[14], "5") << "the last fix, before it was lost";

    EXPECT_EQ(session->Core().ReceiverLinesRefused(), 0u);
    EXPECT_EQ(session->Core().ReceiverLinesNotNmea(), 2u);
    for (const auto& [text, shown] : windows.messages)
        EXPECT_EQ(text.find("Receiver line"), std::string::npos) << text;
    EXPECT_NE(std::find(windows.events.begin(), windows.events.end(),
                        "Receiver data that is not NMEA: 2 lines"),
              windows.events.end());
    for (const std::string& event : windows.events)
        EXPECT_EQ(event.rfind("Receiver lines refused", 0), std::string::npos) << event;
}

// Binary frames of a receiver's own protocol between its GGAs, "$" bytes followed by printable
// ones and line ends among their random bytes, through the receiver's port: not one fragment is
// told or counted as a damaged line, and every GGA is read.
TEST_F(Session, BinaryFramesBetweenTheGgasAreNeitherToldNorCountedAndEveryGgaIsRead) {
    PseudoTerminal receiver, echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));
    const std::shared_ptr<size_t> ggasApplied = CountGgasApplied();
    const size_t& ggas = *ggasApplied;
    std::mt19937 random(59);
    const size_t frames = 3000;
    // A pseudo-terminal holds a few kilobytes until the port reads them.
    const size_t framesPerWrite = 10;
    for (size_t sent = 0; sent < frames;) {
        std::string bytes;
        for (size_t i = 0; i < framesPerWrite; ++i, ++sent) {
            bytes += "\xB5\x62";
            const size_t payload = 8 + random() % 120;
            for (size_t b = 0; b < payload + 4; ++b)
                bytes += char(random() % 256);
            bytes += Nmea("GPGGA,12" + std::to_string(1000 + sent % 5000) +
                          ".10,4030.000,N,03306.000,E,4,12,0.8,50.0,M,10.0,M,,");
        }
        ASSERT_TRUE(receiver.write(bytes));
        ASSERT_TRUE(WaitUntil([&] { return ggas == sent; })) << ggas << " of " << sent;
    }
    session->Stop();

    EXPECT_EQ(ggas, frames);
    EXPECT_EQ(session->Core().ReceiverLinesRefused(), 0u);
    EXPECT_EQ(gnss.RefusedSentences() + gnss.ChecksumErrors(), 0u);
    for (const auto& [text, shown] : windows.messages)
        EXPECT_EQ(text.find("Receiver line"), std::string::npos) << text;
    for (const std::string& event : windows.events)
        EXPECT_EQ(event.rfind("Receiver lines refused", 0), std::string::npos) << event;
    EXPECT_GT(session->Core().ReceiverLinesNotNmea(), 0u) << "the fragments are counted apart";
}

// Sentences of the types the program does not read, as receivers send them, whole or damaged,
// through the receiver's port: not told, not counted as damage, the GGAs among them read; a
// damaged GGA, RMC, VTG or HDT among them is still refused, told and counted.
TEST_F(Session, SentencesOfOtherTypesAreNotToldNorCountedAndDamagedOnesOfTheFourStillAre) {
    PseudoTerminal receiver, echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));
    const std::shared_ptr<size_t> ggasApplied = CountGgasApplied();
    const size_t& ggas = *ggasApplied;
    const std::string nul(1, '\0');
    std::string wrongGsa = Nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    wrongGsa[wrongGsa.size() - 3] = wrongGsa[wrongGsa.size() - 3] == '0' ? '1' : '0';
    const std::vector<std::string> others = {
        Nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
        Nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
        Nmea("PUBX,00,081350.00,4717.113210,N,00833.915187,E,546.589,G3,2.1,2.0,0.007,77.52,"
             "0.007,,0.92,1.19,0.77,9,0,0"),
        Nmea("GYOACC,0.012,0.015,0.031"),
        Nmea("SNRSTAT,1,2,45,38,0"),
        wrongGsa,
        "$PUBX,00,0813" + nul + "50.00,4717.113210,N*5F\r\n",
        "xx$SNRSTAT,1,2,45,38,0\r\n",
    };
    const std::string ais = "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\r\n";
    std::string wrongGga = Nmea("GPGGA,120002.10,4031.000,N,03307.000,E,4,12,0.8,64.2,M,10.0,M,,");
    wrongGga[wrongGga.size() - 3] = wrongGga[wrongGga.size() - 3] == '0' ? '1' : '0';
    const std::vector<std::string> damagedOfTheFour = {
        wrongGga,
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,0" + nul + "84.4,230394,003.1,W\r\n",
        "xx$GPVTG,054.7,T,,M,005.5,N,010.2,K\r\n",
        Nmea("HEHDT,400.0,T"),
    };
    size_t gga = 0;
    const auto goodGga = [&gga] {
        return Nmea("GPGGA,1201" + std::to_string(10 + gga++) +
                    ".10,4030.000,N,03306.000,E,4,12,0.8,50.0,M,10.0,M,,");
    };
    for (const std::string& line : others) {
        ASSERT_NO_FATAL_FAILURE(SendReceiverLine(receiver, line));
        ASSERT_NO_FATAL_FAILURE(SendReceiverLine(receiver, goodGga()));
    }
    ASSERT_NO_FATAL_FAILURE(SendReceiverLine(receiver, ais));
    for (const std::string& line : damagedOfTheFour) {
        ASSERT_NO_FATAL_FAILURE(SendReceiverLine(receiver, line));
        ASSERT_NO_FATAL_FAILURE(SendReceiverLine(receiver, goodGga()));
    }
    session->Stop();

    EXPECT_EQ(ggas, gga) << "every good GGA read";
    std::vector<std::string> told;
    for (const auto& [text, shown] : windows.messages)
        if (text.rfind("Receiver line refused", 0) == 0)
            told.push_back(text);
    EXPECT_EQ(told.size(), damagedOfTheFour.size()) << "once for each reason of the four";
    EXPECT_EQ(session->Core().ReceiverLinesRefused(), damagedOfTheFour.size());
    EXPECT_EQ(session->Core().ReceiverSentencesNotRead(), others.size());
    EXPECT_EQ(session->Core().ReceiverLinesNotNmea(), 1u);
    for (const std::string expected :
         {"Receiver lines refused: 4 (wrong checksum 1, NUL byte 1, text before $ 1, heading or "
          "course 1)",
          "Receiver sentences of types not read: 8 lines",
          "Receiver data that is not NMEA: 1 line"})
        EXPECT_NE(std::find(windows.events.begin(), windows.events.end(), expected),
                  windows.events.end())
            << expected;
}

// A receiver that loses its fix may still fill the position fields of its GGA: with quality 0
// the sentence gives no position. The port, the survey's position and what the map and the
// caster are fed keep the last fix's place; its quality 0 is taken, so that place is not
// current any more.
TEST_F(Session, AGgaOfQualityZeroWithARealLookingPositionMovesNothingAndItsQualityIsTaken) {
    PseudoTerminal receiver, echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));
    ASSERT_EQ(session->Core().Position.FixQuality, 4);
    ASSERT_NO_FATAL_FAILURE(SendReceiverLine(
        receiver, Nmea("GPGGA,120001.10,4035.000,N,03310.000,E,0,04,9.9,75.0,M,10.0,M,,")));
    EXPECT_DOUBLE_EQ(double(gnss.GetLatitude()), 40.5);
    EXPECT_DOUBLE_EQ(double(gnss.GetLongitude()), 33.1);
    EXPECT_DOUBLE_EQ(double(gnss.GetAltitude()), 50.0);
    EXPECT_EQ(gnss.GetFixQuality(), 0);
    EXPECT_DOUBLE_EQ(session->Core().State.VesselLatitude, 40.5);
    EXPECT_DOUBLE_EQ(session->Core().State.VesselLongitude, 33.1);
    const PositionRecord& record = session->Core().Position;
    EXPECT_EQ(record.FixQuality, 0);
    EXPECT_DOUBLE_EQ(record.Latitude, 40.5);
    EXPECT_DOUBLE_EQ(record.Longitude, 33.1);
    EXPECT_FALSE(IsCurrentPosition(record, Clock::tickCount()));
    ASSERT_NO_FATAL_FAILURE(Sound(echoSounder, 12));
    EXPECT_EQ(session->Core().SoundingsNotLogged(), 1u);
    EXPECT_EQ(session->Core().ReceiverLinesRefused(), 0u);
    session->Stop();
}

} // namespace
