// The theme chooser and the on-screen keyboards over the started program's windows.
#include "ThemedProgram.h"

#include "app/ntrip/TfrmNTRIPSettings.h"
#include "app/survey_windows/TOffsets.h"
#include "app/widgets/StyleManager.h"
#include "app/widgets/TavrinKeyboard.h"
#include "app/widgets/TfTheme.h"
#include "map_view/TTavrinCanvas.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Theme : public ThemedProgram {
protected:
    static QString StoredTheme() {
        return IniFile(TestEnvironment::settingsFile())
            .readString(QStringLiteral("APPLICATION"), QStringLiteral("ThemeStyle"),
                        QStringLiteral("<none>"));
    }

    static void Select(const QString& name) {
        const auto items = fTheme->lbThemeList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        fTheme->lbThemeList->setCurrentItem(items[0]);
    }
};

QToolButton* Key(const std::vector<QToolButton*>& keys, const QString& caption) {
    for (QToolButton* key : keys)
        if (key && key->text() == caption)
            return key;
    return nullptr;
}

QToolButton* Key(TTavrinSimpleKeyboard* keyboard, const QString& caption) {
    return Key(std::vector<QToolButton*>(keyboard->Buttons.begin(), keyboard->Buttons.end()),
               caption);
}

void Press(QToolButton* key) {
    ASSERT_NE(key, nullptr);
    key->click();
}

KeyboardKey Find(const std::vector<KeyboardKey>& keys, const char* caption) {
    for (const KeyboardKey& key : keys)
        if (key.caption == QLatin1String(caption))
            return key;
    return {};
}

} // namespace

TEST_F(Theme, ShowingListsTheStylesAndSelectsTheActiveOneWithoutApplyingIt) {
    start();
    StyleManager::trySetStyle(QStringLiteral("Light"), false);
    const uint32_t background = FNav->fcad->BackColor;
    FNav->themeSelection1->trigger();
    ASSERT_TRUE(fTheme->isVisible());
    EXPECT_EQ(fTheme->size(), QSize(320, 612));
    EXPECT_TRUE(fTheme->windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList listed;
    for (int i = 0; i < fTheme->lbThemeList->count(); ++i)
        listed << fTheme->lbThemeList->item(i)->text();
    EXPECT_EQ(listed, StyleManager::styleNames());
    EXPECT_EQ(fTheme->lInfo->text(),
              QStringLiteral("Available themes: %1. Select to preview.").arg(listed.size()));
    ASSERT_NE(fTheme->lbThemeList->currentItem(), nullptr);
    EXPECT_EQ(fTheme->lbThemeList->currentItem()->text(), "Light");
    EXPECT_EQ(fTheme->ThemeAtShow, "Light");
    EXPECT_EQ(FNav->fcad->BackColor, background);
}

TEST_F(Theme, DarkPreviewsAndCancelRestoresTheLookAndTheMap) {
    start();
    FNav->themeSelection1->trigger();
    const QColor windowBefore = QApplication::palette().color(QPalette::Window);
    const uint32_t mapBefore = FNav->fcad->BackColor;
    Select("Dark");
    EXPECT_EQ(StyleManager::activeStyleName(), "Dark");
    EXPECT_EQ(FNav->fcad->BackColor, 0x302D2Du);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), windowBefore);

    fTheme->bCancel->click();
    EXPECT_FALSE(fTheme->isVisible());
    EXPECT_EQ(StyleManager::activeStyleName(), StyleManager::defaultStyleName());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), windowBefore);
    EXPECT_EQ(FNav->fcad->BackColor, mapBefore);
    EXPECT_EQ(StoredTheme(), "<none>");
}

TEST_F(Theme, SaveAndExitStoresTheSelectedStyleAndNothingWithoutASelection) {
    start();
    FNav->themeSelection1->trigger();
    fTheme->lbThemeList->setCurrentRow(-1);
    fTheme->bSaveExit->click();
    EXPECT_FALSE(fTheme->isVisible());
    EXPECT_EQ(StoredTheme(), "<none>");

    FNav->themeSelection1->trigger();
    Select("Dark");
    fTheme->bSaveExit->click();
    EXPECT_EQ(StoredTheme(), "Dark");
    EXPECT_EQ(StyleManager::activeStyleName(), "Dark");
}

