// The operator's hand in the built program, for tests that end the real program while one of
// its windows holds work. Loaded into the program with LD_PRELOAD, it waits for the main window,
// opens the translation editor from the Tools menu, changes the translation of the grid's first
// key as a person typing would, and writes the key and its new text into the file named by
// TAVRIN_OPERATOR_REPORT. It knows the program only by the names of its windows and controls;
// nothing of the program is linked into it.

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

// Written whole under another name first: a reader that sees the report sees all of it.
void Report(const QString& key, const QString& text) {
    const QString name = qEnvironmentVariable("TAVRIN_OPERATOR_REPORT");
    QFile report(name + QStringLiteral(".part"));
    if (report.open(QIODevice::WriteOnly) &&
        report.write((key + QLatin1Char('\n') + text).toUtf8()) > 0) {
        report.close();
        report.rename(name);
    }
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
    if (!qEnvironmentVariableIsSet("TAVRIN_OPERATOR_REPORT"))
        return;
    auto* hand = new QTimer(QCoreApplication::instance());
    hand->setInterval(20);
    QObject::connect(hand, &QTimer::timeout, hand, [hand] { Act(hand); });
    hand->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartTheOperator)
