#include "RunningProgram.h"
#include "StartedProgram.h"

#include "app/translation/TfTranslationEditor.h"

#include "platform/DataPaths.h"
#include "platform/EventLog.h"
#include "platform/IniFile.h"

#include "tests/support/EventLoopWait.h"
#include "tests/survey/FillingDisk.h"
#include "tests/survey/SmallFileSystem.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

using ProgramEnd = StartedProgram;

TEST_F(ProgramEnd, NoWindowKeepsTheProgramAliveAfterTheMainWindowCloses) {
    // Without the editor first: the loop this test runs ends with the main window at all.
    for (const bool withEditor : {false, true}) {
        start();
        if (withEditor) {
            FNav->TranslationEditor1->trigger();
            ASSERT_TRUE(fTranslationEditor && fTranslationEditor->isVisible());
        }
        int code = -1;
        EXPECT_TRUE(LoopEndsByItself([] { FNav->close(); }, &code))
            << (withEditor ? "with" : "without") << " the translation editor open";
        EXPECT_EQ(code, 0);
        DestroyApplicationWindows();
        QApplication::processEvents();
    }
}

TEST_F(ProgramEnd, AnEndRequestRunsTheClosingStepsOnceAndEndsTheLoop) {
    const size_t savesBefore = Occurrences(FileText(EventsLogPath()), "Auto-saved: ");
    start();
    // Another window open, as on a survey day: it must not hold the end back.
    FNav->TranslationEditor1->trigger();
    int code = -1;
    // A second request while the first is handled, as when SIGTERM follows SIGHUP.
    EXPECT_TRUE(LoopEndsByItself(
        [] {
            EndProgramOrderly();
            EndProgramOrderly();
        },
        &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(FNav->isVisible());
    EXPECT_EQ(Occurrences(FileText(EventsLogPath()), "Auto-saved: "), savesBefore + 1);
    const IniFile ini(TestEnvironment::settingsFile());
    EXPECT_FALSE(ini.readString(QStringLiteral("CANVAS"), QStringLiteral("PlanWorldLeft")).isEmpty());
    EXPECT_FALSE(ini.readString(QStringLiteral("FNav"), QStringLiteral("Top")).isEmpty());
}

TEST_F(ProgramEnd, AnEndRequestMadeBeforeTheEventLoopRunsEndsItOnceItRuns) {
    start();
    // As a signal handled while the windows are made, before the loop runs.
    EndProgramOrderly();
    EXPECT_TRUE(FNav->isVisible());
    int code = -1;
    EXPECT_TRUE(LoopEndsByItself([] {}, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(FNav->isVisible());
}

TEST(ProgramEndBySignal, EachEndSignalRunsTheClosingStepsOfTheRealProgram) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        RunningProgram program;
        ASSERT_TRUE(program.waitForMainWindow()) << program.process().readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(program.process().processId()), signalNumber), 0);
        ASSERT_TRUE(program.process().waitForFinished(30000));
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0);

        // The auto-save of the map, remembered for the next start.
        const auto saved = RunningProgram::findUnder(
            program.home() + "/WJT", [](const fs::path& path) { return path.extension() == ".wjt"; });
        ASSERT_EQ(saved.size(), 1u);
        const IniFile ini(QString::fromStdString(program.settingsFile()));
        EXPECT_EQ(ini.readString(QStringLiteral("FILE"), QStringLiteral("Last File Saved")).toStdString(),
                  saved[0].string());
        // The map view and the window positions.
        for (const char* key : {"PlanWorldLeft", "PlanWorldRight", "PlanWorldTop", "PlanWorldBottom"})
            EXPECT_FALSE(ini.readString(QStringLiteral("CANVAS"), QString::fromLatin1(key)).isEmpty()) << key;
        for (const char* window : {"FNav", "Offsets"})
            for (const char* key : {"Left", "Top", "Width", "Height"})
                EXPECT_FALSE(ini.readString(QString::fromLatin1(window), QString::fromLatin1(key)).isEmpty())
                    << window << " " << key;
    }
}

