// What the map, its read-out and the event marks show is current or nothing: the real main
// window surveying from two pseudo-terminals on a manual clock, each line handled before the
// next is sent. A depth the sounder no longer sends is not labelled or read out, and a mark made
// without a current position is given none.
#include "MainWindowSurvey.h"

#include "app/devices/TFGPS.h"
#include "app/widgets/TFMsg.h"
#include "canvas/MapDisplaySettings.h"
#include "canvas/RenderPlan.h"
#include "platform/EventLog.h"
#include "platform/NumberText.h"
#include "tests/support/EventLoopWait.h"
#include "tools/devsim/DeviceScript.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

class NothingStaleShown : public MainWindowSurveyOnAManualClock {
protected:
    // An RTK fix `metres` north of the survey's start, as the receiver sends it.
    static std::string Gga(double metres) {
        char ns = 'N', ew = 'E';
        const std::string lat = NmeaCoordinate(40.5 + metres / 111320.0, false, &ns);
        const std::string lon = NmeaCoordinate(32.7, true, &ew);
        char body[160];
        std::snprintf(body, sizeof body, "GPGGA,100000.00,%s,%c,%s,%c,4,12,0.8,38.000,M,36.2,M,,",
                      lat.c_str(), ns, lon.c_str(), ew);
        return NmeaSentence(body);
    }
    static std::string Sounding(double metres) {
        char body[64];
        std::snprintf(body, sizeof body, "SDDBT,%.2f,f,%.3f,M,%.2f,F", metres / 0.3048, metres,
                      metres / 1.8288);
        return NmeaSentence(body);
    }

    // Sends one line and waits until the program has handled it.
    ::testing::AssertionResult handled(PseudoTerminal& device, const std::string& line,
                                       const std::string& last) {
        static int sent = 0;
        const std::string mark =
            (&device == &receiver ? "$GPTXT,SYNC," : "SYNC ") + std::to_string(++sent);
        if (!device.write(DeviceBytes({line}, mark)) || !WaitUntil([&] { return last == mark; }))
            return ::testing::AssertionFailure() << "not handled: " << line;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult fix(double metres) {
        return handled(receiver, Gga(metres), lastGnssLine);
    }
    ::testing::AssertionResult sounding(double metres) {
        return handled(echoSounder, Sounding(metres), lastSounderLine);
    }

    // A speed of `knots` over ground, as the receiver sends it between its fixes.
    ::testing::AssertionResult speed(double knots) {
        char body[64];
        std::snprintf(body, sizeof body, "GPVTG,054.7,T,,M,%.1f,N,%.1f,K", knots, knots * 1.852);
        return handled(receiver, NmeaSentence(body), lastGnssLine);
    }

    // The map's depth read-out as it is drawn.
    static std::string ReadOut() {
        const TTavrinCanvas& map = *FNav->fcad;
        const DepthSpeedTexts texts =
            BuildDepthSpeedTexts(map.CurrentDepth, map.CurrentDepthLow, map.DepthValid, 0, false);
        return texts.Big + texts.Small;
    }
    // The read-out as it shows a corrected depth of `metres` from the high frequency alone.
    static std::string ReadOutOf(double metres) {
        const DepthSpeedTexts texts = BuildDepthSpeedTexts(metres, 0, true, 0, false);
        return texts.Big + texts.Small;
    }
    // The map's speed read-out as it is drawn; empty when it shows none.
    static std::string SpeedReadOut() {
        const TTavrinCanvas& map = *FNav->fcad;
        const DepthSpeedTexts texts =
            BuildDepthSpeedTexts(0, 0, false, map.CurrentSpeed, map.SpeedValid);
        return texts.SpeedBig + texts.SpeedSmall;
    }
    // A raw depth corrected with the survey's sound velocity and draft.
    static double Corrected(double raw) { return raw * 1530 / 1500 + 0.40; }
    static std::string StatusDepth(double raw) {
        return "Depth: " + FormatFixed(Corrected(raw), 2) + " m";
    }
    // A run whose map shows an RTK fix, 5.0 kn and the sounder's depth of `raw` metres.
    void surveyShowingAFixASpeedAndADepth(double raw) {
        ASSERT_NO_FATAL_FAILURE(startSurvey(20));
        ASSERT_TRUE(fix(0));
        ASSERT_TRUE(speed(5.0));
        ASSERT_TRUE(sounding(raw));
        FNav->tMapTimer();
        ASSERT_EQ(CurrentFixQuality, 4);
        ASSERT_EQ(ReadOut(), ReadOutOf(Corrected(raw)));
        ASSERT_EQ(SpeedReadOut(), "5.0kn");
        ASSERT_EQ(OverlayStatusText.rfind("RTK Fix | Spd: 5.0 kn", 0), 0u) << OverlayStatusText;
        ASSERT_NE(OverlayStatusText.find(StatusDepth(raw)), std::string::npos) << OverlayStatusText;
    }
    static size_t Labels() { return FNav->fcad->DepthLabels.size(); }

    // The events log's entry of mark `number`.
    static std::string MarkEntry(int number) {
        const std::string log = ReadWholeFile(EventsLogPath()).value_or("");
        const std::string start =
            "\n" + std::string(kEventMarkEntryStart) + std::to_string(number) + ",";
        const size_t at = log.find(start);
        if (at == std::string::npos)
            return "<no entry>";
        return log.substr(at + 1, log.find('\n', at + 1) - at - 1);
    }
    static bool Told(int number) {
        return FMsg &&
               FMsg->Msg->toPlainText().contains(
                   QStringLiteral("Event %1 marked without a current GNSS position").arg(number));
    }
};

} // namespace