TEST_F(Theme, TheTitleBarCloseKeepsThePreviewAndStoresNothing) {
    start();
    FNav->themeSelection1->trigger();
    Select("Dark");
    fTheme->close();
    EXPECT_EQ(StyleManager::activeStyleName(), "Dark");
    EXPECT_EQ(FNav->fcad->BackColor, 0x302D2Du);
    EXPECT_EQ(StoredTheme(), "<none>");
}

TEST_F(Theme, EscapeInTheListClosesTheChooserAsCancelDoes) {
    start();
    const uint32_t mapBefore = FNav->fcad->BackColor;
    FNav->themeSelection1->trigger();
    Select("Dark");
    QTest::keyClick(fTheme->lbThemeList, Qt::Key_Escape);
    EXPECT_FALSE(fTheme->isVisible());
    EXPECT_EQ(StyleManager::activeStyleName(), StyleManager::defaultStyleName());
    EXPECT_EQ(FNav->fcad->BackColor, mapBefore);
    EXPECT_EQ(StoredTheme(), "<none>");
}

TEST(KeyboardLayout, KeysSitWhereTheTableSays) {
    const std::vector<KeyboardKey> keypad = NumericKeypadKeys();
    ASSERT_EQ(keypad.size(), 12u);
    const KeyboardKey enter = Find(keypad, "Enter");
    EXPECT_EQ(QRect(enter.left, enter.top, enter.width, enter.height), QRect(115, 155, 50, 45));
    EXPECT_EQ(Find(keypad, "7").left, 5);
    EXPECT_EQ(Find(keypad, "0").top, 155);

    const std::vector<KeyboardKey> keyboard = SimpleKeyboardKeys();
    ASSERT_EQ(keyboard.size(), 40u);
    const struct {
        const char* caption;
        QRect rect;
    } expected[] = {
        {"A", QRect(22, 85, 38, 38)},       {"Back", QRect(341, 126, 53, 38)},
        {"Space", QRect(44, 167, 250, 38)}, {"Enter", QRect(297, 167, 80, 38)},
        {"Shift", QRect(3, 126, 48, 38)},   {"Z", QRect(54, 126, 38, 38)},
        {"P", QRect(372, 44, 38, 38)},
    };
    for (const auto& e : expected) {
        const KeyboardKey key = Find(keyboard, e.caption);
        EXPECT_EQ(QRect(key.left, key.top, key.width, key.height), e.rect) << e.caption;
    }
    // Every key lies inside its panel.
    for (const KeyboardKey& key : keyboard) {
        EXPECT_LE(key.left + key.width, TTavrinSimpleKeyboard::PanelWidth)
            << key.caption.toStdString();
        EXPECT_LE(key.top + key.height, TTavrinSimpleKeyboard::PanelHeight)
            << key.caption.toStdString();
    }
}

using Keyboards = StartedProgram;

