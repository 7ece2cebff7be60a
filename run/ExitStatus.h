#pragma once

// What the console solver exits with. A batch exits with the worst of what
// befell its lines and files.
enum class ExitStatus : int {
    Solved = 0,   // every puzzle solved, whether or not it had solutions
    Failed = 1,   // the output could not be written or the input could not be read
    Refused = 2,  // a puzzle was refused
    Usage = 64,   // a usage error, a malformed batch line or a FILE that cannot be opened
};

// The worse of two: a failure, then a usage error or malformed line, then a refusal.
constexpr ExitStatus Worse(ExitStatus a, ExitStatus b) {
    for (const ExitStatus status : {ExitStatus::Failed, ExitStatus::Usage, ExitStatus::Refused}) {
        if (a == status || b == status) return status;
    }
    return ExitStatus::Solved;
}
