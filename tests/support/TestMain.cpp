#include "tests/support/TestProgram.h"

// The tests of the libraries without windows run without a GUI application object: a test
// that reached for a window or a screen fails rather than passes there.
int main(int argc, char** argv) {
    return RunTestProgram(argc, argv, [](int& count, char** arguments) {
        return std::make_unique<QCoreApplication>(count, arguments);
    });
}
