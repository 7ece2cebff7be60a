/*
 * Compares the whole text with each sign, so an empty or longer text gives nothing.
 */
#include "Operator.h"

std::optional<Operator> ParseOperator(std::u32string_view sign) {
    if (sign == U"+") return Operator::Plus;
    if (sign == U"-") return Operator::Minus;
    if (sign == U"*") return Operator::Times;
    if (sign == U"/") return Operator::Divide;
    return std::nullopt;
}
