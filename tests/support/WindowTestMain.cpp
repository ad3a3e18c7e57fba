#include "tests/support/TestProgram.h"

#include "windowing/WindowDialogs.h"

#include <QApplication>

// The tests of windows and painting run under Qt's widget application (offscreen unless the
// caller chose another platform), with the windows' dialogs behind whatever a test installs.
int main(int argc, char** argv) {
    return RunTestProgram(argc, argv, [](int& count, char** arguments) {
        auto application = std::make_unique<QApplication>(count, arguments);
        WindowDialogs::answerByDefault();
        return std::unique_ptr<QCoreApplication>(std::move(application));
    });
}