TEST_F(NothingStaleShown, ASilentOrUnpluggedSounderLeavesNoDepthOnTheMapUntilItsNextSounding) {
    startSurvey(20, true);
    if (HasFatalFailure())
        return;
    // The sounder falls silent; then it comes back, and then it is unplugged.
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "silent");
        double metres = unplugged ? 200 : 0;
        for (int i = 0; i < 3; ++i, metres += 12) {
            ASSERT_TRUE(fix(metres));
            ASSERT_TRUE(sounding(7.1));
            FNav->tMapTimer();
        }
        // 7.1 m corrected with the survey's sound velocity and draft.
        const double depth = FNav->Acquisition->State().TrueDepthHigh;
        ASSERT_NEAR(depth, 7.1 * 1530 / 1500 + 0.40, 1e-9);
        ASSERT_EQ(ReadOut(), "7.64m");
        const size_t labels = Labels();
        ASSERT_GE(labels, 2u);
        EXPECT_DOUBLE_EQ(FNav->fcad->DepthLabels.back().Depth, depth);
        EXPECT_NE(OverlayStatusText.find("Depth: 7.64 m"), std::string::npos) << OverlayStatusText;

        if (unplugged) {
            echoSounder.hangUp();
            ASSERT_TRUE(WaitUntil([] { return !FNav->ZSENSOR->Connected; }));
        } else {
            // More than 5 s without a sounding while the receiver goes on: "Sensor TimeOut.".
            clock.advance(5001);
            FNav->tEchogramTimer();
            ASSERT_TRUE(FNav->Acquisition->State().SensorSilenceReported);
        }
        // 60 m of new track without a sounding: no label, no depth read out or in the status line.
        for (int i = 0; i < 6; ++i, metres += 12) {
            ASSERT_TRUE(fix(metres));
            FNav->tMapTimer();
        }
        EXPECT_EQ(Labels(), labels);
        EXPECT_EQ(ReadOut(), "--.-m / --.-m");
        EXPECT_EQ(OverlayStatusText.find("Depth:"), std::string::npos) << OverlayStatusText;

        if (unplugged)
            break;
        // The next sounding is current again.
        ASSERT_TRUE(sounding(8.2));
        FNav->tMapTimer();
        EXPECT_EQ(ReadOut(), "8.76m");
        ASSERT_EQ(Labels(), labels + 1);
        EXPECT_NEAR(FNav->fcad->DepthLabels.back().Depth, 8.2 * 1530 / 1500 + 0.40, 1e-9);
    }
}

TEST_F(NothingStaleShown, AMarkWithoutACurrentPositionIsLoggedWithoutOneAndNotDrawn) {
    startSurvey(20, true);
    if (HasFatalFailure())
        return;
    // Before the first fix.
    FNav->btEventAddClick();
    EXPECT_TRUE(FNav->fcad->EventLabels.empty());
    EXPECT_EQ(MarkEntry(1).substr(MarkEntry(1).find(",Easting:")),
              ",Easting:---,Northing:---,True Depth:---,True Depth:---,Heading:---");
    EXPECT_TRUE(Told(1));

    // With a current fix, as ever: the label where the fix puts the boat, its grid position and
    // the depth logged.
    ASSERT_TRUE(fix(0));
    ASSERT_TRUE(sounding(7.1));
    FNav->tMapTimer();
    FNav->btEventAddClick();
    ASSERT_EQ(FNav->fcad->EventLabels.size(), 1u);
    const PositionRecord& record = FNav->Acquisition->Core().Position;
    EXPECT_DOUBLE_EQ(FNav->fcad->EventLabels[0].X, record.Easting);
    EXPECT_DOUBLE_EQ(FNav->fcad->EventLabels[0].Y, record.Northing);
    EXPECT_NE(MarkEntry(2).find(",Easting:" + FormatLogFixed(record.Easting, 2) + ",Northing:" +
                                FormatLogFixed(record.Northing, 2) + ",True Depth:7.64,"),
              std::string::npos)
        << MarkEntry(2);
    EXPECT_FALSE(Told(2));

    // The fix ages past 3 s with the receiver's port open.
    clock.advance(3001);
    FNav->btEventAddClick();
    EXPECT_EQ(FNav->fcad->EventLabels.size(), 1u);
    EXPECT_NE(MarkEntry(3).find(",Easting:---,Northing:---,"), std::string::npos) << MarkEntry(3);
    EXPECT_TRUE(Told(3));

    // A young fix from a receiver that is gone.
    ASSERT_TRUE(fix(12));
    receiver.hangUp();
    ASSERT_TRUE(WaitUntil([] { return !FNav->ZGPS1->Connected; }));
    FNav->btEventAddClick();
    EXPECT_EQ(FNav->fcad->EventLabels.size(), 1u);
    EXPECT_NE(MarkEntry(4).find(",Easting:---,Northing:---,"), std::string::npos) << MarkEntry(4);
    EXPECT_TRUE(Told(4));
}

