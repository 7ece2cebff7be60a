#include "ConsolePuzzleReader.h"

bool ConsolePuzzleReader::Read(std::string_view word1, std::string_view op, std::string_view word2,
                               std::string_view word3, ConsolePuzzle& puzzle, std::string& error) {
    const struct {
        std::string_view bytes;
        std::u32string* text;
        const char* name;
    } fields[] = {{word1, &puzzle.word1, "WORD1"},
                  {op, &opText_, "OP"},
                  {word2, &puzzle.word2, "WORD2"},
                  {word3, &puzzle.word3, "WORD3"}};
    for (const auto& field : fields) {
        if (!decoder_.Decode(field.bytes, *field.text)) {
            error = std::string(field.name) + " is not valid UTF-8";
            return false;
        }
    }
    if (op.size() != 1 || kOperators.find(op[0]) == std::string_view::npos) {
        error = "OP must be one of + - * / x";
        return false;
    }
    puzzle.op = static_cast<char32_t>(op[0]);
    return true;
}
