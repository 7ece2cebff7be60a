// Solves general puzzles read one a line from standard input, as one process,
// printing each solution's letter values and each puzzle's count: the general
// engine's side of a whole-process comparison with another solver.
//   general_lines [BASE] [--leading-zeros] [--times] < puzzles
// --times adds each puzzle's solving time in microseconds to its count line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "General.h"
#include "Utf8Decoder.h"

int main(int argc, char** argv) {
    GeneralOptions options;
    bool times = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--leading-zeros") == 0) options.leadingZeros = true;
        else if (std::strcmp(argv[i], "--times") == 0) times = true;
        else options.base = std::atoi(argv[i]);
    }
    Utf8Decoder decoder;
    std::u32string text;
    std::string line, out;
    int refused = 0;
    std::uint64_t total = 0;
    while (std::getline(std::cin, line)) {
        if (!decoder.Decode(line, text)) return 1;
        const GeneralParser::Outcome parsed = GeneralParser::Parse(text, options);
        if (!parsed.puzzle) {
            std::printf("refused at %d: %s\n", parsed.refusal.column, parsed.refusal.message.c_str());
            ++refused;
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        GeneralSolver solver(*parsed.puzzle);
        const auto outcome = solver.Solve({}, [&](std::span<const std::uint8_t> digits) {
            out.clear();
            for (const std::uint8_t d : digits) out += static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
            std::printf("%s\n", out.c_str());
            return true;
        });
        total += outcome.count;
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        if (times) std::printf("%llu solutions %.1f us\n", static_cast<unsigned long long>(outcome.count), spent.count());
        else std::printf("%llu solutions\n", static_cast<unsigned long long>(outcome.count));
    }
    std::fprintf(stderr, "%llu solutions, %d refused\n", static_cast<unsigned long long>(total), refused);
    return 0;
}