// While the receiver is gone the sounder goes on measuring: the read-out and the status line
// follow it, beside no fix and no speed; once the sounder is silent or gone too, they show no
// depth.
TEST_F(NothingStaleShown, WithTheReceiverGoneTheShownDepthFollowsTheSounderAndNoSpeedIsShown) {
    ASSERT_NO_FATAL_FAILURE(surveyShowingAFixASpeedAndADepth(7.1));

    receiver.hangUp();
    ASSERT_TRUE(WaitUntil([] { return !FNav->ZGPS1->Connected; }));
    for (const double metres : {9.3, 12.45, 6.2}) {
        ASSERT_TRUE(sounding(metres));
        // At the map tick's pace.
        EXPECT_TRUE(WaitUntil([&] { return ReadOut() == ReadOutOf(Corrected(metres)); }))
            << metres << ": " << ReadOut();
        EXPECT_NE(OverlayStatusText.find(StatusDepth(metres)), std::string::npos)
            << OverlayStatusText;
        EXPECT_EQ(OverlayStatusText.rfind("No Fix | Spd: - kn", 0), 0u) << OverlayStatusText;
        EXPECT_EQ(SpeedReadOut(), "") << "no speed beside no fix";
    }

    // More than 5 s without a sounding: "Sensor TimeOut.", and no depth.
    clock.advance(5001);
    FNav->tEchogramTimer();
    ASSERT_TRUE(FNav->Acquisition->State().SensorSilenceReported);
    EXPECT_EQ(ReadOut(), "--.-m / --.-m");
    EXPECT_EQ(OverlayStatusText.find("Depth:"), std::string::npos) << OverlayStatusText;
    // It sounds again; then it is unplugged.
    ASSERT_TRUE(sounding(8.2));
    EXPECT_TRUE(WaitUntil([&] { return ReadOut() == ReadOutOf(Corrected(8.2)); })) << ReadOut();
    echoSounder.hangUp();
    ASSERT_TRUE(WaitUntil([] { return !FNav->ZSENSOR->Connected; }));
    EXPECT_EQ(ReadOut(), "--.-m / --.-m");
    EXPECT_EQ(OverlayStatusText.find("Depth:"), std::string::npos) << OverlayStatusText;
    EXPECT_EQ(CurrentFixQuality, 0);
}

// Stop, both devices missing, Start: nothing of the last run's fix, speed or depth is shown.
TEST_F(NothingStaleShown, AStartWithBothDevicesMissingShowsNoFixNoSpeedAndNoDepth) {
    ASSERT_NO_FATAL_FAILURE(surveyShowingAFixASpeedAndADepth(6.2));
    FNav->RealtimeClick();
    ASSERT_FALSE(FNav->Acquisition->Running());

    const QString missing = TestEnvironment::home() + QStringLiteral("/unplugged");
    for (const char* port : {"COM1", "COM2"})
        writeSetting(QStringLiteral("SERIAL_PORTS"), QString::fromLatin1(port), missing);
    FNav->RealtimeClick();
    ASSERT_TRUE(FNav->Acquisition->Running());
    ASSERT_FALSE(FNav->ZGPS1->Connected || FNav->ZSENSOR->Connected);
    EXPECT_EQ(CurrentFixQuality, 0);
    EXPECT_EQ(OverlayStatusText.rfind("No Fix | Spd: - kn", 0), 0u) << OverlayStatusText;
    EXPECT_EQ(OverlayStatusText.find("Depth:"), std::string::npos) << OverlayStatusText;
    EXPECT_EQ(ReadOut(), "--.-m / --.-m");
    EXPECT_EQ(SpeedReadOut(), "");
    FNav->RealtimeClick();
}

// Stop, the sounder taken out of use, Start: the receiver's run shows no depth at all, not the
// one the last run read out, neither at Start nor beside its fixes.
TEST_F(NothingStaleShown, ARunWithoutTheSounderReadsOutNoDepthOfTheLastRun) {
    ASSERT_NO_FATAL_FAILURE(surveyShowingAFixASpeedAndADepth(6.2));
    FNav->RealtimeClick();
    ASSERT_FALSE(FNav->Acquisition->Running());

    FGPS->SensorEnabled->setChecked(false);
    FNav->RealtimeClick();
    ASSERT_TRUE(FNav->Acquisition->Running());
    ASSERT_FALSE(FNav->ZSENSOR->Connected);
    EXPECT_EQ(ReadOut(), "") << "at Start";
    ASSERT_TRUE(fix(12));
    FNav->tMapTimer();
    ASSERT_EQ(CurrentFixQuality, 4);
    EXPECT_EQ(ReadOut(), "") << "beside a fix";
    EXPECT_EQ(OverlayStatusText.find("Depth:"), std::string::npos) << OverlayStatusText;
    FNav->RealtimeClick();
}
