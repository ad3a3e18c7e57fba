#include "RunningProgram.h"
#include "StartedProgram.h"

#include "app/translation/TfTranslationEditor.h"

#include "canvas/CanvasModel.h"
#include "canvas/TTPoint.h"
#include "drawing_io/ProjectFile.h"

#include "language/LanguageFile.h"
#include "platform/AppPaths.h"
#include "platform/DataPaths.h"
#include "platform/Dialogs.h"
#include "platform/EventLog.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

#include "tests/support/CapturedStandardError.h"

#include "tests/support/EventLoopWait.h"
#include "tests/survey/FillingDisk.h"
#include "tests/survey/SmallFileSystem.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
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
    EXPECT_FALSE(
        ini.readString(QStringLiteral("CANVAS"), QStringLiteral("PlanWorldLeft")).isEmpty());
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

// A started program whose languages folder (the test's own) holds a Turkish file of two keys,
// with the translation editor open and the translation of its first key, "File", edited and
// not saved.
class ProgramEndWithAnEdit : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        folder = AppPaths::languagesFolder();
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(WriteFileAtomically(folder + "tr.json",
                                        LanguageFileBytes({{"File", "Dosya"}, {"Zoom", "Yak"}})));
    }
    void TearDown() override {
        StartedProgram::TearDown();
        fs::remove_all(folder);
    }
    void startAndEdit(const std::string& language) {
        writeSetting(QStringLiteral("SETTINGS"), QStringLiteral("Language"),
                     QString::fromStdString(language));
        start();
        FNav->TranslationEditor1->trigger();
        ASSERT_TRUE(fTranslationEditor && fTranslationEditor->isVisible());
        ASSERT_EQ(fTranslationEditor->sgTranslations->item(1, 0)->text(), "File");
        fTranslationEditor->sgTranslations->item(1, 2)->setText(QStringLiteral("Dosya!"));
        ASSERT_TRUE(fTranslationEditor->UnsavedChanges);
    }
    static size_t autoSaves() { return Occurrences(FileText(EventsLogPath()), "Auto-saved: "); }
    // The translations a language file holds; empty when it cannot be read.
    static std::map<std::string, std::string> Translations(const std::string& path) {
        const LanguageFileContent content = ReadLanguageFile(path);
        return {content.entries.begin(), content.entries.end()};
    }

    std::string folder;
};

// A signal while the translation editor holds an edit: nobody is asked, the edit is kept where
// the editor saves it (the interface's language) or beside the language file (another
// language), standard error says where, the closing steps run once and the loop ends.
TEST_F(ProgramEndWithAnEdit, ASignalKeepsTheEditorsUnsavedEditSaysWhereAndEndsTheProgram) {
    for (const std::string language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        ASSERT_NO_FATAL_FAILURE(startAndEdit(language));
        const size_t savesBefore = autoSaves();
        CapturedStandardError standardError;
        WatchEndRequests();
        int code = -1;
        const bool ended = LoopEndsByItself([] { ::raise(SIGTERM); }, &code);
        StopWatchingEndRequests();
        ASSERT_TRUE(ended) << "no window keeps the program alive";
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(FNav->isVisible());
        EXPECT_EQ(autoSaves(), savesBefore + 1) << "the closing steps ran once";
        DestroyApplicationWindows();
        const std::string said = standardError.text();
        EXPECT_TRUE(TestEnvironment::dialogs().questions.isEmpty()) << "nobody to ask";
        EXPECT_EQ(said.find("Not asked"), std::string::npos) << said;
        if (language == "tr") {
            EXPECT_NE(said.find("Translation editor: the unsaved edits of \"tr\" are saved to " +
                                folder + "tr.json"),
                      std::string::npos)
                << said;
            EXPECT_NE(FileText(EventsLogPath())
                          .find("\tTranslation editor: the unsaved edits of \"tr\" are saved to " +
                                folder + "tr.json"),
                      std::string::npos);
            EXPECT_EQ(Translations(folder + "tr.json"),
                      (std::map<std::string, std::string>{{"File", "Dosya!"}, {"Zoom", "Yak"}}));
        } else {
            // English is the language of the keys and has no file: the edit goes beside, and
            // the reason says so.
            const std::string told = "Translation editor: the unsaved edits of \"en\" are "
                                     "written to " +
                                     folder +
                                     "en.json.unsaved (not saved into the language file: English "
                                     "is the language of the keys and has no file)";
            EXPECT_NE(said.find(told), std::string::npos) << said;
            EXPECT_NE(FileText(EventsLogPath()).find("\t" + told), std::string::npos)
                << "the events log keeps it too";
            EXPECT_EQ(Translations(folder + "en.json.unsaved"),
                      (std::map<std::string, std::string>{{"File", "Dosya!"}}));
        }
        QApplication::processEvents();
        TestEnvironment::dialogs().clear();
        // The next start is a new run, with the language its settings name.
        delete Translator;
        Translator = nullptr;
    }
    // The edit kept beside is no language of its own.
    TTavrinTranslation dictionary;
    EXPECT_EQ(dictionary.Languages, (std::vector<std::string>{"en", "tr"}));
}