// What became of the program a child started on a file system of its own, as the child's exit
// code tells it.
enum FullDiskEnd {
    EndedByItself = 0,
    NoMainWindow = 10,
    NotEndedWithinFiveSeconds = 11,
    EndedBadly = 12,
    CannotStartIt = 13,
};

// Starts the built program with its HOME (its data folders, its events log, the day's project
// folder) on the small file system at `disk`, fills that file system once the main window is
// made, sends `signalNumber` and waits for the end five seconds at most. Runs in the child of
// RunOnASmallFileSystem: plain system calls only, the environment made before the fork.
int EndTheProgramOnAFullDisk(const std::string& program, const std::string& disk,
                             char* const* environment, const std::string& standardError,
                             int signalNumber) {
    using Clock = std::chrono::steady_clock;
    const std::string home = disk + "/home";
    std::error_code error;
    fs::create_directories(home, error);
    const pid_t pid = fork();
    if (pid < 0)
        return CannotStartIt;
    if (pid == 0) {
        const int output = ::open(standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output >= 0)
            ::dup2(output, 2);
        const char* const arguments[] = {program.c_str(), nullptr};
        ::execve(program.c_str(), const_cast<char* const*>(arguments), environment);
        _exit(127);
    }
    const auto waitFor = [](const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    int status = 0;
    bool ended = false;
    const auto endedNow = [&] {
        ended = ended || ::waitpid(pid, &status, WNOHANG) == pid;
        return ended;
    };
    const bool made = waitFor(
        [&] {
            return endedNow() ||
                   !RunningProgram::findUnder(home + "/WJT", [](const fs::path& path) {
                        return path.filename() == "MP4";
                    }).empty();
        },
        std::chrono::seconds(30));
    if (!made || ended) {
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        return NoMainWindow;
    }
    FillerFileDisk(disk + "/filler").fill();
    ::kill(pid, signalNumber);
    if (!waitFor(endedNow, std::chrono::seconds(5))) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return NotEndedWithinFiveSeconds;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? EndedByItself : EndedBadly;
}

// A shutdown sends SIGTERM and, seconds later, SIGKILL: on a full disk, where the auto-save of
// the closing steps fails, no box may wait for an OK nobody gives. The program ends by itself
// and says on standard error what failed and what is lost.
TEST(ProgramEndBySignal, OnAFullDiskEachEndSignalEndsTheRealProgramWithinSecondsAndSaysWhatIsLost) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        RunningProgram program;
        const std::string disk = program.folder() + "/disk";
        const std::string standardError = program.folder() + "/standard-error";
        fs::create_directory(disk);
        std::vector<std::string> variables;
        for (const QString& variable : QProcessEnvironment::systemEnvironment().toStringList())
            if (!variable.startsWith(QStringLiteral("HOME=")) &&
                !variable.startsWith(QStringLiteral("QT_QPA_PLATFORM=")))
                variables.push_back(variable.toStdString());
        variables.push_back("HOME=" + disk + "/home");
        variables.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        const std::string programFile = program.programFile().toStdString();

        const int code = RunOnASmallFileSystem(disk, "2m", [&] {
            return EndTheProgramOnAFullDisk(programFile, disk, environment.data(), standardError,
                                            signalNumber);
        });
        if (code == kCannotMountASmallFileSystem)
            GTEST_SKIP() << "no file system of a limited size can be mounted here";
        const std::string said = FileText(standardError);
        ASSERT_EQ(code, EndedByItself) << said;
        EXPECT_NE(said.find("Save failed: " + disk + "/home/WJT/"), std::string::npos) << said;
        EXPECT_NE(said.find("Not written for want of room when the program ended, and lost: "
                            "Events log " +
                            disk + "/home/WJT/"),
                  std::string::npos)
            << said;
    }
}

} // namespace
