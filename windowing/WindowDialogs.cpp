#include "windowing/WindowDialogs.h"

#include "platform/Dialogs.h"
#include "windowing/ColorValue.h"
#include "windowing/FormState.h"
#include "windowing/PlacingRecords.h"
#include "windowing/WindowStacking.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// Every dialog is made here and run through WindowStacking, so that it opens in front of every
// window of the program, the ones that stay on top included, and answers at once.
QWidget* Owner() {
    return WindowStacking::topmostWindow();
}

// The window a command came from: the program's active window, else the one dialogs open over
// (the main window). The owner a dialog belongs to for its stacking may be another, a window
// that stays on top on another monitor.
const QWidget* CommandWindow(const QWidget* owner) {
    if (const QWidget* active = QApplication::activeWindow();
        active && active->isVisible() && !active->isMinimized())
        return active;
    if (const QWidget* main = PlacingRecords::context().theMainWindow(); main && main->isVisible())
        return main;
    return owner;
}

// Centres the dialog on the window the command came from, on the monitor that holds most of it.
void CentreOnCommandWindow(QDialog* dialog, const QWidget* over) {
    if (!over)
        return;
    // The size the dialog would open with.
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    PlaceCentredOn(dialog, over->window()->frameGeometry());
}

QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons) {
    QWidget* owner = Owner();
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, owner);
    CentreOnCommandWindow(&box, CommandWindow(owner));
    if (WindowStacking::execModal(&box) == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

// Centred on the window `over`, the dialog ends above the area to keep clear (its height cut,
// down to its smallest, when there is not room enough above it) when centred it would cover
// it.
void PlaceClearOfKeptArea(QDialog* dialog, const QWidget* owner) {
    const PlacingContext& context = PlacingRecords::context();
    const QRect kept = context.fileDialogsKeepClearOf ? context.fileDialogsKeepClearOf() : QRect();
    if (kept.isEmpty())
        return;
    const QScreen* screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = FreeAreaOf(screen);
    // The size the dialog would open with.
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    QRect frame = FrameAt(dialog, QPoint(0, 0));
    frame.moveCenter(owner ? owner->window()->frameGeometry().center() : area.center());
    if (!frame.intersects(kept))
        return;
    // A few pixels between the dialog's frame and the area, so that they do not touch.
    constexpr int gap = 4;
    const int room = kept.top() - gap - area.top();
    const int frameExtra = frame.height() - dialog->height();
    if (frame.height() > room) {
        dialog->resize(dialog->width(),
                       std::max(dialog->minimumSizeHint().height(), room - frameExtra));
        frame.setHeight(dialog->height() + frameExtra);
    }
    frame.moveBottom(kept.top() - gap - 1);
    PlaceCentredOn(dialog, frame.center());
}

QString ChosenFile(QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                   const QString& caption, const QString& folder, const QString& filter) {
    QWidget* owner = Owner();
    QFileDialog dialog(owner, caption, folder, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    const QWidget* over = CommandWindow(owner);
    CentreOnCommandWindow(&dialog, over);
    PlaceClearOfKeptArea(&dialog, over);
    if (WindowStacking::execModal(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

class QtDialogs : public DialogProvider {
public:
    void message(MessageKind kind, const QString& text) override {
        switch (kind) {
        case MessageKind::Information:
            Ask(QMessageBox::Information, text, QMessageBox::Ok);
            break;
        case MessageKind::Warning:
            Ask(QMessageBox::Warning, text, QMessageBox::Ok);
            break;
        case MessageKind::Error:
            Ask(QMessageBox::Critical, text, QMessageBox::Ok);
            break;
        }
    }

    DialogAnswer confirm(const QString& text, bool withCancel, bool okCancel) override {
        QMessageBox::StandardButtons buttons = okCancel ? (QMessageBox::Ok | QMessageBox::Cancel)
                                                        : (QMessageBox::Yes | QMessageBox::No);
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        switch (Ask(QMessageBox::Warning, text, buttons)) {
        case QMessageBox::Yes:
            return DialogAnswer::Yes;
        case QMessageBox::Ok:
            return DialogAnswer::Ok;
        case QMessageBox::No:
            return DialogAnswer::No;
        default:
            return DialogAnswer::Cancel;
        }
    }

    bool inputText(const QString& caption, const QString& prompt, QString& value) override {
        QWidget* owner = Owner();
        QInputDialog dialog(owner);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setTextValue(value);
        CentreOnCommandWindow(&dialog, CommandWindow(owner));
        if (WindowStacking::execModal(&dialog) != QDialog::Accepted)
            return false;
        value = dialog.textValue();
        return true;
    }

    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return ChosenFile(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, caption, folder,
                          filter);
    }

    QString saveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return ChosenFile(QFileDialog::AcceptSave, QFileDialog::AnyFile, caption, folder, filter);
    }

    QString folderName(const QString& caption, const QString& folder) override {
        return ChosenFile(QFileDialog::AcceptOpen, QFileDialog::Directory, caption, folder,
                          QString());
    }

    bool chooseColor(uint32_t initial, uint32_t& chosen) override {
        QColorDialog dialog(ColorFromBgr(initial), Owner());
        if (WindowStacking::execModal(&dialog) != QDialog::Accepted)
            return false;
        const QColor picked = dialog.selectedColor();
        if (!picked.isValid())
            return false;
        chosen = BgrFromColor(picked);
        return true;
    }
};

QtDialogs qtDialogs;

} // namespace

void WindowDialogs::answerByDefault() {
    Dialogs::setDefault(&qtDialogs);
}
