#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Engine.h"

// A preparation host that records the message boxes it is asked to show.
class RecordingHost : public PreparationHost {
public:
    explicit RecordingHost(bool countdown = false) : countdown_(countdown) {}
    bool CountdownTicked() const override { return countdown_; }
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override {
        messages.emplace_back(std::u32string(text), std::u32string(caption));
    }
    std::vector<std::pair<std::u32string, std::u32string>> messages;

private:
    bool countdown_;
};

// A state prepared from three words and an operator, as Start would leave it.
inline TSearchState Prepare(std::u32string w1, std::u32string op, std::u32string w2, std::u32string w3,
                            bool down = false) {
    TSearchState s;
    s.Word1 = std::move(w1);
    s.Word2 = std::move(w2);
    s.Word3 = std::move(w3);
    s.Op = std::move(op);
    RecordingHost host(down);
    Prepare(s, host);
    return s;
}

// Whether the decimal digits of v are pairwise distinct.
inline bool DistinctDigits(std::int64_t v) {
    int seen = 0;
    do {
        const int bit = 1 << (v % 10);
        if (seen & bit) return false;
        seen |= bit;
        v /= 10;
    } while (v != 0);
    return true;
}

// The solution under the current candidate as "Number1 Op Number2 = Number3".
inline std::string SolutionLine(const TSearchState& s) {
    std::string line;
    for (auto* n : {&s.Number1, &s.Op, &s.Number2}) {
        for (char32_t c : *n) line += static_cast<char>(c);
        line += ' ';
    }
    line += "= ";
    for (char32_t c : s.Number3) line += static_cast<char>(c);
    return line;
}

// Runs the whole search with an engine (the solution-first one unless told)
// and returns its solutions.
template <class Engine = CandidateSearch>
std::vector<std::string> SolveAll(TSearchState& s, int budget = 1 << 30) {
    std::vector<std::string> out;
    Engine search;
    for (;;) {
        const SearchOutcome r = search.Search(s, budget);
        if (r.end == SearchEnd::SolutionFound) out.push_back(SolutionLine(s));
        if (r.end == SearchEnd::EndReached) return out;
    }
}
