#include "platform/Dialogs.h"

#include <iostream>
#include <utility>

namespace {

// Stands in for every provider while nobody is there to answer: what would have been shown
// goes to standard error, where it can still be read, with why nobody was asked.
class UnansweredDialogs : public DialogProvider {
public:
    explicit UnansweredDialogs(QString why) : why_(std::move(why)) {}

    void message(MessageKind, const QString& text) override { tell(text); }
    DialogAnswer confirm(const QString& text, bool withCancel, bool okCancel) override {
        const bool cancel = withCancel || okCancel;
        tell(QStringLiteral("Not asked, %1 (taken as %2): %3")
                 .arg(why_, cancel ? QStringLiteral("Cancel") : QStringLiteral("No"), text));
        return cancel ? DialogAnswer::Cancel : DialogAnswer::No;
    }
    bool inputText(const QString& caption, const QString& prompt, QString&) override {
        return notAsked(caption + QStringLiteral(": ") + prompt);
    }
    QString openFileName(const QString& caption, const QString&, const QString&) override {
        notAsked(caption);
        return {};
    }
    QString saveFileName(const QString& caption, const QString&, const QString&) override {
        notAsked(caption);
        return {};
    }
    QString folderName(const QString& caption, const QString&) override {
        notAsked(caption);
        return {};
    }
    bool chooseColor(uint32_t, uint32_t&) override { return notAsked(QStringLiteral("Color")); }

private:
    static void tell(const QString& text) { std::cerr << text.toStdString() << std::endl; }
    bool notAsked(const QString& what) const {
        tell(QStringLiteral("Not asked, %1: %2").arg(why_, what));
        return false;
    }

    QString why_;
};

UnansweredDialogs unanswered(QStringLiteral("the program is ending"));
UnansweredDialogs withoutWindows(QStringLiteral("the program has no windows"));
DialogProvider* byDefault = &withoutWindows;
// What the program installed in place of the default; nullptr: none.
DialogProvider* installedInstead = nullptr;
DialogProvider* current = &withoutWindows;

DialogProvider* Installed() {
    return installedInstead ? installedInstead : byDefault;
}

} // namespace

void Dialogs::setNobodyToAnswer(bool nobody) {
    current = nobody ? &unanswered : Installed();
}

bool Dialogs::nobodyToAnswer() {
    return current == &unanswered;
}

void Dialogs::install(DialogProvider* provider) {
    installedInstead = provider;
    if (!nobodyToAnswer())
        current = Installed();
}

void Dialogs::setDefault(DialogProvider* provider) {
    byDefault = provider ? provider : &withoutWindows;
    if (!nobodyToAnswer())
        current = Installed();
}

DialogProvider& Dialogs::provider() {
    return *current;
}

void Dialogs::showMessage(const QString& text) {
    current->message(MessageKind::Information, text);
}

void Dialogs::showWarning(const QString& text) {
    current->message(MessageKind::Warning, text);
}

void Dialogs::showError(const QString& text) {
    current->message(MessageKind::Error, text);
}

bool Dialogs::confirmYesNo(const QString& text) {
    return current->confirm(text, false, false) == DialogAnswer::Yes;
}

DialogAnswer Dialogs::confirmYesNoCancel(const QString& text) {
    return current->confirm(text, true, false);
}

bool Dialogs::confirmOkCancel(const QString& text) {
    return current->confirm(text, false, true) == DialogAnswer::Ok;
}

bool Dialogs::inputText(const QString& caption, const QString& prompt, QString& value) {
    return current->inputText(caption, prompt, value);
}

QString Dialogs::openFileName(const QString& caption, const QString& folder,
                              const QString& filter) {
    return current->openFileName(caption, folder, filter);
}

QString Dialogs::saveFileName(const QString& caption, const QString& folder,
                              const QString& filter) {
    return current->saveFileName(caption, folder, filter);
}

QString Dialogs::folderName(const QString& caption, const QString& folder) {
    return current->folderName(caption, folder);
}

bool Dialogs::chooseColor(uint32_t initial, uint32_t& chosen) {
    return current->chooseColor(initial, chosen);
}
