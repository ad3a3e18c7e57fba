#include "AcquisitionSessionFixture.h"
#include "tests/support/SurveyLogColumns.h"

#include <algorithm>
#include <cctype>

namespace {

TEST_F(Session, EverySoundingIsLoggedOnceWithTheFixOfItsTime) {
    PseudoTerminal receiver, echoSounder;
    MapPort(11, receiver);
    MapPort(12, echoSounder);
    windows.alert = 0.706;
    ASSERT_TRUE(session->Start());

    // A sounding before the first GGA is shown, not logged.
    ASSERT_TRUE(echoSounder.write("$SDDBT,32.8,f,10.0,M,5.4,F\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().SoundingsNotLogged() == 1; }));

    // A GGA with a wrong checksum and a far position is never used.
    std::string wrong = Nmea("GPGGA,120000.00,4100.000,N,03500.000,E,4,12,0.8,50.0,M,10.0,M,,");
    wrong[wrong.size() - 3] = wrong[wrong.size() - 3] == '0' ? '1' : '0';
    ASSERT_TRUE(receiver.write(wrong));
    ASSERT_TRUE(
        receiver.write(Nmea("GPGGA,120000.10,4030.000,N,03306.000,E,4,12,0.8,50.0,M,10.0,M,,")));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().Position.HasGga; }));
    EXPECT_TRUE(map.isActive()) << "the first GNSS line after Start starts the map";
    EXPECT_NEAR(session->Core().Position.Longitude, 33.1, 1e-9);

    ASSERT_TRUE(echoSounder.write("$SDDBT,32.8,f,10.0,M,5.4,F\r\n$SDDBT,32.8,f,,M,5.4,F\r\n"
                                  "$SDDBT,32.8,f,0.3,M,5.4,F\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().SoundingsLogged() == 2; }));
    session->Stop();
    const std::string survey = Survey();
    EXPECT_EQ(std::count(survey.begin(), survey.end(), '\n'), 3) << survey;
    EXPECT_NE(survey.find(",40.5,33.1,"), std::string::npos);
    EXPECT_NE(survey.find(",10.60,0.00,10,0,NMEA DBT,1530.00,0.40,4,60.00,0.35,58.50\r\n"),
              std::string::npos)
        << survey;
    EXPECT_EQ(windows.alerts, (std::vector<bool>{false, false, true}))
        << "at or above the alert depth: 0.3 m x 1530 / 1500 + 0.4 = 0.706 m";
    EXPECT_NE(std::find(windows.events.begin(), windows.events.end(),
                        "Soundings not logged without a GNSS position: 1"),
              windows.events.end());
}

TEST_F(Session, OnlyTheGoodLinesOfASounderSendingCorruptLinesAreLoggedOnce) {
    PseudoTerminal receiver, echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));

    const std::string nul(1, '\0');
    const std::vector<std::string> lines = {
        Nmea("SDDBT,32.8,f,10.0,M,5.4,F"),
        Nmea("SDDBT,1.0,f,1e308,M,1.0,F"),            // finite, but not once corrected
        "$SDDBT,32.8,f,10.1,M,5.4,F\r\n",             // no checksum: read as it is
        "$SDDBT,1.0,f,7" + nul + ".5,M,1.0,F*00\r\n", // a NUL in the number, a wrong checksum
        Nmea("SDDBT,32.8,f,10.2,M,5.4,F"),
        "$SDDBT,32.8,f,7.5,M,5.4,F*00\r\n",         // a wrong checksum
        Nmea("SDDBT,1.0,f,7" + nul + ".5,M,1.0,F"), // a NUL the checksum cannot see
        Nmea("SDDBT,1.0,f,12000.01,M,1.0,F"),
        Nmea("SDDBT,32.8,f,10.3,M,5.4,F"),
    };
    ASSERT_NO_FATAL_FAILURE(SendAndStop(echoSounder, lines));