TEST_F(Keyboards, PanelsSitAtTheBottomOfTheClientAreaClearOfTheStatusBar) {
    start();
    QLineEdit field;
    FNav->ShowNumericKeypad(&field);
    EXPECT_TRUE(FNav->NumericKeypad->isVisible());
    FNav->ShowSimpleKeyboard(&field);
    const int clientTop = FNav->menuBar()->height();
    ASSERT_EQ(FNav->width(), 987);
    ASSERT_EQ(FNav->height() - clientTop, 541);
    // 10 pixels above the status bar, which the operator reads all the time.
    const int statusBarHeight = FNav->pRealtime->height();
    ASSERT_EQ(FNav->pRealtime->mapTo(FNav, QPoint(0, 0)).y(), FNav->height() - statusBarHeight);
    EXPECT_EQ(FNav->mapFromGlobal(FNav->NumericKeypad->pos()) - QPoint(0, clientTop),
              QPoint(807, 331 - statusBarHeight));
    EXPECT_EQ(FNav->mapFromGlobal(FNav->SimpleKeyboard->pos()) - QPoint(0, clientTop),
              QPoint(283, 323 - statusBarHeight));
    // Windows of their own, so that the set-up window, which stays on top, cannot hide them.
    EXPECT_TRUE(FNav->NumericKeypad->isWindow());
    EXPECT_TRUE(FNav->SimpleKeyboard->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(FNav->SimpleKeyboard->size(), QSize(420, 208));
    EXPECT_EQ(FNav->NumericKeypad->parentWidget(), FNav);
    EXPECT_TRUE(FNav->SimpleKeyboard->isVisible());
}

TEST_F(Keyboards, ClicksOnTheSetUpWindowsFieldsBringUpTheKeypadOrTheKeyboardForThem) {
    start();
    ASSERT_TRUE(Offsets->isVisible());
    // Numbers that pass the check made when a numeric field is left.
    for (QLineEdit* field :
         {Offsets->OffsetA, Offsets->OffsetB, Offsets->OffsetC, Offsets->SV, Offsets->TideHt})
        field->setText(QStringLiteral("1"));
    for (QLineEdit* field : {Offsets->Location, Offsets->SurveyBoat, Offsets->Surveyor})
        field->setText(QStringLiteral("a"));
    const struct {
        QLineEdit* field;
        bool numeric;
    } fields[] = {{Offsets->OffsetA, true},     {Offsets->OffsetB, true},
                  {Offsets->OffsetC, true},     {Offsets->SV, true},
                  {Offsets->TideHt, true},      {Offsets->Location, false},
                  {Offsets->SurveyBoat, false}, {Offsets->Surveyor, false}};
    for (const auto& f : fields) {
        const std::string name = f.field->objectName().toStdString();
        QTest::mouseClick(f.field, Qt::LeftButton, {}, f.field->rect().center());
        if (f.numeric) {
            ASSERT_NE(FNav->NumericKeypad, nullptr) << name;
            EXPECT_TRUE(FNav->NumericKeypad->isVisible()) << name;
            EXPECT_EQ(FNav->NumericKeypad->TargetControl, f.field) << name;
            QToolButton* seven = Key(FNav->NumericKeypad->Buttons, QStringLiteral("7"));
            ASSERT_NE(seven, nullptr);
            QTest::mouseClick(seven, Qt::LeftButton);
            EXPECT_EQ(f.field->text(), QStringLiteral("17")) << name;
        } else {
            ASSERT_NE(FNav->SimpleKeyboard, nullptr) << name;
            EXPECT_TRUE(FNav->SimpleKeyboard->isVisible()) << name;
            EXPECT_EQ(FNav->SimpleKeyboard->TargetControl, f.field) << name;
            QToolButton* q = Key(FNav->SimpleKeyboard, QStringLiteral("Q"));
            ASSERT_NE(q, nullptr);
            QTest::mouseClick(q, Qt::LeftButton);
            EXPECT_EQ(f.field->text(), QStringLiteral("aQ")) << name;
        }
    }
    EXPECT_TRUE(TestEnvironment::dialogs().messages.empty());
}

// A panel left behind would lie over the map with nothing to type into: it goes when the window
// of the field it types into is hidden, and follows the window of its latest field only.
TEST_F(Keyboards, APanelGoesWhenTheWindowOfItsFieldIsHidden) {
    start();
    ASSERT_TRUE(Offsets->isVisible());
    FNav->ShowNumericKeypad(Offsets->OffsetA);
    ASSERT_TRUE(FNav->NumericKeypad->isVisible());
    Offsets->hide();
    EXPECT_FALSE(FNav->NumericKeypad->isVisible());

    Offsets->show();
    FNav->ShowSimpleKeyboard(Offsets->Location);
    auto* field = new QLineEdit(FNav);
    field->show();
    FNav->ShowSimpleKeyboard(field);
    Offsets->hide();
    EXPECT_TRUE(FNav->SimpleKeyboard->isVisible()) << "it types into the main window's field now";
    FNav->ShowNumericKeypad(field);
    FNav->hide();
    EXPECT_FALSE(FNav->NumericKeypad->isVisible());
}

TEST_F(Keyboards, TheKeypadTypesDigitsBacksAndHidesAndTheFieldKeepsTheFocus) {
    start();
    auto* field = new QLineEdit(FNav);
    field->show();
    field->setFocus();
    QApplication::processEvents();
    FNav->ShowNumericKeypad(field);
    TTavrinNumericKeypad* keypad = FNav->NumericKeypad;
    for (const char* caption : {"1", "2", "Back"})
        Press(Key(keypad->Buttons, caption));
    EXPECT_EQ(field->text(), "1");
    Press(Key(keypad->Buttons, "Back"));
    Press(Key(keypad->Buttons, "Back")); // on an empty field
    EXPECT_EQ(field->text(), "");
    for (QToolButton* key : keypad->Buttons)
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QApplication::focusWidget(), field);
    Press(Key(keypad->Buttons, "Enter"));
    EXPECT_FALSE(keypad->isVisible());
}

