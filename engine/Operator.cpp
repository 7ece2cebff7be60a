/*
 * Translates operators to their signs and back; both functions list the same four pairs and must
 * be kept in step.
 */
#include "Operator.h"

std::optional<Operator> ParseOperator(std::u32string_view sign) {
    if (sign == U"+") return Operator::Plus;
    if (sign == U"-") return Operator::Minus;
    if (sign == U"*") return Operator::Times;
    if (sign == U"/") return Operator::Divide;
    return std::nullopt;
}

std::u32string_view SignOf(Operator op) {
    switch (op) {
        case Operator::Plus: return U"+";
        case Operator::Minus: return U"-";
        case Operator::Times: return U"*";
        case Operator::Divide: return U"/";
    }
    // Reached only by a value outside the four enumerators.
    return U"+";
}
