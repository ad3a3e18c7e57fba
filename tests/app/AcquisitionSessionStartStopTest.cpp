#include "AcquisitionSessionFixture.h"
#include "platform/EventLog.h"
#include "positioning/gnss/SerialArrivals.h"
#include "survey/MapTimerDrawingPause.h"

#include <QScopeGuard>

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace {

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
        pollfd waiting{sounder.Handle()->descriptor(), POLLIN, 0};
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

} // namespace
