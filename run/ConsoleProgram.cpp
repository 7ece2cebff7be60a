#include "ConsoleProgram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleReport.h"
#include "ConsoleText.h"
#include "GeneralConsole.h"
#include "ThreeWordConsole.h"

namespace {

using console_text::Format;
using console_text::Tr;

// The name of standard input among the batch FILEs, and in messages.
constexpr const char* kStdinName = "-";

// Opens one of a batch's inputs, "-" being standard input. Gives the
// descriptor, or tells why there is none and gives -1 with `status` set.
int OpenBatch(const char* file, ExitStatus& status) {
    if (std::strcmp(file, kStdinName) == 0) return STDIN_FILENO;
    const int input = open(file, O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        const std::string error = console_report::ErrorText(errno);
        status = console_report::InputError(Format(Tr("cannot open %s: %s"), file, error.c_str()));
        return -1;
    }
    // A directory opens, but reads fail: a read that fails, told before anything else.
    struct stat info {};
    if (fstat(input, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(input);
        console_report::Complain(Format(Tr("cannot read %s: %s"), file, console_report::ErrorText(EISDIR).c_str()));
        status = ExitStatus::Failed;
        return -1;
    }
    return input;
}

// Reads each FILE in turn, or standard input when there is none; one that
// cannot be opened or read is told and the next is read.
ExitStatus SolveBatches(PuzzleConsole& console, const ConsoleRequest& request) {
    std::vector<const char*> files;
    if (request.batchFile) files.push_back(request.batchFile);
    files.insert(files.end(), request.operands.begin(), request.operands.end());
    if (files.empty()) files.push_back(kStdinName);
    ExitStatus status = ExitStatus::Solved;
    for (const char* name : files) {
        ExitStatus opened = ExitStatus::Solved;
        const int input = OpenBatch(name, opened);
        if (input < 0) {
            status = Worse(status, opened);
            continue;
        }
        const ExitStatus solved = console.SolveBatch(input, name);
        if (input != STDIN_FILENO) close(input);
        if (console.WriteError() != 0) return console_report::WriteFailed(console.WriteError());
        // What was read is answered; what could not be read is not taken for the end.
        if (console.ReadError() != 0) {
            status = Worse(status, console_report::ReadFailed(name, console.ReadLine(), console.ReadError()));
        }
        status = Worse(status, solved);
    }
    return status;
}

// Whether the operands look like general puzzles, one an argument.
bool SeveralPuzzles(std::span<char* const> operands) {
    int equations = 0;
    for (const char* operand : operands) equations += std::strchr(operand, '=') != nullptr;
    return equations > 1;
}

}  // namespace

ExitStatus RunConsole(const ConsoleRequest& request) {
    // One operand is a general puzzle; four are a three-word one.
    const bool general = request.general || (!request.batch && request.operands.size() == 1);
    if (general && request.down) return console_report::UsageError(Tr("--down is for three-word puzzles only"));
    if (!general && !request.batch && request.operands.size() != 4 && SeveralPuzzles(request.operands)) {
        return console_report::UsageError(Tr("one PUZZLE goes in one argument; -g --batch reads many, one a line"));
    }
    if (!general && request.generalOptions.given) {
        return console_report::UsageError(Tr("the general options need one PUZZLE, or -g with --batch"));
    }
    std::unique_ptr<PuzzleConsole> console;
    if (general) {
        console = std::make_unique<GeneralConsole>(request.generalOptions);
    } else {
        console = std::make_unique<ThreeWordConsole>(request.down);
    }
    if (request.batch) return SolveBatches(*console, request);
    const ExitStatus status = console->SolveOperands(request.operands);
    if (console->WriteError() != 0) return console_report::WriteFailed(console->WriteError());
    return status;
}
