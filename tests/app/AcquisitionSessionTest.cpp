#include "app/survey_windows/AcquisitionSession.h"
#include "../survey/SounderScanForTests.h"
#include "AcquisitionWindowsForTests.h"
#include "platform/Clock.h"
#include "platform/DataPaths.h"
#include "platform/EventLog.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/SerialChannel.h"
#include "positioning/gnss/NmeaChecksum.h"
#include "positioning/gnss/SerialArrivals.h"
#include "positioning/gnss/TavrinSerialGPS.h"
#include "survey/MapTimerDrawingPause.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SurveyLogColumns.h"
#include "tests/support/TestEnvironment.h"
#include "tools/devsim/PseudoTerminal.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace {

using Windows = AcquisitionWindowsForTests;

std::string Nmea(const std::string& body) {
    return "$" + body + "*" + NmeaChecksum(body) + "\r\n";
}

struct Session : ::testing::Test {
    QTemporaryDir dir;
    Windows windows;
    TTavrinSerialGPS gnss, sounder;
    QTimer map, echogram;
    std::unique_ptr<AcquisitionSession> session;
    std::string root;

    void SetUp() override {
        root = dir.path().toStdString() + "/2024-05-03/";
        LogFolder = root + "LOG/";
        XyzFolder = root + "XYZ/";
        TodayText = "2024-05-03";
        CoordinatesLogPath = LogFolder + "2024-05-03 Coordinates.csv";
        // Ports another test mapped lead nowhere now: their terminals may have been reused.
        for (int port : {11, 12})
            MapPath(port, dir.path().toStdString() + "/no-device");
        gnss.PortNumber = 11;
        sounder.PortNumber = 12;
        gnss.PollInterval = sounder.PollInterval = 5;
        session = std::make_unique<AcquisitionSession>(&gnss, &sounder, &map, &echogram, &windows,
                                                       &windows, ScanForTests);
        session->BindPorts();
    }
    void TearDown() override {
        session.reset();
        BuildDataPaths();
    }
    static void MapPath(int number, const std::string& path) {
        IniFile ini(TestEnvironment::settingsFile());
        ini.writeString(QStringLiteral("SERIAL_PORTS"), QStringLiteral("COM%1").arg(number),
                        QString::fromStdString(path));
    }
    // Through its link, where it has one: a device unplugged must be mapped so.
    static void MapPort(int number, const PseudoTerminal& terminal) {
        MapPath(number, terminal.linkPath());
    }
    std::string Survey() { return ReadWholeFile(CoordinatesLogPath).value_or(""); }
    // Sends the lines at once, waits until the session has had every one of them, and stops.
    void SendAndStop(PseudoTerminal& echoSounder, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line;
        ASSERT_TRUE(echoSounder.write(bytes));
        ASSERT_TRUE(WaitUntil([&] { return windows.sounderLines.size() == lines.size(); }));
        session->Stop();
    }
    // Sends the bytes of one receiver line and waits until the session has had it.
    void SendReceiverLine(PseudoTerminal& receiver, const std::string& bytes) {
        const size_t before = windows.gnssLines.size();
        ASSERT_TRUE(receiver.write(bytes));
        ASSERT_TRUE(WaitUntil([&] { return windows.gnssLines.size() == before + 1; })) << bytes;
    }
    // Sends a sounding of `metres` and waits until the session has had it.
    void Sound(PseudoTerminal& echoSounder, int metres) {
        const size_t before = windows.sounderLines.size();
        ASSERT_TRUE(
            echoSounder.write(Nmea("SDDBT,32.8,f," + std::to_string(metres) + ".0,M,5.4,F")));
        ASSERT_TRUE(WaitUntil([&] { return windows.sounderLines.size() == before + 1; }));
    }
    // The survey log's rows after its header, each cut into its 18 columns.
    std::vector<std::vector<std::string>> LoggedRows() {
        std::istringstream rows(Survey());
        std::string row;
        std::getline(rows, row);
        std::vector<std::vector<std::string>> logged;
        while (std::getline(rows, row)) {
            EXPECT_LT(row.size(), 300u) << row;
            std::vector<std::string> fields;
            std::istringstream columns(row.substr(0, row.find('\r')));
            for (std::string field; std::getline(columns, field, ',');)
                fields.push_back(field);
            EXPECT_EQ(fields.size(), 18u) << row;
            fields.resize(18);
            logged.push_back(fields);
        }
        return logged;
    }
    // From now on, counts the GGAs the receiver's port applies.
    std::shared_ptr<size_t> CountGgasApplied() {
        auto count = std::make_shared<size_t>(0);
        gnss.OnGgaApplied = [count, applied = gnss.OnGgaApplied](QObject* sender) {
            ++*count;
            applied(sender);
        };
        return count;
    }
    // Starts with both devices on pseudo-terminals and waits for the receiver's first fix.
    void StartWithAFix(PseudoTerminal& receiver, PseudoTerminal& echoSounder) {
        MapPort(11, receiver);
        MapPort(12, echoSounder);
        ASSERT_TRUE(session->Start());
        ASSERT_TRUE(receiver.write(
            Nmea("GPGGA,120000.10,4030.000,N,03306.000,E,4,12,0.8,50.0,M,10.0,M,,")));
        ASSERT_TRUE(WaitUntil([&] { return session->Core().Position.HasGga; }));
    }
};

