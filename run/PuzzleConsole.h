#pragma once

#include <span>
#include <string_view>

#include "ExitStatus.h"

// One mode of the console solver, as ConsoleProgram drives it: a puzzle from
// the command line's operands, or a batch read from a descriptor. A mode
// writes its answers and the messages about its puzzles and lines; a failed
// write or read ends its work, and the program reports it.
class PuzzleConsole {
public:
    virtual ~PuzzleConsole() = default;

    // Solves the puzzle the operands give; a usage error is the mode's to tell.
    virtual ExitStatus SolveOperands(std::span<char* const> operands) = 0;
    // Solves the puzzles of `fd`, one a line; `name` names the input in messages.
    virtual ExitStatus SolveBatch(int fd, std::string_view name) = 0;

    // The errno value of a failed write, or 0.
    virtual int WriteError() const = 0;
    // The errno value of the last batch's failed read, or 0, and the line it failed in.
    virtual int ReadError() const = 0;
    virtual long ReadLine() const = 0;
};
