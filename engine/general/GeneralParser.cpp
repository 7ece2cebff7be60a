#include "GeneralParser.h"

GeneralParser::Outcome GeneralParser::Parse(std::u32string_view, const GeneralOptions&) {
    return {std::nullopt, {1, "not read yet"}};
}