TEST_F(Keyboards, ShiftActsOnceAndLowersTheCaptions) {
    start();
    QLineEdit field;
    field.show();
    FNav->ShowSimpleKeyboard(&field);
    TTavrinSimpleKeyboard* keyboard = FNav->SimpleKeyboard;
    Press(Key(keyboard, "A"));
    EXPECT_EQ(field.text(), "A");
    Press(keyboard->Buttons[TTavrinSimpleKeyboard::ShiftSlot]);
    Press(Key(keyboard, "B"));
    EXPECT_EQ(field.text(), "AB");
    EXPECT_FALSE(keyboard->ShiftOn);
    EXPECT_NE(Key(keyboard, "c"), nullptr);
    EXPECT_EQ(Key(keyboard, "C"), nullptr);
    EXPECT_NE(Key(keyboard, "1"), nullptr);
    Press(Key(keyboard, "c"));
    Press(keyboard->Buttons[TTavrinSimpleKeyboard::SpaceSlot]);
    EXPECT_EQ(field.text(), "ABc ");
    Press(keyboard->Buttons[TTavrinSimpleKeyboard::BackSlot]);
    EXPECT_EQ(field.text(), "ABc");
    Press(keyboard->Buttons[TTavrinSimpleKeyboard::EnterSlot]);
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(Keyboards, TargetsOutsideTheTableAndDestroyedOnesAreLeftAlone) {
    start();
    QLabel label(QStringLiteral("depth"));
    label.show();
    FNav->ShowNumericKeypad(&label);
    Press(Key(FNav->NumericKeypad->Buttons, "5"));
    EXPECT_EQ(label.text(), "depth");

    auto* field = new QLineEdit(QStringLiteral("İş"));
    field->show();
    FNav->ShowSimpleKeyboard(field);
    Press(Key(FNav->SimpleKeyboard, "1"));
    EXPECT_EQ(field->text(), QStringLiteral("İş1"));
    delete field;
    Press(Key(FNav->SimpleKeyboard, "2"));
    Press(FNav->SimpleKeyboard->Buttons[TTavrinSimpleKeyboard::BackSlot]);
    EXPECT_TRUE(FNav->SimpleKeyboard->TargetControl.isNull());

    // A keypad shown for nothing can still be closed.
    FNav->ShowNumericKeypad(nullptr);
    Press(Key(FNav->NumericKeypad->Buttons, "Enter"));
    EXPECT_FALSE(FNav->NumericKeypad->isVisible());
}

namespace {

// The set-up window's fields by name, with their texts.
std::map<std::string, std::string> SetUpFieldTexts() {
    std::map<std::string, std::string> texts;
    for (QLineEdit* field : Offsets->findChildren<QLineEdit*>())
        texts[field->objectName().toStdString()] = field->text().toStdString();
    return texts;
}

void ClickOn(QWidget* field) {
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
}

} // namespace

TEST_F(Keyboards, OpeningOneKeyboardClosesTheOther) {
    start();
    ASSERT_TRUE(Offsets->isVisible());
    fillTheSetUpWindowValidly();
    ClickOn(Offsets->OffsetA);
    ASSERT_NE(FNav->NumericKeypad, nullptr);
    EXPECT_TRUE(FNav->NumericKeypad->isVisible());

    ClickOn(Offsets->Location);
    ASSERT_NE(FNav->SimpleKeyboard, nullptr);
    EXPECT_TRUE(FNav->SimpleKeyboard->isVisible());
    EXPECT_FALSE(FNav->NumericKeypad->isVisible());

    ClickOn(Offsets->OffsetB);
    EXPECT_TRUE(FNav->NumericKeypad->isVisible());
    EXPECT_EQ(FNav->NumericKeypad->TargetControl, Offsets->OffsetB);
    EXPECT_FALSE(FNav->SimpleKeyboard->isVisible());
    EXPECT_TRUE(TestEnvironment::dialogs().messages.empty());
}

// The keypad opened for offset A, then the letter keyboard for Location with the cursor in it:
// the keypad's "5" once turned A from 0.40 into 0.405, and that offset reached the offsets log.
TEST_F(Keyboards, TheKeypadLeftFromAnEarlierFieldNoLongerTypesIntoIt) {
    start();
    fillTheSetUpWindowValidly();
    Offsets->OffsetA->setText(QStringLiteral("0.40"));
    ClickOn(Offsets->OffsetA);
    ASSERT_NE(FNav->NumericKeypad, nullptr);
    QToolButton* five = Key(FNav->NumericKeypad->Buttons, QStringLiteral("5"));
    ClickOn(Offsets->Location);
    Offsets->Location->setFocus();
    const std::map<std::string, std::string> before = SetUpFieldTexts();

    ASSERT_NE(five, nullptr);
    QTest::mouseClick(five, Qt::LeftButton);
    EXPECT_EQ(Offsets->OffsetA->text(), QStringLiteral("0.40"));
    EXPECT_EQ(SetUpFieldTexts(), before);
}

TEST_F(Keyboards, AKeyChangesOnlyTheFieldItsKeyboardWasOpenedForWhateverHasTheFocus) {
    start();
    fillTheSetUpWindowValidly();
    const struct {
        QLineEdit* openedFor;
        bool letters;
        QWidget* focus;
        const char* key;
        const char* typed;
    } cases[] = {
        {Offsets->OffsetA, false, Offsets->OffsetA, "7", "1.07"},
        {Offsets->OffsetA, false, Offsets->OffsetB, "7", "1.07"},
        {Offsets->OffsetA, false, Offsets->Location, "7", "1.07"},
        {Offsets->OffsetC, false, FNav, "Back", "1.0"},
        {Offsets->Location, true, Offsets->Location, "K", "HaliçK"},
        {Offsets->Location, true, Offsets->SurveyBoat, "K", "HaliçK"},
        {Offsets->Location, true, Offsets->OffsetA, "Back", "Hali"},
        {Offsets->Surveyor, true, FNav, "Space", "Deniz "},
    };
    for (const auto& c : cases) {
        fillTheSetUpWindowValidly();
        const std::string name = c.openedFor->objectName().toStdString() + " with the focus on " +
                                 c.focus->objectName().toStdString() + ", key " + c.key;
        ClickOn(c.openedFor);
        c.focus->activateWindow();
        c.focus->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.focus) << name;
        std::map<std::string, std::string> expected = SetUpFieldTexts();
        expected[c.openedFor->objectName().toStdString()] = c.typed;

        QToolButton* key = c.letters ? Key(FNav->SimpleKeyboard, QLatin1String(c.key))
                                     : Key(FNav->NumericKeypad->Buttons, QLatin1String(c.key));
        ASSERT_NE(key, nullptr) << name;
        QTest::mouseClick(key, Qt::LeftButton);
        EXPECT_EQ(SetUpFieldTexts(), expected) << name;
    }
    EXPECT_TRUE(TestEnvironment::dialogs().messages.empty());
}

