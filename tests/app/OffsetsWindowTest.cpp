#include "DevicePagesForTests.h"
#include "StartedProgram.h"

#include "app/survey_windows/TOffsets.h"

#include "platform/AppPaths.h"
#include "platform/DataPaths.h"
#include "platform/FileIO.h"
#include "platform/ManualClock.h"

#include "tests/support/EventLoopWait.h"
#include "tests/support/ZoneScope.h"

#include "app/survey_windows/SurveyStateAccess.h"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace {

std::string OffsetsLogPath() {
    return LogFolder + TodayString() + " Offsets.log";
}

std::string SettingsBytes() {
    return ReadWholeFile(AppPaths::settingsFile().toStdString()).value_or(std::string());
}

// The stored set-up: what a rejected action must leave alone. (Its first step saves the
// project, which records the file's name in [FILE].)
QStringList StoredSetup() {
    const IniFile ini(AppPaths::settingsFile());
    QStringList values;
    for (const QString& key : ini.readSection(QStringLiteral("ECHOSOUNDER_OFFSETS")))
        values << key + QLatin1Char('=') +
                      ini.readString(QStringLiteral("ECHOSOUNDER_OFFSETS"), key);
    return values;
}

class OffsetsWindow : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        std::filesystem::remove_all(OffsetsLogPath());
        SurveyAcquisitionState() = AcquisitionState();
        // The action ends in Start, which applies the device settings' geodetic and GNSS pages:
        // a receiver on COM1 that is not plugged in, and no sounder.
        StoreGeodeticParameters();
        StoreUnpluggedReceiverAndNoSounder();
    }
    void TearDown() override {
        StartedProgram::TearDown();
        std::filesystem::remove_all(OffsetsLogPath());
        SurveyAcquisitionState() = AcquisitionState();
    }

    // The set-up window's place in the settings file.
    static QPoint storedPlace() {
        const IniFile ini(AppPaths::settingsFile());
        return QPoint(ini.readInteger(QStringLiteral("Offsets"), QStringLiteral("Left"), -1),
                      ini.readInteger(QStringLiteral("Offsets"), QStringLiteral("Top"), -1));
    }

    static void storeSetup(const char* a, const char* b, const char* c, const char* sv,
                           const char* tide) {
        const QString section = QStringLiteral("ECHOSOUNDER_OFFSETS");
        writeSetting(section, QStringLiteral("Offset A     "), QString::fromUtf8(a));
        writeSetting(section, QStringLiteral("Offset B     "), QString::fromUtf8(b));
        writeSetting(section, QStringLiteral("Offset C     "), QString::fromUtf8(c));
        writeSetting(section, QStringLiteral("SV           "), QString::fromUtf8(sv));
        writeSetting(section, QStringLiteral("Tide Height  "), QString::fromUtf8(tide));
    }
};

} // namespace

TEST_F(OffsetsWindow, AcceptedActionLogsStoresStartsAndHides) {
    start();
    ASSERT_TRUE(Offsets->isVisible()); // the main window shows it when first shown
    int startClicks = 0;
    QObject::connect(FNav->Realtime, &QToolButton::clicked, [&startClicks] { ++startClicks; });
    fillTheSetUpWindowValidly();
    Offsets->time->setText(QStringLiteral("2026-12-10 101500000"));

    Offsets->BitBtn1->click();

    EXPECT_TRUE(TestEnvironment::dialogs().messages.empty());
    EXPECT_FALSE(Offsets->isVisible());
    EXPECT_EQ(startClicks, 1);
    const auto log = ReadWholeFile(OffsetsLogPath());
    ASSERT_TRUE(log);
    EXPECT_EQ(log->rfind("\r\n\r\nTavrin Sounding Desk - offsets essential for post processing\r\n"
                         "Time..............................\t=2026-12-10 101500000\r\n",
                         0),
              0u);
    EXPECT_NE(log->find("Survey Location...................\t=Haliç\r\n"), std::string::npos);
    const std::string settings = SettingsBytes();
    for (const char* line :
         {"Offset A     =1.0", "Offset B     =2.0", "Offset C     =1.02", "SV           =1480",
          "Tide Height  =0.35", "Time         =2026-12-10 101500000", "Surveyor     =Deniz",
          "SurveyBoat   =Martı", "SurveyLocation=Haliç"})
        EXPECT_NE(settings.find(line), std::string::npos) << line;
    ASSERT_TRUE(Offsets->AcceptedSetup());
    EXPECT_DOUBLE_EQ(Offsets->AcceptedSetup()->offsetC, 1.02);
    EXPECT_DOUBLE_EQ(Offsets->AcceptedSetup()->soundVelocity, 1480);

    // Twice in a row: two blocks, one empty line apart.
    Offsets->show();
    fillTheSetUpWindowValidly();
    Offsets->BitBtn1->click();
    EXPECT_EQ(ReadWholeFile(OffsetsLogPath())->size(), 2 * log->size());
}

