#pragma once

#include <string>
#include <string_view>

#include "ExitStatus.h"

// The console solver's one way of telling what went wrong: every message on
// standard error starts with the program's name and a colon, and a usage error
// is followed by a line pointing to --help, as GNU tools have it.
namespace console_report {

inline constexpr const char* kProgram = "cryptarithm-solve";
// What every message starts with.
inline constexpr std::string_view kPrefix = "cryptarithm-solve: ";

// The system's text for an errno value, in the language of the messages.
std::string ErrorText(int error);

// `message` on a line of its own after the prefix.
void Complain(std::string_view message);

// What is wrong with the call, then where to read how it is done.
ExitStatus UsageError(std::string_view message);

// A line the tool was given that it cannot take (bytes that are no UTF-8, a
// FILE that cannot be opened): one line, no pointer to --help.
ExitStatus InputError(std::string_view message);

// The output could not be written. A reader that went away is no failure to
// talk about: the program then ends as a shell expects of one whose pipe was
// closed, killed by SIGPIPE, and this does not return.
ExitStatus WriteFailed(int error);

// Ends the program as one whose reader closed the pipe: killed by SIGPIPE.
[[noreturn]] void EndOfPipe();

// A read of the input `name` failed in line `line`.
ExitStatus ReadFailed(std::string_view name, long line, int error);

}  // namespace console_report
