#include "platform/Dialogs.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// While nobody can answer (an end by signal), nothing is put to the installed dialogs, even
// with answers scripted: every message and question goes to standard error, and each question
// takes the answer that changes nothing.
TEST(Dialogs, WhileNobodyCanAnswerNothingWaitsAndEveryTextGoesToStandardError) {
    ScriptedDialogs& dialogs = TestEnvironment::dialogs();
    dialogs.clear();
    dialogs.answer(DialogAnswer::Yes);
    dialogs.answer(DialogAnswer::Yes);
    dialogs.answer(DialogAnswer::Ok);
    dialogs.answerText(QStringLiteral("typed"));
    dialogs.answerFile(QStringLiteral("/tmp/chosen.wjt"));
    dialogs.answerColor(0x123456);

    CapturedStandardError standardError;
    Dialogs::setNobodyToAnswer(true);
    EXPECT_TRUE(Dialogs::nobodyToAnswer());
    Dialogs::showError(QStringLiteral("Save failed: /p/2024-05-03 1000.wjt: No space left"));
    Dialogs::showWarning(QStringLiteral("A warning"));
    Dialogs::showMessage(QStringLiteral("A message"));
    const bool yes = Dialogs::confirmYesNo(QStringLiteral("Close anyway?"));
    const DialogAnswer answer = Dialogs::confirmYesNoCancel(QStringLiteral("Save the changes?"));
    const bool ok = Dialogs::confirmOkCancel(QStringLiteral("Go on?"));
    QString text = QStringLiteral("default");
    const bool typed = Dialogs::inputText(QStringLiteral("Name"), QStringLiteral("Layer"), text);
    const QString file = Dialogs::saveFileName(QStringLiteral("Dialog Save"), {}, {});
    uint32_t colour = 7;
    const bool chosen = Dialogs::chooseColor(1, colour);
    Dialogs::setNobodyToAnswer(false);
    const std::string said = standardError.text();

    EXPECT_FALSE(yes);
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(typed);
    EXPECT_EQ(text, QStringLiteral("default"));
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(chosen);
    EXPECT_EQ(colour, 7u);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    for (const char* part :
         {"Save failed: /p/2024-05-03 1000.wjt: No space left\n", "A warning\n", "A message\n",
          "Not asked, the program is ending (taken as No): Close anyway?\n",
          "Not asked, the program is ending (taken as Cancel): Save the changes?\n",
          "Not asked, the program is ending (taken as Cancel): Go on?\n",
          "Not asked, the program is ending: Name: Layer\n",
          "Not asked, the program is ending: Dialog Save\n",
          "Not asked, the program is ending: Color\n"})
        EXPECT_NE(said.find(part), std::string::npos) << part << "\nin:\n" << said;

    // The installed dialogs are back, with their answers.
    EXPECT_FALSE(Dialogs::nobodyToAnswer());
    EXPECT_TRUE(Dialogs::confirmYesNo(QStringLiteral("Asked now?")));
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Asked now?")});
    dialogs.clear();
}

// A program without windows (a tool, a test of a library without windows) has no dialogs to
// fall back on: with none installed, nothing waits for a person and standard error says what
// was not asked, each question taking the answer that changes nothing.
TEST(Dialogs, WithoutWindowsNothingIsAskedAndStandardErrorSaysWhat) {
    Dialogs::setDefault(nullptr);
    Dialogs::install(nullptr);
    CapturedStandardError standardError;
    Dialogs::showWarning(QStringLiteral("A warning"));
    const bool yes = Dialogs::confirmYesNo(QStringLiteral("Close anyway?"));
    const QString folder = Dialogs::folderName(QStringLiteral("Choose Folder"), {});
    const std::string said = standardError.text();
    Dialogs::install(&TestEnvironment::dialogs());

    EXPECT_FALSE(yes);
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_FALSE(Dialogs::nobodyToAnswer());
    for (const char* part :
         {"A warning\n", "Not asked, the program has no windows (taken as No): Close anyway?\n",
          "Not asked, the program has no windows: Choose Folder\n"})
        EXPECT_NE(said.find(part), std::string::npos) << part << "\nin:\n" << said;
}

} // namespace
