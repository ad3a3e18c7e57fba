#include "DevicePagesForTests.h"
#include "StartedProgram.h"

#include "app/survey_windows/AcquisitionSession.h"
#include "app/survey_windows/SurveyStateAccess.h"

#include "platform/DataPaths.h"
#include "platform/Dialogs.h"
#include "platform/EventLog.h"
#include "platform/FileIO.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/EventLoopWait.h"
#include "tools/devsim/PseudoTerminal.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryFile>
#include <QToolButton>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The program's windows with a run whose rows wait in memory: the survey logs' disk is full
// (through the writer's write call), so every row of it waits.
class CloseWithRowsWaiting : public StartedProgram {
protected:
    PseudoTerminal receiver;

    void SetUp() override {
        StartedProgram::SetUp();
        SurveyAcquisitionState() = AcquisitionState();
    }
    void TearDown() override {
        StartedProgram::TearDown();
        SurveyAcquisitionState() = AcquisitionState();
        SetEventsLogWriteCall({});
        RetryWaitingEventsLogLines(true);
    }

    // The events log's disk is full: every entry from now on waits.
    static void fillTheEventsLogsDisk() {
        SetEventsLogWriteCall([](int, const char*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
    }

    // Three soundings' rows in each log, waiting when Stop is pressed.
    void runWithRowsWaiting() {
        StoreSurveySetUp();
        writeSetting(QStringLiteral("SERIAL_PORTS"), QStringLiteral("COM1"),
                     QString::fromStdString(receiver.devicePath()));
        StorePortPage(true, 1);
        writeSetting(QStringLiteral("SENSOR COMUNICATION SETTINGS"),
                     QStringLiteral("Sensor Enabled     "), QStringLiteral("0"));
        start();
        FNav->Realtime->click();
        ASSERT_TRUE(FNav->Acquisition->Running());
        AcquisitionCore& core = FNav->Acquisition->Core();
        core.Writer()->setWriteCall([](int, const char*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        });
        for (int i = 0; i < 3; ++i) {
            core.Writer()->append(core.SurveyLog(), "survey row " + std::to_string(i) + "\r\n");
            core.Writer()->append(core.XyzLog(), "xyz row " + std::to_string(i) + "\r\n");
        }
        FNav->Realtime->click();
        ASSERT_FALSE(FNav->Acquisition->Running());
        ASSERT_EQ(core.Writer()->pendingRows(core.SurveyLog()), 3u);
    }
    static void freeTheRoom() { FNav->Acquisition->Core().Writer()->setWriteCall({}); }
    static std::string SurveyLog() { return ReadWholeFile(CoordinatesLogPath).value_or(""); }
};

TEST_F(CloseWithRowsWaiting, ClosingAsksAndWaitingPutsTheCloseOffUntilTheRowsAreWritten) {
    ASSERT_NO_FATAL_FAILURE(runWithRowsWaiting());
    ScriptedDialogs& dialogs = TestEnvironment::dialogs();
    dialogs.answer(DialogAnswer::Yes);
    FNav->Exit1->trigger();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.questions.size(), 1);
    const std::string question = dialogs.questions[0].toStdString();
    // Each log's rows counted apart: the survey log's are the soundings.
    EXPECT_EQ(question.rfind("Not in their files yet, waiting in memory for room on the disk: 3 "
                             "soundings and 3 simple XYZ rows.\n",
                             0),
              0u)
        << question;
    EXPECT_NE(question.find(CoordinatesLogPath + ": 3 rows"), std::string::npos) << question;
    EXPECT_TRUE(FNav->isVisible()) << "the close waits for the room";
    EXPECT_EQ(SurveyLog().find("survey row"), std::string::npos);

    freeTheRoom();
    ASSERT_TRUE(WaitUntil([] { return !FNav->isVisible(); }, 10000))
        << "closed once every row is written";
    EXPECT_EQ(SurveyLog().substr(SurveyLog().find("survey row")),
              "survey row 0\r\nsurvey row 1\r\nsurvey row 2\r\n");
    EXPECT_EQ(dialogs.questions.size(), 1) << "asked once";
}

TEST_F(CloseWithRowsWaiting, ClosingTheWindowAndLosingTheRowsClosesAtOnceAndLogsTheLoss) {
    ASSERT_NO_FATAL_FAILURE(runWithRowsWaiting());
    ScriptedDialogs& dialogs = TestEnvironment::dialogs();
    dialogs.answer(DialogAnswer::No);
    EXPECT_TRUE(FNav->close());
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_FALSE(FNav->isVisible());
    DestroyApplicationWindows();
    const std::string events = ReadWholeFile(EventsLogPath()).value_or("");
    EXPECT_NE(events.find("Not written for want of room when the program ended, and lost: "
                          "Survey log " +
                          CoordinatesLogPath + ": 3 rows"),
              std::string::npos)
        << events;
}

TEST_F(CloseWithRowsWaiting, AnEndBySignalCannotWaitAndSaysOnStandardErrorWhatIsLost) {
    ASSERT_NO_FATAL_FAILURE(runWithRowsWaiting());
    CapturedStandardError standardError;
    WatchEndRequests();
    const bool ended = LoopEndsByItself([] { ::raise(SIGTERM); });
    StopWatchingEndRequests();
    ASSERT_TRUE(ended) << "the signal ended the program";
    DestroyApplicationWindows();
    const std::string text = standardError.text();
    EXPECT_TRUE(TestEnvironment::dialogs().questions.isEmpty()) << "nobody to ask";
    EXPECT_NE(text.find("Survey log " + CoordinatesLogPath + ": 3 rows"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Simple XYZ log " + XyzFolder + TodayText + " Simple XYZ.csv: 3 rows"),
              std::string::npos)
        << text;
    const std::string events = ReadWholeFile(EventsLogPath()).value_or("");
    EXPECT_NE(events.find("Survey log " + CoordinatesLogPath + ": 3 rows"), std::string::npos)
        << "and in the events log, which can be written";
}

// An event mark is kept as a survey row is: when the events log finds no room it waits, the
// operator is told why, and closing asks first, also when nothing else waits.
TEST_F(CloseWithRowsWaiting, AnEventMarkWaitingForRoomIsToldWhyAndTheCloseAsksForIt) {
    for (const DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No}) {
        SCOPED_TRACE(answer == DialogAnswer::Yes ? "wait for room" : "close and lose it");
        ScriptedDialogs& dialogs = TestEnvironment::dialogs();
        dialogs.clear();
        start();
        fillTheEventsLogsDisk();
        FNav->MarkEvent1->trigger();
        const int number =
            IniFile(TestEnvironment::settingsFile())
                .readInteger(QStringLiteral("EVENTS"), QStringLiteral("Event Number"), 0);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const std::string told = dialogs.messages[0].text.toStdString();
        EXPECT_EQ(told, "Event " + std::to_string(number) + " was not written to " +
                            EventsLogPath() +
                            " (No space left on device): it waits in memory for room on the "
                            "disk and goes in once there is room");

        CapturedStandardError standardError;
        dialogs.answer(answer);
        FNav->Exit1->trigger();
        QApplication::processEvents();
        ASSERT_EQ(dialogs.questions.size(), 1) << "the close asks, though no survey row waits";
        const std::string question = dialogs.questions[0].toStdString();
        EXPECT_EQ(question.rfind("Not in their files yet, waiting in memory for room on the "
                                 "disk: 1 event mark.\nEvents log " +
                                     EventsLogPath() + ": 1 event mark\n\n",
                                 0),
                  0u)
            << question;
        const std::string entry = "Event No:" + std::to_string(number) + ",";
        if (answer == DialogAnswer::Yes) {
            EXPECT_TRUE(FNav->isVisible()) << "the close waits for the room";
            SetEventsLogWriteCall({});
            ASSERT_TRUE(WaitUntil([] { return !FNav->isVisible(); }, 10000))
                << "closed once the mark is written";
            EXPECT_NE(ReadWholeFile(EventsLogPath()).value_or("").find(entry), std::string::npos);
            DestroyApplicationWindows();
        } else {
            EXPECT_FALSE(FNav->isVisible());
            DestroyApplicationWindows();
            EXPECT_EQ(ReadWholeFile(EventsLogPath()).value_or("").find(entry), std::string::npos);
            EXPECT_NE(standardError.text().find("Not written for want of room when the program "
                                                "ended, and lost: Events log " +
                                                EventsLogPath()),
                      std::string::npos);
        }
        SetEventsLogWriteCall({});
        RetryWaitingEventsLogLines(true);
    }
}

// A signal handled while the close's question is open (in its dialog's loop) ends the program:
// the question's own close goes on as one that cannot wait, and its steps run once.
TEST_F(CloseWithRowsWaiting, ASignalWhileTheCloseAsksEndsTheProgramOnce) {
    ASSERT_NO_FATAL_FAILURE(runWithRowsWaiting());
    struct SignalWhileAsked : ScriptedDialogs {
        DialogAnswer confirm(const QString& text, bool withCancel, bool okCancel) override {
            ScriptedDialogs::confirm(text, withCancel, okCancel);
            EndProgramOrderly();
            // The end of the event loop ends the dialog's too, without an answer.
            return DialogAnswer::Cancel;
        }
    } dialogs;
    const auto saves = [] {
        const std::string events = ReadWholeFile(EventsLogPath()).value_or("");
        size_t count = 0;
        for (size_t at = events.find("Auto-saved: "); at != std::string::npos;
             at = events.find("Auto-saved: ", at + 1))
            ++count;
        return count;
    };
    const size_t savesBefore = saves();
    Dialogs::install(&dialogs);
    int code = -1;
    const bool ended = LoopEndsByItself([] { FNav->close(); }, &code);
    Dialogs::install(&TestEnvironment::dialogs());
    EXPECT_TRUE(ended);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_FALSE(FNav->isVisible());
    EXPECT_EQ(saves(), savesBefore + 1) << "the closing steps ran once";
}

} // namespace