// File > Exit asks the editor's question while every window is still there; Cancel leaves the
// whole program running, No goes on with the close.
TEST_F(ProgramEndWithAnEdit, ExitAsksTheEditorsQuestionFirstAndCancelLeavesTheProgramRunning) {
    ASSERT_NO_FATAL_FAILURE(startAndEdit("tr"));
    struct SeeingTheMainWindow : ScriptedDialogs {
        std::vector<bool> mainWindowShown;
        DialogAnswer confirm(const QString& text, bool withCancel, bool okCancel) override {
            mainWindowShown.push_back(FNav && FNav->isVisible());
            return ScriptedDialogs::confirm(text, withCancel, okCancel);
        }
    } dialogs;
    Dialogs::install(&dialogs);
    const auto putBack = qScopeGuard([] { Dialogs::install(&TestEnvironment::dialogs()); });
    const size_t savesBefore = autoSaves();

    dialogs.answer(DialogAnswer::Cancel);
    FNav->Exit1->trigger();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0], "Do you want to save changes?");
    EXPECT_EQ(dialogs.mainWindowShown, std::vector<bool>{true});
    EXPECT_TRUE(FNav->isVisible());
    EXPECT_TRUE(fTranslationEditor->isVisible());
    EXPECT_TRUE(fTranslationEditor->UnsavedChanges);
    EXPECT_TRUE(FNav->Realtime->isEnabled()) << "no closing step ran";
    EXPECT_EQ(autoSaves(), savesBefore);

    dialogs.answer(DialogAnswer::No);
    int code = -1;
    EXPECT_TRUE(LoopEndsByItself([] { FNav->Exit1->trigger(); }, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dialogs.questions.size(), 2) << "asked once for this close";
    EXPECT_EQ(dialogs.mainWindowShown, (std::vector<bool>{true, true}));
    EXPECT_EQ(autoSaves(), savesBefore + 1);
    EXPECT_EQ(Translations(folder + "tr.json").at("File"), "Dosya") << "No drops the edit";
}

TEST(ProgramEndBySignal, EachEndSignalRunsTheClosingStepsOfTheRealProgram) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        RunningProgram program;
        ASSERT_TRUE(program.waitForMainWindow())
            << program.process().readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(program.process().processId()), signalNumber), 0);
        ASSERT_TRUE(program.process().waitForFinished(30000));
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0);

        // The auto-save of the map, remembered for the next start.
        const auto saved =
            RunningProgram::findUnder(program.home() + "/WJT", [](const fs::path& path) {
                return path.extension() == ".wjt";
            });
        ASSERT_EQ(saved.size(), 1u);
        const IniFile ini(QString::fromStdString(program.settingsFile()));
        EXPECT_EQ(
            ini.readString(QStringLiteral("FILE"), QStringLiteral("Last File Saved")).toStdString(),
            saved[0].string());
        // The map view and the window positions.
        for (const char* key :
             {"PlanWorldLeft", "PlanWorldRight", "PlanWorldTop", "PlanWorldBottom"})
            EXPECT_FALSE(
                ini.readString(QStringLiteral("CANVAS"), QString::fromLatin1(key)).isEmpty())
                << key;
        for (const char* window : {"FNav", "Offsets"})
            for (const char* key : {"Left", "Top", "Width", "Height"})
                EXPECT_FALSE(
                    ini.readString(QString::fromLatin1(window), QString::fromLatin1(key)).isEmpty())
                    << window << " " << key;
    }
}

