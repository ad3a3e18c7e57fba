#pragma once

#include "StartedProgram.h"

#include "app/survey_windows/AcquisitionSession.h"
#include "map_view/TTavrinCanvas.h"
#include "platform/DataPaths.h"
#include "platform/FileIO.h"
#include "platform/ManualClock.h"
#include "positioning/gnss/TavrinSerialGPS.h"
#include "survey/GeodeticSnapshot.h"
#include "tests/support/LayerShapes.h"
#include "tools/devsim/PseudoTerminal.h"
#include "tools/surveysim/ExampleDatum.h"
#include "tools/surveysim/SurveyLogCheck.h"
#include "tools/surveysim/SurveySettingsFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include <string>
#include <vector>

// The real main window surveying from two pseudo-terminals: the settings file holds the device
// set-up the generated survey's logs are checked against, the windows are created from it and
// Start is pressed (it copies the device settings window's port pages into the ports). The map
// timer, the ports' poll timers and every handler are the program's own; the test only notes
// the last line each port has handled and counts the map ticks.
class MainWindowSurvey : public StartedProgram {
protected:
    // Each device is also reachable through a link of its own, where a device plugged back
    // appears again.
    QTemporaryDir deviceLinks;
    PseudoTerminal receiver{deviceLinks.path().toStdString() + "/receiver"};
    PseudoTerminal echoSounder{deviceLinks.path().toStdString() + "/sounder"};
    std::string lastGnssLine, lastSounderLine;
    uint64_t mapTicks = 0;

    // `byLinks`: the ports name the devices' links, not the terminals themselves (a test that
    // unplugs a device needs them: the freed terminal is soon another's). `freshDay`:
    // the day's folder holds this run's logs only (tests run in one process share a HOME).
    void startSurvey(int trackDistance, bool byLinks = false, bool freshDay = false) {
        ASSERT_TRUE(WriteSurveySettings(
            TestEnvironment::settingsFile(), byLinks ? receiver.linkPath() : receiver.devicePath(),
            byLinks ? echoSounder.linkPath() : echoSounder.devicePath(), trackDistance));
        start();
        if (freshDay)
            std::filesystem::remove_all(
                std::filesystem::path(LogFolder).parent_path().parent_path());
        FNav->RealtimeClick();
        ASSERT_TRUE(FNav->Acquisition->Running()) << shownMessages();
        for (auto [port, last] :
             {std::pair{FNav->ZGPS1, &lastGnssLine}, std::pair{FNav->ZSENSOR, &lastSounderLine}}) {
            auto handler = port->OnNewCommand;
            ASSERT_TRUE(handler);
            port->OnNewCommand = [handler, last](QObject* sender, const std::string& line) {
                handler(sender, line);
                *last = line;
            };
        }
        QObject::connect(FNav->tMap, &QTimer::timeout, FNav, [this] { ++mapTicks; });
    }

    static std::string shownMessages() {
        std::string texts;
        for (const auto& shown : TestEnvironment::dialogs().messages)
            texts += shown.text.toStdString() + "\n";
        return texts;
    }

    // The arrival times of the survey log's rows, in milliseconds of the day.
    static std::vector<long> rowTimes() {
        std::vector<long> times;
        const std::string survey = ReadWholeFile(CoordinatesLogPath).value_or("");
        size_t at = survey.find("\r\n");
        while (at != std::string::npos && at + 2 < survey.size()) {
            const size_t row = at + 2;
            at = survey.find("\r\n", row);
            int hh = 0, nn = 0, ss = 0, zzz = 0;
            const size_t blank = survey.find(' ', row);
            if (blank != std::string::npos &&
                std::sscanf(survey.c_str() + blank + 1, "%2d%2d%2d%3d", &hh, &nn, &ss, &zzz) == 4)
                times.push_back(((hh * 60L + nn) * 60 + ss) * 1000 + zzz);
        }
        return times;
    }
    static long msOfDay(const LocalDateTime& t) {
        return ((t.hour * 60L + t.minute) * 60 + t.second) * 1000 + t.millisecond;
    }

    int shapesOn(const char* layer) const {
        return ShapesOnLayer(*FNav->fcad, QString::fromLatin1(layer));
    }
    int trackShapes() const {
        return shapesOn("track_fix") + shapesOn("track_float") + shapesOn("track_nofix");
    }

    // What the run's logs must hold, checked as for the acquisition alone; `fixSlack` for
    // devices paced by their own clocks.
    std::vector<std::string> checkLogs(const SurveyScripts& scripts, int fixSlack,
                                       std::vector<int>* fixOfRow = nullptr) {
        SurveyLogExpectation expected;
        expected.notLogged = FNav->Acquisition->Core().SoundingsNotLogged();
        expected.fixSlack = fixSlack;
        const GridProjector projector(*GeodeticSnapshot::Take(ExampleLocalDatum()));
        expected.project = [&](const ScriptFix& fix) -> std::optional<std::pair<double, double>> {
            const auto grid = projector.project(fix.latitude, fix.longitude, fix.altitude);
            if (!grid)
                return std::nullopt;
            return std::make_pair(grid->Easting, grid->Northing);
        };
        return CheckSurveyLogs(
            scripts, ReadWholeFile(CoordinatesLogPath).value_or(""),
            ReadWholeFile(XyzFolder + TodayText + " Simple XYZ.csv").value_or(""), expected,
            fixOfRow);
    }
};

// The same on a manual clock that moves only when the test moves it: a fix ages and the sounder
// falls silent when the test says so, however loaded the machine. The day's folder starts empty.
class MainWindowSurveyOnAManualClock : public MainWindowSurvey {
protected:
    ManualClock clock{{2024, 6, 11, 10, 0, 0, 0}, 100000};

    void SetUp() override {
        MainWindowSurvey::SetUp();
        Clock::install(&clock);
        BuildDataPaths();
        QDir(QString::fromStdString(LogFolder + "..")).removeRecursively();
    }
    void TearDown() override {
        MainWindowSurvey::TearDown();
        Clock::install(nullptr);
        BuildDataPaths();
    }
};