TEST_F(Keyboards, AKeyTypesNothingWhenItsFieldIsHiddenOrItsPanelClosed) {
    start();
    fillTheSetUpWindowValidly();
    ClickOn(Offsets->SV);
    QToolButton* nine = Key(FNav->NumericKeypad->Buttons, QStringLiteral("9"));
    ASSERT_NE(nine, nullptr);
    Offsets->SV->hide();
    QTest::mouseClick(nine, Qt::LeftButton);
    EXPECT_EQ(Offsets->SV->text(), QStringLiteral("1480"));
    Offsets->SV->show();
    QTest::mouseClick(nine, Qt::LeftButton);
    EXPECT_EQ(Offsets->SV->text(), QStringLiteral("14809"));

    Press(Key(FNav->NumericKeypad->Buttons, QStringLiteral("Enter")));
    ASSERT_FALSE(FNav->NumericKeypad->isVisible());
    QTest::mouseClick(nine, Qt::LeftButton);
    EXPECT_EQ(Offsets->SV->text(), QStringLiteral("14809"));
}

namespace {

// Where a control stands: its name (its class when it has none) and its place among its brothers
// of that class and name, for it and each widget it belongs to (the window a pop-up list belongs
// to included).
std::string PathOf(const QWidget* control) {
    QStringList steps;
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        int index = 0;
        if (const QObject* parent = w->parent())
            for (const QObject* brother : parent->children()) {
                if (brother == w)
                    break;
                index += brother->metaObject() == w->metaObject() &&
                         brother->objectName() == w->objectName();
            }
        const QString name = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                                       : w->objectName();
        steps.prepend(index ? QStringLiteral("%1[%2]").arg(name).arg(index) : name);
    }
    return steps.join(QLatin1Char('/')).toStdString();
}