    const std::string survey = Survey();
    EXPECT_EQ(RawDepthColumn(survey), (std::vector<std::string>{"10", "10.1", "10.2", "10.3"}))
        << survey;
    for (const char* bad : {"INF", "inf", "NAN", "nan", "7.5", "12000"})
        EXPECT_EQ(survey.find(bad), std::string::npos) << bad;
    EXPECT_EQ(std::count(survey.begin(), survey.end(), '\n'), 5) << survey;
    const std::string xyz = ReadWholeFile(XyzFolder + "2024-05-03 Simple XYZ.csv").value_or("");
    EXPECT_EQ(std::count(xyz.begin(), xyz.end(), '\n'), 5) << xyz;
    const std::vector<double> good = {10.0, 10.1, 10.2, 10.3};
    ASSERT_EQ(windows.shownDepths.size(), good.size()) << "only the good depths are shown";
    for (size_t i = 0; i < good.size(); ++i)
        EXPECT_NEAR(windows.shownDepths[i], good[i] * 1530 / 1500 + 0.4, 1e-9);
    const auto told = std::count_if(windows.messages.begin(), windows.messages.end(), [](auto& m) {
        return m.first.rfind("Sounder line refused, not logged or shown: ", 0) == 0 && m.second;
    });
    EXPECT_EQ(told, 3) << "once for each reason";
    EXPECT_NE(std::find(windows.events.begin(), windows.events.end(),
                        "Sounder lines refused: 5 (wrong checksum 1, NUL byte 2, stray byte 0, "
                        "depth out of range 2)"),
              windows.events.end());
    EXPECT_FALSE(std::any_of(windows.messages.begin(), windows.messages.end(), [](auto& m) {
        return m.first.rfind("Sounder lines do not match", 0) == 0;
    }));
}

TEST_F(Session, EveryDamagedSounderLineIsRefusedToldOnceAndCountedAtStop) {
    PseudoTerminal receiver, echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));

    const std::string body = "SDDBT,16.40,f,8.10,M,2.74,F";
    const std::string right = Nmea(body); // CR LF included
    const std::string sum = right.substr(right.size() - 4, 2);
    const std::string wrong = "$" + body + (sum == "00" ? "*01" : "*00");
    std::string lower = right;
    for (size_t i = lower.size() - 4; i < lower.size() - 2; ++i)
        lower[i] = char(std::tolower(static_cast<unsigned char>(lower[i])));
    const std::string nul(1, '\0');
    const std::vector<std::string> lines = {
        Nmea("SDDBT,32.8,f,10.0,M,5.4,F"),
        // Damaged checksums.
        "$" + body + "*" + sum.substr(0, 1) + "\r\n",
        "$" + body + "*" + sum + "A\r\n",
        "$" + body + "*G1\r\n",
        "$" + body + "*\r\n",
        wrong + "X\r\n",
        wrong + "\xFF\r\n",
        wrong + "\x7F\r\n",
        Nmea("SDDBT,32.8,f,10.1,M,5.4,F"),
        // Bytes that cannot be in a sentence, and noise before one.
        "$SDDBT,16.40,f,8.10" + nul + "\r\n",
        "$SDDBT,16.40,f,8.1" + std::string(1, '\xFF') + "09,M,2.74,F\r\n",
        "\xFF" + Nmea("SDDBT,32.8,f,10.2,M,5.4,F"),
        "\x7F" + Nmea("SDDBT,32.8,f,10.3,M,5.4,F"),
        // Beyond any sea, the other way.
        Nmea("SDDBT,1.0,f,-1e300,M,1.0,F"),
        Nmea("SDDBT,1.0,f,-12001,M,1.0,F"),
        // Depth texts that are no finite number.
        Nmea("SDDBT,1.0,f,nan,M,1.0,F"),
        Nmea("SDDBT,1.0,f,NaN,M,1.0,F"),
        Nmea("SDDBT,1.0,f,inf,M,1.0,F"),
        Nmea("SDDBT,1.0,f,-inf,M,1.0,F"),
        Nmea("SDDBT,1.0,f,Infinity,M,1.0,F"),
        Nmea("SDDBT,1.0,f,1e400,M,1.0,F"),
        Nmea("SDDBT,1.0,f,-1e400,M,1.0,F"),
        Nmea("SDDBT,1.0,f,nan(123),M,1.0,F"),
        // Read as they always were.
        lower,
        Nmea("SDDBT,32.8,f,10.4,M,5*4,F"),
        "$SDDBT,32.8,f,10.5,M,5.4,F\r\n",
    };
    ASSERT_NO_FATAL_FAILURE(SendAndStop(echoSounder, lines));

    const std::string survey = Survey();
    EXPECT_EQ(RawDepthColumn(survey),
              (std::vector<std::string>{"10", "10.1", "10.2", "10.3", "8.1", "10.4", "10.5"}))
        << survey;
    // Every number of every row in plain digits: no exponent, no INF or NAN.
    std::istringstream rows(survey);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        std::istringstream fields(row.substr(0, row.find('\r')));
        std::string field;
        for (int i = 0; std::getline(fields, field, ','); ++i) {
            if (i != 0 && i != 11) { // the date and the message format
                EXPECT_EQ(field.find_first_not_of("-.0123456789"), std::string::npos)
                    << field << " in " << row;
            }
        }
    }
    const std::string xyz = ReadWholeFile(XyzFolder + "2024-05-03 Simple XYZ.csv").value_or("");
    EXPECT_EQ(std::count(xyz.begin(), xyz.end(), '\n'), 8) << xyz;
    EXPECT_EQ(windows.shownDepths.size(), 7u) << "only the good depths are shown";
    std::vector<std::string> told;
    for (const auto& [text, shown] : windows.messages)
        if (text.rfind("Sounder line refused, not logged or shown: ", 0) == 0 && shown)
            told.push_back(text);
    EXPECT_EQ(told.size(), 4u) << "once for each reason";
    EXPECT_EQ(session->Core().SounderLinesRefused(), 19u);
    EXPECT_NE(std::find(windows.events.begin(), windows.events.end(),
                        "Sounder lines refused: 19 (wrong checksum 7, NUL byte 1, stray byte 1, "
                        "depth out of range 10)"),
              windows.events.end())
        << "the count at Stop is every line refused";
}