TEST_F(OffsetsWindow, RunningSurveyIsLeftRunningWhateverTheButtonShows) {
    start();
    int clicks = 0;
    QObject::connect(FNav->Realtime, &QToolButton::clicked, [&clicks] { ++clicks; });
    SurveyAcquisitionState().AcquisitionRunning = true;
    FNav->Realtime->setChecked(false); // the GNSS port dropped and released it
    fillTheSetUpWindowValidly();
    Offsets->BitBtn1->click();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Offsets->isVisible());
    EXPECT_TRUE(ReadWholeFile(OffsetsLogPath()));
}

TEST_F(OffsetsWindow, RejectedActionTouchesNothingAndFocusesTheField) {
    start();
    int clicks = 0;
    QObject::connect(FNav->Realtime, &QToolButton::clicked, [&clicks] { ++clicks; });
    fillTheSetUpWindowValidly();
    Offsets->OffsetC->setText(QStringLiteral("1.5"));
    const QStringList settingsBefore = StoredSetup();

    Offsets->BitBtn1->click();

    auto& dialogs = TestEnvironment::dialogs();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Measurements contains error: A + C must be close enough to B."));
    EXPECT_TRUE(Offsets->isVisible());
    EXPECT_EQ(Offsets->focusWidget(), Offsets->OffsetA);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(std::filesystem::exists(OffsetsLogPath()));
    EXPECT_EQ(StoredSetup(), settingsBefore);
    EXPECT_FALSE(Offsets->AcceptedSetup());
}

TEST_F(OffsetsWindow, TideWithAUnitIsRefusedBeforeItReachesAnything) {
    writeSetting(QStringLiteral("SETTINGS"), QStringLiteral("Language"), QStringLiteral("tr"));
    start();
    fillTheSetUpWindowValidly();
    Offsets->TideHt->setText(QStringLiteral("0.35 m"));
    const QStringList settingsBefore = StoredSetup();
    Offsets->BitBtn1->click();
    auto& dialogs = TestEnvironment::dialogs();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("'0.35 m' is not a valid floating point value"));
    EXPECT_FALSE(std::filesystem::exists(OffsetsLogPath()));
    EXPECT_EQ(StoredSetup(), settingsBefore);
    EXPECT_FALSE(Offsets->AcceptedSetup());

    // In Turkish the checks speak Turkish.
    dialogs.clear();
    Offsets->TideHt->setText(QStringLiteral("0.35"));
    Offsets->Surveyor->clear();
    Offsets->BitBtn1->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Başarısız! Öçen kişinin adı boş olamaz"));
}

TEST_F(OffsetsWindow, OffsetsLogThatCannotBeWrittenIsReportedAndTheSurveyGoesOn) {
    start();
    int clicks = 0;
    QObject::connect(FNav->Realtime, &QToolButton::clicked, [&clicks] { ++clicks; });
    // A folder where the log should be: no write can reach it, even for root.
    std::filesystem::create_directories(OffsetsLogPath());
    fillTheSetUpWindowValidly();
    Offsets->BitBtn1->click();
    auto& dialogs = TestEnvironment::dialogs();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith(QStringLiteral("The offsets log %1 cannot be written: ")
                                                .arg(QString::fromStdString(OffsetsLogPath()))))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(OffsetsLogPath()));
    EXPECT_NE(SettingsBytes().find("SV           =1480"), std::string::npos);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Offsets->isVisible());
}

