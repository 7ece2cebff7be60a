/*
 * The reporting functions write through Complain and hand back the exit status that goes with the
 * message, so a caller can report and return in one statement. A closed pipe is the exception:
 * WriteFailed then ends the process through EndOfPipe without a message.
 */
#include "ConsoleReport.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ConsoleText.h"

namespace console_report {

using console_text::Format;
using console_text::Tr;

void EndOfPipe() {
    // An ignored or blocked SIGPIPE would let raise return, so the default action is restored and
    // the signal unblocked first.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(static_cast<int>(ExitStatus::Failed));
}

std::string ErrorText(int error) {
    // strerror follows the locale, which the messages' preparation sets.
    console_text::Prepare();
    return std::strerror(error);
}

void Complain(std::string_view message) {
    std::fprintf(stderr, "%s%.*s\n", kPrefix.data(), static_cast<int>(message.size()), message.data());
}

ExitStatus UsageError(std::string_view message) {
    Complain(message);
    std::fputs(Format(Tr("Try '%s --help' for more information.\n"), kProgram).c_str(), stderr);
    return ExitStatus::Usage;
}

ExitStatus InputError(std::string_view message) {
    Complain(message);
    return ExitStatus::Usage;
}

ExitStatus WriteFailed(int error) {
    if (error == EPIPE) EndOfPipe();
    Complain(Format(Tr("cannot write the transcript: %s"), ErrorText(error).c_str()));
    return ExitStatus::Failed;
}

ExitStatus ReadFailed(std::string_view name, long line, int error) {
    // The %s below needs a terminated string, which a string_view does not promise.
    const std::string where(name);
    Complain(Format(Tr("%s:%ld: cannot read: %s"), where.c_str(), line, ErrorText(error).c_str()));
    return ExitStatus::Failed;
}

}  // namespace console_report
