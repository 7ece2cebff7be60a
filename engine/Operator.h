#pragma once

#include <optional>
#include <string_view>

// The four operators of a puzzle and the one reading of their signs as the
// state holds them in Op.
enum class Operator { Plus, Minus, Times, Divide };

// "+", "-", "*" or "/"; nothing for any other text.
std::optional<Operator> ParseOperator(std::u32string_view sign);

// The sign ParseOperator reads as `op`.
std::u32string_view SignOf(Operator op);