// A map of `count` shapes: points, lines, depth labels and polylines of five vertices.
void BuildLargeMap(CanvasModel& map, int count) {
    map.LayerOpen(QStringLiteral("Default"));
    const int soundings = map.LayerOpen(QStringLiteral("soundings"));
    const int lines = map.LayerOpen(QStringLiteral("run lines"));
    for (int i = 0; i < count; ++i) {
        const double x = 500000 + (i % 1000) * 1.25;
        const double y = 4500000 + (i / 1000) * 2.5;
        switch (i % 4) {
        case 0:
            map.DrawPoint(x, y, soundings);
            break;
        case 1:
            map.DrawLine(x, y, x + 3, y - 2, lines);
            break;
        case 2:
            map.TextAdd(soundings, QString::number(5 + (i % 300) / 10.0, 'f', 2), x, y, -1);
            break;
        default:
            map.DrawPolyline({{x, y}, {x + 1, y}, {x + 2, y + 1}, {x + 3, y}, {x + 4, y + 2}},
                             lines, false);
        }
    }
}

// A signal ends the program with its closing steps, the auto-save of the map among them,
// whatever the map's size: the file it leaves opens again with every shape of the map the
// program had opened.
TEST(ProgramEndBySignal, TheAutoSaveOfACloseBySignalOpensAgainWithEveryShapeOfALargeMap) {
    constexpr int Shapes = 200000;
    RunningProgram program;
    CanvasModel map;
    BuildLargeMap(map, Shapes);
    const std::string opened = program.folder() + "/survey.wjt";
    const ProjectFileResult saved = CadSave(map, QString::fromStdString(opened));
    ASSERT_TRUE(saved.Ok) << saved.Reason;
    // The program opens the last file saved when it starts.
    std::ofstream(program.settingsFile())
        << "[SETTINGS]\r\nLanguage=en\r\n[FILE]\r\nLast File Saved=" << opened << "\r\n";

    ASSERT_TRUE(program.waitForMainWindow())
        << program.process().readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(program.process().processId()), SIGTERM), 0);
    ASSERT_TRUE(program.process().waitForFinished(120000));
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);

    const auto autoSaves = RunningProgram::findUnder(
        program.home() + "/WJT", [](const fs::path& path) { return path.extension() == ".wjt"; });
    ASSERT_EQ(autoSaves.size(), 1u);
    CanvasModel reopened;
    const ProjectFileResult loaded =
        CadLoad(reopened, QString::fromStdString(autoSaves[0].string()));
    ASSERT_TRUE(loaded.Ok) << loaded.Reason;
    ASSERT_EQ(reopened.Shapes.size(), size_t(Shapes));
    for (size_t i = 0; i < map.Shapes.size(); i += 997) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reopened.Shapes[i]->Type, map.Shapes[i]->Type);
        EXPECT_EQ(reopened.Shapes[i]->MinX, map.Shapes[i]->MinX);
        EXPECT_EQ(reopened.Shapes[i]->MaxY, map.Shapes[i]->MaxY);
    }
    const auto* last = dynamic_cast<const TTPoint*>(reopened.Shapes[Shapes - 4]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->X, 500000 + ((Shapes - 4) % 1000) * 1.25);
}

// The real program with the operator's hand in it (tools/operator): the Turkish interface, a
// languages folder of two keys beside it, and the translation editor opened and its first
// translation edited, not saved.
class RealProgramWithAnEdit {
public:
    RealProgramWithAnEdit() {
        const std::string languages = program.folder() + "/Languages/";
        fs::create_directories(languages);
        WriteFileAtomically(languages + "tr.json",
                            LanguageFileBytes({{"File", "Dosya"}, {"Zoom", "Yak"}}));
        std::ofstream(program.settingsFile()) << "[SETTINGS]\r\nLanguage=tr\r\n";
        QProcessEnvironment environment = program.process().processEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OPERATOR_LIBRARY));
        // A build with the address sanitizer would refuse a library loaded before its own.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":verify_asan_link_order=0"));
        environment.insert(QStringLiteral("TAVRIN_OPERATOR_REPORT"),
                           QString::fromStdString(report()));
        program.process().setProcessEnvironment(environment);
    }
    std::string languageFile() const { return program.folder() + "/Languages/tr.json"; }
    std::string report() const { return program.folder() + "/operator-report"; }
    // Started, and the edit made: the report holds the key and its new text.
    bool startAndEdit() {
        return program.waitForMainWindow() &&
               WaitUntil([this] { return fs::exists(report()); }, 30000);
    }
    // The translation of "File" in the language file.
    std::string savedTranslation() const {
        const LanguageFileContent content = ReadLanguageFile(languageFile());
        for (const auto& [key, text] : content.entries)
            if (key == "File")
                return text;
        return {};
    }
    RunningProgram program;
};