// Every colour of every control of the program's windows, in every colour group, by control.
std::map<std::string, std::vector<QRgb>> ColoursOfEveryControl() {
    std::map<std::string, std::vector<QRgb>> colours;
    for (QWidget* window : ApplicationWindows()) {
        QList<QWidget*> controls = window->findChildren<QWidget*>();
        controls.prepend(window);
        for (const QWidget* control : controls) {
            std::vector<QRgb>& own = colours[PathOf(control)];
            EXPECT_TRUE(own.empty()) << "two controls at " << PathOf(control);
            own.clear();
            for (int group = 0; group < QPalette::NColorGroups; ++group)
                for (int role = 0; role < QPalette::NColorRoles; ++role)
                    own.push_back(control->palette()
                                      .color(QPalette::ColorGroup(group), QPalette::ColorRole(role))
                                      .rgba());
        }
    }
    return colours;
}

} // namespace

TEST_F(Theme, ACancelledDarkPreviewRestoresTheColoursOfEveryControl) {
    start();
    ASSERT_NE(frmNTRIPSettings, nullptr);
    frmNTRIPSettings->show();
    QApplication::processEvents();
    const auto before = ColoursOfEveryControl();

    FNav->themeSelection1->trigger();
    Select("Dark");
    QApplication::processEvents();
    ASSERT_NE(ColoursOfEveryControl(), before);
    // The preview reaches a password field, whose look comes partly from a style sheet, as well.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
        EXPECT_EQ(frmNTRIPSettings->edtPassword->palette().color(role),
                  QApplication::palette().color(role));
    fTheme->bCancel->click();
    QApplication::processEvents();

    const auto after = ColoursOfEveryControl();
    std::ostringstream changed;
    for (const auto& [where, colours] : before) {
        const auto found = after.find(where);
        if (found == after.end())
            continue; // made and dropped by the style itself
        for (size_t i = 0; i < colours.size(); ++i)
            if (found->second[i] != colours[i])
                changed << "  " << where << " group " << i / QPalette::NColorRoles << " role "
                        << i % QPalette::NColorRoles << ": " << std::hex << colours[i] << " -> "
                        << found->second[i] << std::dec << "\n";
    }
    EXPECT_TRUE(changed.str().empty()) << changed.str();
}
