// File > Exit while both devices play into a recording run, with a close that shows windows (a
// project save that fails, a settings file that cannot be written, rows that wait for room):
// the run ends before the first of them, and while each stands no port opens and no row is
// logged.
#include "MainWindowSurvey.h"
#include "UnwritableSettings.h"

#include "app/widgets/TFMsg.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/EventLog.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/EventLoopWait.h"
#include "tools/surveysim/SurveyScripts.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto StepTime = std::chrono::milliseconds(50);
// Each window of the close stands this many steps: more than two reopen intervals.
constexpr size_t StepsAWindowStands = 44;

// The scripted answers, each window held open for a while with the event loop running, as a
// surveyor reading it would.
class HeldDialogs : public ScriptedDialogs {
public:
    std::function<void(const QString& text)> whileShown;

    void message(MessageKind kind, const QString& text) override {
        ScriptedDialogs::message(kind, text);
        whileShown(text);
    }
    DialogAnswer confirm(const QString& text, bool withCancel, bool okCancel) override {
        const DialogAnswer answer = ScriptedDialogs::confirm(text, withCancel, okCancel);
        whileShown(text);
        return answer;
    }
};

class CloseWhileRecording : public MainWindowSurvey {
protected:
    std::atomic<size_t> stepsWritten{0};
    std::atomic<bool> stopPlaying{false};
    std::thread player;

    void TearDown() override {
        stopPlaying = true;
        if (player.joinable())
            player.join();
        MainWindowSurvey::TearDown();
    }

    // Both devices play at real time on a thread of their own, whether the program reads them
    // or not (what finds a terminal full is lost), until the test ends.
    void play() {
        SurveyScriptOptions options;
        options.seed = 47;
        options.steps = 1200;
        player = std::thread([this, scripts = GenerateSurveyScripts(options)] {
            const auto begin = SteadyClock::now();
            for (size_t i = 0; i < scripts.steps.size() && !stopPlaying; ++i) {
                std::this_thread::sleep_until(begin + i * StepTime);
                const SurveyStep& step = scripts.steps[i];
                if (!step.gnssLines.empty())
                    receiver.write(DeviceBytes(step.gnssLines), 0);
                echoSounder.write(DeviceBytes(step.sounderLines), 0);
                stepsWritten = i + 1;
            }
        });
    }
};

} // namespace

TEST_F(CloseWhileRecording, EndsTheRunBeforeItsWindowsAndNothingIsOpenedOrLoggedWhileTheyStand) {
    enum class Fault { SaveFails, SettingsUnwritable };
    for (const Fault fault : {Fault::SaveFails, Fault::SettingsUnwritable}) {
        SCOPED_TRACE(fault == Fault::SaveFails ? "the save fails"
                                               : "the settings file cannot be written");
        stopPlaying = false;
        stepsWritten = 0;
        HeldDialogs dialogs;
        // Rows waiting for room: close now, and lose them.
        dialogs.answer(DialogAnswer::No);
        Dialogs::install(&dialogs);
        const auto backToTheTestsDialogs =
            qScopeGuard([] { Dialogs::install(&TestEnvironment::dialogs()); });
        startSurvey(20, false, true);
        if (HasFatalFailure())
            return;
        play();
        ASSERT_TRUE(
            WaitUntil([] { return FNav->Acquisition->Core().SoundingsLogged() >= 10; }, 20000))
            << "recording: " << FNav->ZGPS1->Connected << " " << FNav->ZGPS1->LastError << ", "
            << FNav->ZSENSOR->Connected << " " << FNav->ZSENSOR->LastError << ", not logged "
            << FNav->Acquisition->Core().SoundingsNotLogged() << ", last lines " << lastGnssLine
            << " / " << lastSounderLine << ", steps " << stepsWritten << "\n"
            << shownMessages();

        std::optional<long> firstShownAt;
        uint64_t loggedWhenShown = 0;
        std::string eventsWhenShown;
        bool portOpenWhileShown = false;
        dialogs.whileShown = [&](const QString&) {
            if (!firstShownAt) {
                firstShownAt = msOfDay(Clock::now());
                loggedWhenShown = FNav->Acquisition->Core().SoundingsLogged();
                eventsWhenShown = ReadWholeFile(EventsLogPath()).value_or("");
            }
            const size_t until = stepsWritten + StepsAWindowStands;
            // The devices go on sending while it stands; the open ports are watched meanwhile.
            WaitUntil(
                [&] {
                    if (FNav->ZGPS1->Connected || FNav->ZSENSOR->Connected)
                        portOpenWhileShown = true;
                    return stepsWritten >= until;
                },
                20000);
        };

        std::unique_ptr<UnwritableSettings> unwritable;
        const std::string projectFolder = ProjectFolder.substr(0, ProjectFolder.size() - 1);
        if (fault == Fault::SaveFails) {
            // A file where the project folder belongs.
            std::filesystem::remove_all(projectFolder);
            std::ofstream(projectFolder) << "in the way";
        } else {
            unwritable = std::make_unique<UnwritableSettings>();
        }
        FNav->Exit1->trigger();
        unwritable.reset();
        std::filesystem::remove(projectFolder);

        EXPECT_FALSE(FNav->isVisible());
        ASSERT_TRUE(firstShownAt) << "the close showed a window";
        bool faultTold = false;
        for (const auto& shown : dialogs.messages)
            faultTold = faultTold || shown.text.startsWith(QStringLiteral("Save failed: ")) ||
                        shown.text.startsWith(QStringLiteral("Cannot write the settings file"));
        EXPECT_TRUE(faultTold);
        EXPECT_FALSE(portOpenWhileShown) << "a port was opened while a window of the close stood";
        EXPECT_FALSE(FNav->ZGPS1->Connected || FNav->ZSENSOR->Connected);
        const QString shownInTheMessageWindow = FMsg->Msg->toPlainText();
        EXPECT_EQ(shownInTheMessageWindow.count(QStringLiteral("Connected to GPS on ")), 1)
            << "connected at Start only: " << shownInTheMessageWindow.toStdString();
        EXPECT_EQ(FNav->Acquisition->Core().SoundingsLogged(), loggedWhenShown)
            << "rows logged after the close began";
        if (fault == Fault::SaveFails) {
            // The files can be written: the run's end is in the events log before the window,
            // and no row of the survey log arrived after the window came up.
            const size_t started = eventsWhenShown.rfind("Realtime STARTED");
            ASSERT_NE(started, std::string::npos);
            EXPECT_NE(eventsWhenShown.find("Realtime STOPPED", started), std::string::npos)
                << eventsWhenShown.substr(started);
            const std::vector<long> times = rowTimes();
            ASSERT_FALSE(times.empty());
            for (const long time : times)
                EXPECT_LE(time, *firstShownAt) << "a row of a line that came after the close";
        }
        stopPlaying = true;
        player.join();
        DestroyApplicationWindows();
        QApplication::processEvents();
        delete Translator;
        Translator = nullptr;
    }
}
