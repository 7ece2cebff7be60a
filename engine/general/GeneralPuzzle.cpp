#include "GeneralPuzzle.h"

#include <algorithm>
#include <utility>

GeneralPuzzle::GeneralPuzzle(std::u32string text, GeneralOptions options, std::u32string letters,
                             std::vector<GeneralNode> nodes, std::vector<Equation> equations)
    : text_(std::move(text)),
      options_(options),
      letters_(std::move(letters)),
      nodes_(std::move(nodes)),
      equations_(std::move(equations)) {}

bool GeneralPuzzle::IsSum() const {
    return std::all_of(nodes_.begin(), nodes_.end(), [](const GeneralNode& node) {
        return node.kind == GeneralNode::Kind::Word || node.kind == GeneralNode::Kind::Add ||
               node.kind == GeneralNode::Kind::Subtract;
    });
}

std::u32string GeneralPuzzle::WithDigits(std::span<const std::uint8_t> digits) const {
    static constexpr char32_t kDigitChars[] = U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::u32string out;
    out.reserve(text_.size());
    bool quoted = false;
    for (char32_t c : text_) {
        if (c == U'\'') quoted = !quoted;
        const auto at = quoted ? std::u32string::npos : letters_.find(c);
        out.push_back(at == std::u32string::npos || at >= digits.size() ? c : kDigitChars[digits[at]]);
    }
    return out;
}