TEST(ProgramEndBySignal,
     WithAnUnsavedTranslationEditTheRealProgramEndsWithinFiveSecondsAndKeepsIt) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        RealProgramWithAnEdit operated;
        QProcess& process = operated.program.process();
        ASSERT_TRUE(operated.startAndEdit()) << process.readAllStandardError().toStdString();
        EXPECT_EQ(FileText(operated.report()), "File\nDosya (edited)");
        ASSERT_EQ(::kill(pid_t(process.processId()), signalNumber), 0);
        ASSERT_TRUE(process.waitForFinished(5000)) << "not ended within 5 s";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const std::string said = process.readAllStandardError().toStdString();
        EXPECT_EQ(
            Occurrences(said, "Translation editor: the unsaved edits of \"tr\" are saved to " +
                                  operated.languageFile()),
            1u)
            << said;
        EXPECT_EQ(said.find("Not asked"), std::string::npos) << said;
        EXPECT_EQ(operated.savedTranslation(), "Dosya (edited)");
        // The closing steps ran: the map is saved.
        EXPECT_EQ(RunningProgram::findUnder(
                      operated.program.home() + "/WJT",
                      [](const fs::path& path) { return path.extension() == ".wjt"; })
                      .size(),
                  1u);
    }
}

// A close by SIGHUP whose standard error went with the terminal ("TavrinSD 2>&1 | tee run.log"
// and the terminal closed): what it writes there fails, and the closing steps go on to the end.
TEST(ProgramEndBySignal, AStandardErrorWhoseReaderIsGoneDoesNotEndTheClosingStepsHalfWay) {
    RealProgramWithAnEdit operated;
    QProcess& process = operated.program.process();
    // The program's standard error is a pipe of the test's own, read by nobody at the end.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int writeEnd = ends[1];
    process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, 2); });
    const bool edited = operated.startAndEdit();
    ::close(ends[1]);
    ASSERT_TRUE(edited);
    // The reader is gone: the program's next write there meets a pipe nobody reads, the first
    // of them when the edit is kept.
    ::close(ends[0]);
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGHUP), 0);
    ASSERT_TRUE(process.waitForFinished(5000)) << "not ended within 5 s";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "not killed by its own write";
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(operated.savedTranslation(), "Dosya (edited)");
    EXPECT_EQ(
        RunningProgram::findUnder(operated.program.home() + "/WJT",
                                  [](const fs::path& path) { return path.extension() == ".wjt"; })
            .size(),
        1u)
        << "the closing steps went on after the failed write";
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
// folder) on the small file system at `disk`, fills that file system once the program has
// started (the operator's hand in it makes `started` when the main window is shown and the event
// loop runs), sends `signalNumber` and waits for the end five seconds at most. Runs in the child
// of RunOnASmallFileSystem: plain system calls only, the environment made before the fork.
int EndTheProgramOnAFullDisk(const std::string& program, const std::string& disk,
                             char* const* environment, const std::string& standardError,
                             const std::string& started, int signalNumber) {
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
    const bool made = waitFor([&] { return endedNow() || ::access(started.c_str(), F_OK) == 0; },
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
                !variable.startsWith(QStringLiteral("QT_QPA_PLATFORM=")) &&
                !variable.startsWith(QStringLiteral("LD_PRELOAD=")) &&
                !variable.startsWith(QStringLiteral("ASAN_OPTIONS=")))
                variables.push_back(variable.toStdString());
        variables.push_back("HOME=" + disk + "/home");
        variables.push_back("QT_QPA_PLATFORM=offscreen");
        // The operator's hand, to tell when the program has started (outside the small disk).
        const std::string started = program.folder() + "/started";
        variables.push_back(std::string("LD_PRELOAD=") + OPERATOR_LIBRARY);
        variables.push_back("TAVRIN_OPERATOR_STARTED=" + started);
        // A build with the address sanitizer would refuse a library loaded before its own.
        variables.push_back("ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS").toStdString() +
                            ":verify_asan_link_order=0");
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        const std::string programFile = program.programFile().toStdString();

        const int code = RunOnASmallFileSystem(disk, "2m", [&] {
            return EndTheProgramOnAFullDisk(programFile, disk, environment.data(), standardError,
                                            started, signalNumber);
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