TEST_F(OffsetsWindow, AcceptedSetupComesOnlyFromSaneStoredValues) {
    const struct {
        const char* a;
        const char* b;
        const char* c;
        const char* sv;
        const char* tide;
        bool accepted;
    } cases[] = {
        {"0.8", "2.3", "1.5", "1500", "0.2", true},  {"0.8", "2.3", "1.5", "1500", "0.2 m", false},
        {"0.8", "2.3", "1.6", "1500", "0.2", false}, {"0.8", "2.3", "1.5", "1800", "0.2", false},
        {"", "2.3", "1.5", "1500", "0.2", false},    {"nan", "2.3", "1.5", "1500", "0.2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.c + "/" + c.sv + "/" + c.tide);
        QFile::remove(TestEnvironment::settingsFile());
        storeSetup(c.a, c.b, c.c, c.sv, c.tide);
        TOffsets window;
        ASSERT_EQ(bool(window.AcceptedSetup()), c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(window.AcceptedSetup()->offsetA, 0.8);
            EXPECT_DOUBLE_EQ(window.AcceptedSetup()->tideHeight, 0.2);
        }
    }
}

TEST_F(OffsetsWindow, CancelAndShowBringBackTheStoredValues) {
    storeSetup("0.8", "2.3", "1.5", "1500", "0.2");
    writeSetting(QStringLiteral("ECHOSOUNDER_OFFSETS"), QStringLiteral("SurveyLocation"),
                 QStringLiteral("Bay"));
    start();
    EXPECT_EQ(Offsets->OffsetA->text(), QStringLiteral("0.8"));
    EXPECT_EQ(Offsets->Location->text(), QStringLiteral("Bay"));
    EXPECT_EQ(Offsets->Surveyor->text(), QString());
    Offsets->OffsetA->setText(QStringLiteral("9"));
    Offsets->BitBtn3->click();
    EXPECT_FALSE(Offsets->isVisible());
    EXPECT_EQ(Offsets->OffsetA->text(), QStringLiteral("9")); // kept while hidden
    EXPECT_NE(SettingsBytes().find("[Offsets]"), std::string::npos);
    Offsets->show();
    EXPECT_EQ(Offsets->OffsetA->text(), QStringLiteral("0.8"));
    EXPECT_DOUBLE_EQ(Offsets->AcceptedSetup()->offsetA, 0.8);
}

// Cancel and "Realtime" store the window's place; the next showing opens there, each time, not
// where the window stood when it was first hidden.
TEST_F(OffsetsWindow, CancelAndRealtimeStoreThePlaceTheNextShowingOpensAt) {
    start();
    ASSERT_TRUE(Offsets->isVisible());
    const QPoint first = Offsets->pos();
    const struct {
        const char* button;
        QPushButton* TOffsets::*pressed;
        QPoint movedBy;
    } presses[] = {{"Cancel", &TOffsets::BitBtn3, {30, 20}},
                   {"Cancel", &TOffsets::BitBtn3, {60, 40}},
                   {"Realtime", &TOffsets::BitBtn1, {90, 10}},
                   {"Realtime", &TOffsets::BitBtn1, {20, 50}}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        const QPoint moved = first + press.movedBy;
        Offsets->move(moved);
        fillTheSetUpWindowValidly();
        (Offsets->*press.pressed)->click();
        ASSERT_FALSE(Offsets->isVisible());
        EXPECT_EQ(storedPlace(), moved);
        Offsets->show();
        EXPECT_EQ(Offsets->pos(), moved) << Offsets->pos().x() << "," << Offsets->pos().y();
    }
}

// The title bar's close puts the window back at its last stored place, which the main window's
// close then stores again; a move since then is lost.
TEST_F(OffsetsWindow, TheTitleBarsCloseReturnsTheWindowToItsLastStoredPlace) {
    start();
    ASSERT_TRUE(Offsets->isVisible());
    const QPoint first = Offsets->pos();
    const QPoint lastStored = first + QPoint(80, 50);
    for (const QPoint stored : {first + QPoint(30, 20), lastStored}) {
        Offsets->move(stored);
        Offsets->BitBtn3->click();
        Offsets->show();
        Offsets->move(stored + QPoint(40, 40));
        Offsets->close();
        ASSERT_FALSE(Offsets->isVisible());
        EXPECT_EQ(Offsets->pos(), stored) << Offsets->pos().x() << "," << Offsets->pos().y();
        Offsets->show();
        EXPECT_EQ(Offsets->pos(), stored) << Offsets->pos().x() << "," << Offsets->pos().y();
    }
    Offsets->move(lastStored + QPoint(40, 40));
    Offsets->close();
    FNav->close();
    EXPECT_EQ(storedPlace(), lastStored);
}

TEST_F(OffsetsWindow, LeavingANumericFieldChecksItOnce) {
    start();
    // The offscreen platform activates no window, so the field is left by its focus event.
    const auto leave = [](QLineEdit* field, Qt::FocusReason reason) {
        Offsets->Location->setFocus();
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
    };
    Offsets->OffsetB->setText(QStringLiteral("2,5"));
    leave(Offsets->OffsetB, Qt::TabFocusReason);
    auto& dialogs = TestEnvironment::dialogs();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("'2,5' is not a valid floating point value"));
    EXPECT_EQ(Offsets->focusWidget(), Offsets->OffsetB);
    // Switching to another window is not leaving the field.
    dialogs.clear();
    leave(Offsets->OffsetB, Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(dialogs.messages.empty());
    Offsets->OffsetB->setText(QStringLiteral("2.5"));
    leave(Offsets->OffsetB, Qt::MouseFocusReason);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OffsetsWindow, ClockLabelShowsDateAndTime) {
    start();
    EXPECT_TRUE(Offsets->Timer1->isActive());
    EXPECT_EQ(Offsets->Timer1->interval(), 1000);
    // The clock's own tick writes it, waited for: on a busy machine the first tick may come
    // before the start returns, so the label's caption before it is not looked at.
    const QRegularExpression dateAndTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{9})?$"));
    EXPECT_TRUE(WaitUntil([&] { return dateAndTime.match(Offsets->time->text()).hasMatch(); }))
        << Offsets->time->text().toStdString();
}

