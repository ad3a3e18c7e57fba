#include "DevicePagesForTests.h"
#include "StartedProgram.h"

#include "app/survey_windows/AcquisitionSession.h"
#include "app/survey_windows/SurveyStateAccess.h"
#include "app/translation/TfTranslationEditor.h"
#include "language/TTavrinTranslation.h"

#include "platform/DataPaths.h"
#include "platform/Dialogs.h"
#include "platform/EventLog.h"
#include "platform/FileIO.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/EventLoopWait.h"
#include "tools/devsim/PseudoTerminal.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QToolButton>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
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

    // `rows` soundings' rows in each log, waiting when Stop is pressed (or, without `stop`,
    // while the run goes on).
    void runWithRowsWaiting(int rows = 3, bool stop = true) {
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
        for (int i = 0; i < rows; ++i) {
            core.Writer()->append(core.SurveyLog(), "survey row " + std::to_string(i) + "\r\n");
            core.Writer()->append(core.XyzLog(), "xyz row " + std::to_string(i) + "\r\n");
        }
        if (stop) {
            FNav->Realtime->click();
            ASSERT_FALSE(FNav->Acquisition->Running());
        }
        ASSERT_EQ(core.Writer()->pendingRows(core.SurveyLog()), size_t(rows));
    }
    static size_t Occurrences(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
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

// A signal ends the program at once: what waits gets its last try, and what is lost is said
// once, counted right, and never said to wait first.
TEST_F(CloseWithRowsWaiting, AnEndBySignalCannotWaitAndSaysOnStandardErrorWhatIsLost) {
    // After Stop, and while recording.
    for (const int rows : {3, 1}) {
        const bool recording = rows == 1;
        SCOPED_TRACE(recording ? "recording" : "stopped");
        ASSERT_NO_FATAL_FAILURE(runWithRowsWaiting(rows, !recording));
        const size_t eventsBefore = ReadWholeFile(EventsLogPath()).value_or("").size();
        CapturedStandardError standardError;
        WatchEndRequests();
        const bool ended = LoopEndsByItself([] { ::raise(SIGTERM); });
        StopWatchingEndRequests();
        ASSERT_TRUE(ended) << "the signal ended the program";
        DestroyApplicationWindows();
        const std::string text = standardError.text();
        EXPECT_TRUE(TestEnvironment::dialogs().questions.isEmpty()) << "nobody to ask";
        const std::string counted = rows == 1 ? "1 row" : "3 rows";
        const std::string lost = "Not written for want of room when the program ended, and lost: "
                                 "Survey log " +
                                 CoordinatesLogPath + ": " + counted + "; Simple XYZ log " +
                                 XyzFolder + TodayText + " Simple XYZ.csv: " + counted + "\n";
        EXPECT_EQ(Occurrences(text, lost), 1u) << text;
        const std::string events = ReadWholeFile(EventsLogPath()).value_or("").substr(eventsBefore);
        EXPECT_EQ(Occurrences(events, lost.substr(0, lost.size() - 1)), 1u)
            << "and in the events log, which can be written: " << events;
        EXPECT_EQ(events.find("as soon as it can take them"), std::string::npos)
            << "what is lost is not said to wait first: " << events;
        QApplication::processEvents();
        delete Translator;
        Translator = nullptr;
    }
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

// A signal handled while a question of the operator's close is open (in its dialog's loop)
// asks for an end that cannot wait; its own close of the main window is swallowed by the close
// under way, so that close goes on to the end whatever the question then gives: the answer to
// wait for room, or the Cancel of a translation editor's question whose dialog the end closed.
// The closing steps run once, and the program ends.
TEST_F(CloseWithRowsWaiting,
       ASignalWhileAQuestionOfTheCloseIsOpenEndsTheProgramWithItsClosingSteps) {
    struct SignalWhileAsked : ScriptedDialogs {
        DialogAnswer confirm(const QString& text, bool withCancel, bool okCancel) override {
            const DialogAnswer answer = ScriptedDialogs::confirm(text, withCancel, okCancel);
            EndProgramOrderly();
            return answer;
        }
    };
    const auto saves = [] {
        const std::string events = ReadWholeFile(EventsLogPath()).value_or("");
        size_t count = 0;
        for (size_t at = events.find("Auto-saved: "); at != std::string::npos;
             at = events.find("Auto-saved: ", at + 1))
            ++count;
        return count;
    };
    for (const bool editorAsks : {false, true}) {
        SCOPED_TRACE(editorAsks ? "the translation editor's question" : "the rows' question");
        SignalWhileAsked dialogs;
        if (editorAsks) {
            start();
            FNav->TranslationEditor1->trigger();
            ASSERT_TRUE(fTranslationEditor && fTranslationEditor->isVisible());
            fTranslationEditor->edNewKey->setText(QStringLiteral("A key of this test"));
            fTranslationEditor->btAddKeyClick();
            ASSERT_TRUE(fTranslationEditor->UnsavedChanges);
            dialogs.answer(DialogAnswer::Cancel);
        } else {
            ASSERT_NO_FATAL_FAILURE(runWithRowsWaiting());
            dialogs.answer(DialogAnswer::Yes);
        }
        const size_t savesBefore = saves();
        CapturedStandardError standardError;
        Dialogs::install(&dialogs);
        int code = -1;
        const bool ended = LoopEndsByItself([] { FNav->close(); }, &code);
        Dialogs::install(&TestEnvironment::dialogs());
        EXPECT_TRUE(ended);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(dialogs.questions.size(), 1);
        EXPECT_FALSE(FNav->isVisible());
        EXPECT_EQ(saves(), savesBefore + 1) << "the closing steps ran once";
        if (editorAsks) {
            EXPECT_FALSE(fTranslationEditor->UnsavedChanges);
            const std::string said = standardError.text();
            const std::string kept =
                "Translation editor: the unsaved edits of \"en\" are written to ";
            const size_t at = said.find(kept);
            ASSERT_NE(at, std::string::npos) << said;
            // The folder is the test program's own: the kept edit goes again with the test.
            const std::string path =
                said.substr(at + kept.size(), said.find(" (", at) - at - kept.size());
            EXPECT_NE(ReadWholeFile(path).value_or("").find("\"A key of this test\""),
                      std::string::npos)
                << path;
            std::filesystem::remove(path);
        }
        DestroyApplicationWindows();
        QApplication::processEvents();
        delete Translator;
        Translator = nullptr;
    }
}

} // namespace
