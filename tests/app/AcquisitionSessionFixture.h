#pragma once

#include "../survey/SounderScanForTests.h"
#include "AcquisitionWindowsForTests.h"
#include "app/survey_windows/AcquisitionSession.h"
#include "platform/DataPaths.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "positioning/gnss/NmeaChecksum.h"
#include "positioning/gnss/SerialArrivals.h"
#include "positioning/gnss/TavrinSerialGPS.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tools/devsim/PseudoTerminal.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The acquisition session between two ports and the windows it reports to, the devices on
// pseudo-terminals mapped to COM11 (receiver) and COM12 (sounder), the day's folders in a
// temporary folder.

inline std::string Nmea(const std::string& body) {
    return "$" + body + "*" + NmeaChecksum(body) + "\r\n";
}

using Windows = AcquisitionWindowsForTests;

struct Session : ::testing::Test {
    QTemporaryDir dir;
    Windows windows;
    std::shared_ptr<SerialArrivals> arrivals = std::make_shared<SerialArrivals>();
    TTavrinSerialGPS gnss{nullptr, arrivals}, sounder{nullptr, arrivals};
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
