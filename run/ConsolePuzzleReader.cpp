/*
 * Decodes the four texts in the order typed, stopping at the first invalid one, then checks the
 * operator. Words are decoded straight into the caller's puzzle, so a failed Read can leave it
 * partly overwritten.
 */
#include "ConsolePuzzleReader.h"

#include "ConsoleText.h"

bool ConsolePuzzleReader::Read(std::string_view word1, std::string_view op, std::string_view word2,
                               std::string_view word3, ConsolePuzzle& puzzle, std::string& error) {
    const struct {
        std::string_view bytes;
        std::u32string* text;
        const char* invalid;
    } fields[] = {{word1, &puzzle.word1, console_text::TrLater("WORD1 is not valid UTF-8")},
                  {op, &opText_, console_text::TrLater("OP is not valid UTF-8")},
                  {word2, &puzzle.word2, console_text::TrLater("WORD2 is not valid UTF-8")},
                  {word3, &puzzle.word3, console_text::TrLater("WORD3 is not valid UTF-8")}};
    // Set before the loop so that the early return leaves it true; a bad operator fails later,
    // with it false.
    undecodable_ = true;
    for (const auto& field : fields) {
        if (!decoder_.Decode(field.bytes, *field.text)) {
            error = console_text::Tr(field.invalid);
            return false;
        }
    }
    undecodable_ = false;
    if (op.size() != 1 || kOperators.find(op[0]) == std::string_view::npos) {
        error = console_text::Tr("OP must be one of + - * / x");
        return false;
    }
    puzzle.op = static_cast<char32_t>(op[0]);
    return true;
}