TEST_F(Session, NoSoundingIsLoggedWithThePositionOfAReceiverThatHasGone) {
    QTemporaryDir links;
    PseudoTerminal receiver(links.path().toStdString() + "/receiver"), echoSounder;
    ASSERT_NO_FATAL_FAILURE(StartWithAFix(receiver, echoSounder));
    ASSERT_TRUE(echoSounder.write(Nmea("SDDBT,32.8,f,10.0,M,5.4,F")));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().SoundingsLogged() == 1; }));

    // Unplugged: the fix is well under 3 s old, but no sounding may take it any more.
    receiver.hangUp();
    ASSERT_TRUE(WaitUntil([&] {
        return std::find(windows.events.begin(), windows.events.end(),
                         "Disconnected from GPS on COM11") != windows.events.end();
    }));
    ASSERT_TRUE(echoSounder.write(Nmea("SDDBT,32.8,f,10.1,M,5.4,F") +
                                  Nmea("SDDBT,32.8,f,10.2,M,5.4,F") +
                                  Nmea("SDDBT,32.8,f,10.3,M,5.4,F")));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().SoundingsNotLogged() == 3; }));
    EXPECT_EQ(windows.shownDepths.size(), 4u) << "shown, not logged";
    session->Stop();

    EXPECT_EQ(RawDepthColumn(Survey()), std::vector<std::string>{"10"}) << Survey();
    const auto disconnected =
        std::find(windows.events.begin(), windows.events.end(), "Disconnected from GPS on COM11");
    EXPECT_NE(std::find(disconnected, windows.events.end(),
                        "Soundings not logged without a GNSS position: 3"),
              windows.events.end());
    EXPECT_EQ(session->Core().SoundingsLogged(), 1u);
}

TEST_F(Session, SounderLinesThatNeverMatchTheTypeAreReportedOnce) {
    PseudoTerminal echoSounder;
    MapPort(12, echoSounder);
    windows.type = "NMEA DPT";
    ASSERT_TRUE(session->Start());
    std::string lines;
    for (int i = 0; i < 120; ++i)
        lines += "$SDDBT,32.8,f,10.0,M,5.4,F\r\n";
    ASSERT_TRUE(echoSounder.write(lines));
    ASSERT_TRUE(sounder.Connected) << sounder.LastError;
    ASSERT_TRUE(WaitUntil([&] { return !windows.messages.empty(); })) << windows.events.size();
    RunEventsFor(50);
    const auto count = std::count_if(windows.messages.begin(), windows.messages.end(), [](auto& m) {
        return m.first == "Sounder lines do not match the type \"NMEA DPT\"";
    });
    EXPECT_EQ(count, 1);
    session->Stop();
}

} // namespace