TEST_F(Session, StartRefusesFaultyValuesBeforeOpeningAnything) {
    struct Case {
        std::function<void(Windows&)> spoil;
        std::string message;
        std::string control;
    };
    const Case cases[] = {
        {[](Windows& w) { w.setup.OffsetA = "0.35 m"; }, "Failed! Recheck offset A", "OffsetA"},
        {[](Windows& w) { w.setup.SV = "1299"; }, "Error in Sound Velocity (SV) value", "SV"},
        {[](Windows& w) { w.setup.TideHt = ""; }, "Failed! Recheck tide height", "TideHt"},
        {[](Windows& w) { w.geodetic.edIF = "298.257"; },
         "Cannot start: check the geodetic parameter \"Flattening\" in Device Settings.", "edIF"},
        {[](Windows& w) { w.geodetic.edSX = "nan"; },
         "Cannot start: check the geodetic parameter \"X Shift\" in Device Settings.", "edSX"},
        {[](Windows& w) { w.type = "nmea dbt"; }, "", "cSBESMessage"},
        {[](Windows& w) { w.formatValues = -1; }, "", "eSBESFormat"},
        {[](Windows& w) { w.formatValues = 2; }, "", "eSBESFormat"},
        // A format that reads fewer numbers than the type carries: every line would be invalid.
        {[](Windows& w) {
             w.type = "Tavrin XDR H/L";
             w.formatValues = 1;
         },
         "Cannot start: the sounder format reads 1 numbers, the type \"Tavrin XDR H/L\" needs 2.",
         "eSBESFormat"},
        {[](Windows& w) { w.format = ""; },
         "Cannot start: the sounder format reads 0 numbers, the type \"NMEA DBT\" needs 1.",
         "eSBESFormat"},
        {[](Windows& w) {
             w.type = "OTHER";
             w.format = "";
         },
         "", "eSBESFormat"},
    };
    for (const Case& c : cases) {
        Windows fresh;
        c.spoil(fresh);
        windows = fresh;
        windows.pressed = true; // the click pressed the button
        SCOPED_TRACE(c.control);
        EXPECT_FALSE(session->RealtimeClick());
        ASSERT_EQ(windows.refusals.size(), 1u);
        if (!c.message.empty())
            EXPECT_EQ(windows.refusals[0], c.message);
        EXPECT_EQ(windows.focus[0], c.control);
        EXPECT_FALSE(windows.pressed) << "a refusal releases the button";
        EXPECT_FALSE(windows.running);
        EXPECT_FALSE(session->Running());
        EXPECT_FALSE(std::filesystem::exists(LogFolder)) << "nothing is written";
    }
    // The same values with the sensor off do not look at the sounder.
    windows = Windows();
    windows.sensorEnabled = false;
    windows.type = "unknown";
    EXPECT_TRUE(session->RealtimeClick());
    session->Stop();
}

TEST_F(Session, APortPageThatDoesNotApplyStopsStartBeforeAnythingIsWritten) {
    PseudoTerminal receiver;
    MapPort(11, receiver);
    windows.portPagesApply = false;
    windows.pressed = true; // the click pressed the button
    EXPECT_FALSE(session->RealtimeClick());
    EXPECT_TRUE(windows.refusals.empty()) << "the device settings have said why";
    EXPECT_FALSE(windows.pressed);
    EXPECT_FALSE(windows.running);
    EXPECT_FALSE(session->Running());
    EXPECT_FALSE(gnss.Connected);
    EXPECT_FALSE(std::filesystem::exists(LogFolder)) << "no geodesy entry for a run that never was";
    EXPECT_TRUE(windows.events.empty());
}

TEST_F(Session, AGeodesyLogThatCannotBeWrittenStopsStart) {
    std::filesystem::create_directories(root);
    ASSERT_TRUE(AppendToFile(root + "LOG", "a file where the folder belongs"));
    EXPECT_FALSE(session->Start());
    ASSERT_EQ(windows.refusals.size(), 1u);
    EXPECT_EQ(windows.refusals[0].rfind("Cannot start: the geodesy log cannot be written", 0), 0u);
    EXPECT_FALSE(session->Running());
}