// The clock shows the computer's local time, the one clock of the day's records, and its caption
// names the zone when it is not UTC, in the interface's language.
TEST_F(OffsetsWindow, ClockLabelShowsTheComputersLocalTimeAndItsCaptionNamesTheZone) {
    start();
    struct Case {
        const char* zone;
        LocalDateTime now;
        const char* shown;
        const char* caption;
    };
    const Case cases[] = {
        {"Europe/Istanbul",
         {2026, 12, 11, 1, 30, 5, 42},
         "2026-12-11 013005042",
         "Date and Time (UTC+03:00)"},
        {"America/St_Johns",
         {2026, 12, 11, 9, 0, 0, 7},
         "2026-12-11 090000007",
         "Date and Time (UTC-03:30)"},
        {"America/New_York",
         {2026, 7, 31, 21, 0, 0, 0},
         "2026-07-31 210000000",
         "Date and Time (UTC-04:00)"},
        {"UTC", {2026, 12, 11, 0, 0, 0, 0}, "2026-12-11", "Date and Time (UTC)"},
    };
    for (const Case& c : cases) {
        ZoneScope zone(c.zone);
        ManualClock clock(c.now);
        Clock::install(&clock);
        Offsets->Timer1Timer();
        Clock::install(nullptr);
        EXPECT_EQ(Offsets->time->text(), QString::fromLatin1(c.shown)) << c.zone;
        EXPECT_EQ(Offsets->TimeCaption->text(), QString::fromLatin1(c.caption)) << c.zone;
    }
}

// Realtime pressed at once after the window shows, before its clock's first tick: the offsets
// log and the settings take the time of that moment, never the label's placeholder.
TEST_F(OffsetsWindow, RealtimePressedAtOnceAfterTheWindowShowsRecordsTheTime) {
    start();
    Offsets->hide();
    Offsets->time->setText(QStringLiteral("Time"));
    ManualClock clock(LocalDateTime{2026, 12, 10, 10, 15, 0, 250});
    Clock::install(&clock);
    Offsets->show();
    Clock::install(nullptr);
    fillTheSetUpWindowValidly();
    Offsets->BitBtn1->click();
    const std::string log = ReadWholeFile(OffsetsLogPath()).value_or("");
    EXPECT_NE(log.find("Time..............................\t=2026-12-10 101500250\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(SettingsBytes().find("Time         =2026-12-10 101500250"), std::string::npos);
}

TEST_F(OffsetsWindow, ClockTextWithAColonIsWarnedAboutAndTheActionGoesOn) {
    start();
    fillTheSetUpWindowValidly();
    Offsets->time->setText(QStringLiteral("10.12.2026 10:15:00"));
    Offsets->BitBtn1->click();
    auto& dialogs = TestEnvironment::dialogs();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Time format does not fit requirements. The date and time fromat "
                             "must be YYYY-DD-MM HHmmssfff"));
    EXPECT_FALSE(Offsets->isVisible());
    EXPECT_NE(ReadWholeFile(OffsetsLogPath()).value_or("").find("\t=10.12.2026 10:15:00\r\n"),
              std::string::npos);
}
