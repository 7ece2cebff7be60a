#pragma once

#include <span>

#include "ExitStatus.h"
#include "GeneralConsoleOptions.h"

// The console solver once its options are read: picks the mode, solves the
// operands' puzzle or reads each batch FILE in turn, and tells what failed.
struct ConsoleRequest {
    bool general = false;  // -g: general puzzles
    bool batch = false;    // --batch
    bool down = false;     // -d: three-word runs count down
    const char* batchFile = nullptr;  // the FILE of --batch=FILE, or null
    std::span<char* const> operands;  // words, a puzzle or further batch FILEs
    GeneralConsoleOptions generalOptions;
};

ExitStatus RunConsole(const ConsoleRequest& request);