TEST_F(Session, StartAndStopWriteTheEventsInOrder) {
    PseudoTerminal receiver, echoSounder;
    MapPort(11, receiver);
    MapPort(12, echoSounder);
    MarkMapTimerPausedByDrawing();
    ASSERT_TRUE(session->RealtimeClick());
    EXPECT_TRUE(gnss.Connected);
    EXPECT_TRUE(sounder.Connected);
    EXPECT_TRUE(windows.pressed);
    EXPECT_TRUE(windows.running);
    EXPECT_TRUE(echogram.isActive());
    EXPECT_EQ(windows.memo, std::vector<std::string>{"ZSENSOR Open called on port: COM12"});
    EXPECT_FALSE(session->RealtimeClick());
    EXPECT_FALSE(MapTimerPausedByDrawing());
    EXPECT_EQ(windows.events,
              (std::vector<std::string>{"Connected to GPS on COM11", "Realtime STARTED",
                                        "Disconnected from GPS on COM11", "Realtime STOPPED"}));
    EXPECT_FALSE(windows.pressed);
    EXPECT_FALSE(echogram.isActive());
    const auto geodesy = ReadWholeFile(LogFolder + TodayString() + " Geodesy.txt");
    ASSERT_TRUE(geodesy);
    EXPECT_NE(geodesy->find("Semi-Major Axis: 6378388\r\n"), std::string::npos);
}

TEST_F(Session, PortsThatDoNotOpenAreReportedAndStartGoesOn) {
    gnss.PortNumber = 19; // nothing behind it
    sounder.PortNumber = 20;
    IniFile(TestEnvironment::settingsFile())
        .writeString(QStringLiteral("SERIAL_PORTS"), QStringLiteral("COM19"),
                     QString::fromStdString(dir.path().toStdString() + "/no-such-device"));
    IniFile(TestEnvironment::settingsFile())
        .writeString(QStringLiteral("SERIAL_PORTS"), QStringLiteral("COM20"),
                     QString::fromStdString(dir.path().toStdString() + "/no-such-device"));
    ASSERT_TRUE(session->Start());
    ASSERT_GE(windows.messages.size(), 2u);
    EXPECT_EQ(windows.messages[0].first.rfind("Cannot open GPS on COM19: ", 0), 0u);
    EXPECT_TRUE(windows.messages[0].second);
    EXPECT_EQ(windows.messages[1].first.rfind("ZSENSOR Open failed: ", 0), 0u);
    EXPECT_TRUE(windows.memo.empty());
    session->Stop();
    EXPECT_EQ(windows.events.back(), "Realtime STOPPED");
    EXPECT_EQ(windows.events[windows.events.size() - 2], "Realtime STARTED");
}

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

