#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The words a puzzle generator draws from: read a line at a time (already
// decoded and in NFC), separated by white space, kept case-sensitive, each
// word once in the order first seen. Lines starting with '#' are skipped.
class WordList {
public:
    // Why a word was refused.
    // LeadingMark: a mark only continues a word, as the puzzle reader has it.
    enum class Fault { None, Operator, Quote, NotLetter, LeadingMark, TooManyLetters };

    struct Refusal {
        Fault fault = Fault::None;
        std::u32string word;
        char32_t character = 0;  // the first that is not allowed
        int letters = 0;         // TooManyLetters: how many distinct ones
    };

    // `mostLetters`: a word with more distinct letters fits in no puzzle.
    explicit WordList(int mostLetters) : mostLetters_(mostLetters) {}

    // Adds the words of one line; false when one was refused, the first of
    // which goes into `refusal`. The others are kept.
    bool AddLine(std::u32string_view line, Refusal& refusal);

    const std::vector<std::u32string>& Words() const { return words_; }
    std::size_t Size() const { return words_.size(); }

    // Forgets which words were seen, once the list is complete, so that only
    // the words themselves stay in memory.
    void Seal();

private:
    int mostLetters_;
    std::vector<std::u32string> words_;
    std::unordered_set<std::u32string> seen_;
};
