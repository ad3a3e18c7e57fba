// The operator's hand in the built program, for tests that end the real program while one of
// its windows holds work. Loaded into the program with LD_PRELOAD, it waits for the main window,
// opens the translation editor from the Tools menu, changes the translation of the grid's first
// key as a person typing would, and writes the key and its new text into the file named by
// TAVRIN_OPERATOR_REPORT. With TAVRIN_OPERATOR_STARTED it only watches: once the main window is
// shown and the program's event loop runs, it makes the file that variable names, so that a
// test ends a program that has started rather than one still making its windows. It knows the
// program only by the names of its windows and controls; nothing of the program is linked into
// it.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

namespace {

QWidget* ShownWindow(const QString& name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

// Written whole under another name first: a reader that sees the file sees all of it.
void WriteWhole(const QString& name, const QByteArray& bytes) {
    QFile file(name + QStringLiteral(".part"));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) > 0) {
        file.close();
        file.rename(name);
    }
}

void Report(const QString& key, const QString& text) {
    WriteWhole(qEnvironmentVariable("TAVRIN_OPERATOR_REPORT"),
               (key + QLatin1Char('\n') + text).toUtf8());
}

// Called from a tick of the program's event loop: once the main window is shown, the start is
// over.
void TellWhenStarted(QTimer* watch) {
    if (!ShownWindow(QStringLiteral("FNav")))
        return;
    watch->stop();
    WriteWhole(qEnvironmentVariable("TAVRIN_OPERATOR_STARTED"), "started");
}

// One step a tick, each taken once what it needs stands.
void Act(QTimer* hand) {
    QWidget* mainWindow = ShownWindow(QStringLiteral("FNav"));
    if (!mainWindow)
        return;
    QWidget* editor = ShownWindow(QStringLiteral("fTranslationEditor"));
    if (!editor) {
        if (auto* command = mainWindow->findChild<QAction*>(QStringLiteral("TranslationEditor1")))
            command->trigger();
        return;
    }
    auto* grid = editor->findChild<QTableWidget*>(QStringLiteral("sgTranslations"));
    if (!grid || grid->rowCount() < 2 || !grid->item(1, 0) || !grid->item(1, 2))
        return;
    hand->stop();
    const QString text = grid->item(1, 2)->text() + QStringLiteral(" (edited)");
    grid->item(1, 2)->setText(text);
    Report(grid->item(1, 0)->text(), text);
}

void StartTheOperator() {
    const bool edits = qEnvironmentVariableIsSet("TAVRIN_OPERATOR_REPORT");
    if (!edits && !qEnvironmentVariableIsSet("TAVRIN_OPERATOR_STARTED"))
        return;
    auto* hand = new QTimer(QCoreApplication::instance());
    hand->setInterval(20);
    if (edits)
        QObject::connect(hand, &QTimer::timeout, hand, [hand] { Act(hand); });
    else
        QObject::connect(hand, &QTimer::timeout, hand, [hand] { TellWhenStarted(hand); });
    hand->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartTheOperator)