// A sounding that came while the program was busy, just before Stop was pressed, is handled
// before the ports close: a busy program delays a line, it does not drop it.
TEST_F(Session, ASoundingThatCameBeforeStopIsHandledBeforeThePortsClose) {
    PseudoTerminal receiver, echoSounder;
    StartWithAFix(receiver, echoSounder);
    if (HasFatalFailure())
        return;
    const size_t before = windows.sounderLines.size();
    const std::string sounding = "$SDDBT,32.8,f,10.0,M,5.4,F\r\n";
    ASSERT_TRUE(echoSounder.write(sounding));
    // The bytes wait at the port or in what its reader took (the sounder's port opened second:
    // the arrivals' second source); the event loop does not run before Stop.
    const auto cameIn = [&] {
        pollfd waiting{sounder.Handle->descriptor(), POLLIN, 0};
        return ::poll(&waiting, 1, 0) == 1 ||
               sounder.Arrivals->Queue()->pushedBytes(1) >= sounding.size();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Once seen, they may be between the port and the queue, in the reader's hands: Stop has it
    // finish.
    bool came = false;
    while (!(came = cameIn()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(came);
    session->Stop();
    EXPECT_EQ(windows.sounderLines.size(), before + 1);
    EXPECT_EQ(session->Core().SoundingsLogged() + session->Core().SoundingsNotLogged(), 1u);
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

// The windows, with every message also in the events log, as the main window writes it.
struct WindowsWithEventsLog : Windows {
    void Message(const std::string& text, bool show) override {
        Windows::Message(text, show);
        AutoEventLog(text, EventsLogPath());
    }
};

// The content of the one file in `folder` whose name ends with `suffix` (the date before it is
// the date of writing).
std::optional<std::string> DatedFile(const std::string& folder, const std::string& suffix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return ReadWholeFile(entry.path().string());
    }
    return std::nullopt;
}

std::string FromSessionStart(const std::optional<std::string>& geodesy) {
    if (!geodesy)
        return "<missing>";
    const size_t block = geodesy->find("=== SESSION START: ");
    return block == std::string::npos ? *geodesy : geodesy->substr(block);
}

TEST_F(Session, ADayFolderMovedDuringARunIsMadeAgainWithTheRunsGeodesyAndTheOperatorToldOnce) {
    PseudoTerminal receiver, echoSounder;
    MapPort(11, receiver);
    MapPort(12, echoSounder);
    WindowsWithEventsLog logged;
    // The session goes before the windows it reports to, whatever ends the test.
    const auto endSession = qScopeGuard([&] { session.reset(); });
    session = std::make_unique<AcquisitionSession>(&gnss, &sounder, &map, &echogram, &logged,
                                                   &logged, ScanForTests);
    session->BindPorts();
    ASSERT_TRUE(session->Start());
    ASSERT_TRUE(
        receiver.write(Nmea("GPGGA,120000.10,4030.000,N,03306.000,E,4,12,0.8,50.0,M,10.0,M,,")));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().Position.HasGga; }));
    ASSERT_TRUE(echoSounder.write("$SDDBT,32.8,f,10.0,M,5.4,F\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().SoundingsLogged() == 1; }));

    const std::string moved = dir.path().toStdString() + "/moved";
    std::filesystem::rename(root.substr(0, root.size() - 1), moved);
    ASSERT_TRUE(echoSounder.write("$SDDBT,32.8,f,11.0,M,5.4,F\r\n$SDDBT,32.8,f,12.0,M,5.4,F\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return session->Core().SoundingsLogged() == 3; }));

    const std::string toldText = "was missing during the run and has been made again";
    const auto told =
        std::count_if(logged.messages.begin(), logged.messages.end(), [&](const auto& m) {
            return m.first.find(toldText) != std::string::npos && m.second;
        });
    EXPECT_EQ(told, 1) << "one folder lost, one message, shown";
    const auto events = DatedFile(LogFolder, " Events.log");
    ASSERT_TRUE(events) << "the new folder has its events log";
    EXPECT_NE(events->find(toldText), std::string::npos) << *events;

    const auto geodesy = DatedFile(LogFolder, " Geodesy.txt");
    ASSERT_TRUE(geodesy) << "the new folder has its geodesy log";
    EXPECT_EQ(geodesy->rfind("GEODETIC PARAMETERS LOG - ", 0), 0u) << *geodesy;
    EXPECT_EQ(FromSessionStart(geodesy),
              FromSessionStart(DatedFile(moved + "/LOG", " Geodesy.txt")))
        << "the run's own block, with the time it started";

    const auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_EQ(lines(Survey()), 3) << "the header and the two rows after the move";
    EXPECT_EQ(lines(ReadWholeFile(XyzFolder + TodayText + " Simple XYZ.csv").value_or("")), 3);
    EXPECT_EQ(lines(ReadWholeFile(moved + "/LOG/2024-05-03 Coordinates.csv").value_or("")), 2)
        << "the row before the move stays where it went";
    session->Stop();
}

// Lines that arrived while the windows were busy, and not yet handled when Stop is pressed: Stop
// handles every one of them before it closes the ports.
TEST_F(Session, StopHandlesEveryLineThatArrivedBeforeIt) {
    PseudoTerminal receiver, echoSounder;
    MapPort(11, receiver);
    MapPort(12, echoSounder);
    ASSERT_TRUE(session->Start());
    ASSERT_TRUE(gnss.Connected && sounder.Connected);
    const std::string gga = Nmea("GPGGA,120000.10,4030.000,N,03306.000,E,4,12,0.8,50.0,M,10.0,M,,");
    std::string soundings;
    for (int metres = 11; metres <= 38; ++metres)
        soundings += Nmea("SDDBT,32.8,f," + std::to_string(metres) + ".0,M,5.4,F");
    // No event loop runs from here to Stop: the bytes arrive, read by the port's reader, and
    // nothing handles them. (The receiver's port opened first: it is the arrivals' first
    // source.) The receiver's line has arrived before the soundings are sent.
    const auto arrived = [](TTavrinSerialGPS& port, int source, size_t bytes) {
        return port.Arrivals->Queue()->pushedBytes(source) == bytes;
    };
    const auto waitFor = [&](TTavrinSerialGPS& port, int source, size_t bytes) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!arrived(port, source, bytes) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return arrived(port, source, bytes);
    };
    ASSERT_TRUE(receiver.write(gga));
    ASSERT_TRUE(waitFor(gnss, 0, gga.size()));
    ASSERT_TRUE(echoSounder.write(soundings));
    ASSERT_TRUE(waitFor(sounder, 1, soundings.size()));
    ASSERT_TRUE(windows.sounderLines.empty());
    session->Stop();
    EXPECT_EQ(windows.sounderLines.size(), 28u);
    EXPECT_EQ(LoggedRows().size(), 28u) << "every sounding logged with the fix before it";
}

} // namespace
