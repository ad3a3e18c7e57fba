#pragma once

#include <QCoreApplication>

#include <functional>
#include <memory>

// Makes the application object a test program runs under.
using MakeTestApplication =
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>;

// What every test program does around its tests (TestEnvironment): a temporary HOME that is also
// the program's own folder, the data folders under it, scripted dialogs, then every test.
int RunTestProgram(int& argc, char** argv, const MakeTestApplication& makeApplication);
