/*
 * Turns a block of bytes into a puzzle and a run, and aborts when the engine breaks one of its
 * rules. The first byte gives the operator and a flag, the rest is decoded into three words for
 * Prepare. An accepted puzzle is searched by CandidateSearch and, with the same budgets and
 * operator changes, by the plainer WalkingSearch, and after each call both must show the same
 * state. Solutions are also worked out again here, apart from both engines. Random-looking choices
 * come from the input alone, so a failure can be replayed.
 */
#include "EngineFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Cadence.h"
#include "Engine.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "engine invariant broken: %s\n", what);
    std::abort();
}

// Unlike assert, this also works in builds with NDEBUG, and the abort is what makes a fuzzer keep
// the input.
void Check(bool ok, const char* what) {
    if (!ok) Broken(what);
}

// A lenient UTF-8 decoder: each byte that starts no well-formed sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::uint8_t* p, std::size_t n) {
    std::u32string out;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            out += b;
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t c = 0;
        // The lead byte's high bits give the number of continuation bytes, which add six bits
        // each. D0 B4 starts with c = 0x10 and becomes (0x10 << 6) | 0x34 = U+0434.
        if ((b >> 5) == 0x6) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b >> 4) == 0xE) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b >> 3) == 0x1E) {
            extra = 3;
            c = b & 0x07;
        }
        // The length test comes first because the loop reads up to p[i + extra]. A stray
        // continuation byte leaves `extra` at 0 and fails here.
        bool ok = extra > 0 && i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += U'\uFFFD';
            // Only one byte is skipped, so the bytes after a broken lead byte are still decoded on
            // their own.
            ++i;
            continue;
        }
        out += c;
        i += extra + 1;
    }
    return out;
}

// A refusal must be exactly one of these texts, so a new message in the engine has to be added
// here too.
bool IsRefusal(std::u32string_view text) {
    return text == messages::kEmptyField || text == messages::kControlCharacter || text == messages::kNothingToReplace ||
           text == messages::kTooManyLetters || text == messages::kWordTooLong;
}

// A letter's index in `letters` is the index of its digit in `candidate`: with letters "ударк" and
// candidate "81265", "драка" gives 16252. A character not in `letters` takes the first digit.
// `leadingZero` is only ever set, so one flag can gather the result of several calls.
std::int64_t NumberOf(const std::u32string& word, const std::u32string& letters, std::u32string_view candidate,
                      bool& leadingZero) {
    std::int64_t value = 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
        const std::size_t at = letters.find(word[k]);
        const char32_t digit = candidate[at == std::u32string::npos ? 0 : at];
        if (k == 0 && digit == U'0') leadingZero = true;
        value = value * 10 + (digit - U'0');
    }
    return value;
}

void CheckSolution(const PreparedPuzzle& p, std::u32string_view candidate) {
    bool leadingZero = false;
    const std::int64_t a = NumberOf(p.words[0], p.letters, candidate, leadingZero);
    const std::int64_t b = NumberOf(p.words[1], p.letters, candidate, leadingZero);
    const std::int64_t c = NumberOf(p.words[2], p.letters, candidate, leadingZero);
    Check(!leadingZero, "solution with a leading zero");
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Checked before the multiplications below: two factors up to 2147483647 have a product that
    // fits in 64 bits.
    Check(a <= kMax && b <= kMax && c <= kMax, "solution above 2147483647");
    bool holds = false;
    switch (p.op) {
        case Operator::Plus: holds = a + b == c; break;
        case Operator::Minus: holds = a - b == c; break;
        case Operator::Times: holds = a * b == c; break;
        // Multiplying back avoids a division by zero and refuses remainders: 7 / 2 = 3 fails
        // because 7 is not 6.
        case Operator::Divide: holds = a == b * c; break;
    }
    Check(holds, "reported solution does not hold");
}

bool DistinctDigitsOfLength(std::u32string_view t, std::size_t length) {
    if (t.size() != length) return false;
    // One bit per digit: in "1231" the last 1 finds bit 1 already set.
    int seen = 0;
    for (char32_t c : t) {
        if (c < U'0' || c > U'9') return false;
        const int bit = 1 << (c - U'0');
        if (seen & bit) return false;
        seen |= bit;
    }
    return true;
}

// The choices of a run (budgets and operator changes) drawn from the
// input's bytes, so that every input replays the same run.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 0x100000001B3ull;
    }
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::int32_t Below(std::int32_t n) { return static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

// A budget as the run control asks for them: one candidate, up to the next report
// point, the rest of a slice, or anything.
std::int32_t PickBudget(Choices& choices, std::int32_t tested) {
    // Two of the six draws give a budget of one, which shows most finely where the engines part.
    // The last case adds 1, so it never asks for zero candidates.
    switch (choices.Below(6)) {
        case 0:
        case 1: return 1;
        case 2: return cadence::ToNextMultiple(tested, cadence::For(5).step);
        case 3: return cadence::ToNextMultiple(tested, cadence::For(7).step);
        case 4: return cadence::kSliceIterations;
        default: return 1 + choices.Below(4000);
    }
}

// What a user sees of a run: the candidate, its numbers and the count tested.
void CheckSameSeen(const CandidateSearch& fast, const PreparedPuzzle& puzzle, const Cursor& walk) {
    Check(fast.Candidate() == walk.Candidate(), "candidate as the walking search leaves it");
    Check(fast.Tested() == walk.tested, "Tested as the walking search leaves it");
    std::u32string a, b;
    for (int r = 0; r < 3; ++r) {
        fast.WriteNumber(r, a);
        NumberOf(puzzle, r, walk.Candidate(), b);
        Check(a == b, "numbers as the walking search leaves them");
    }
}

// Candidates compared per input: the walking reference must stay cheap.
constexpr std::int32_t kComparedCandidates = cadence::kSliceIterations;
// Budgets of one would need very many calls to reach the candidate limit, so the calls are limited
// as well.
constexpr int kComparedCalls = 400;

}  // namespace

void FuzzEngineOnce(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20)) return;
    static constexpr Operator kOps[] = {Operator::Plus, Operator::Minus, Operator::Times, Operator::Divide};
    const std::u32string text = DecodeUtf8(data + 1, size - 1);
    std::vector<std::u32string> words(3);
    std::size_t field = 0;
    for (char32_t c : text) {
        // Only the first two newlines separate words; later ones stay in the third word for
        // Prepare to judge.
        if (c == U'\n' && field < 2) {
            ++field;
        } else {
            words[field] += c;
        }
    }

    // Bits 0 and 1 choose the operator and bit 2 the flag: 0x06 gives Times with the flag set.
    const Preparation made = Prepare({words[0], words[1], words[2]}, kOps[data[0] & 3], (data[0] & 4) != 0);
    Check(made.Accepted() || IsRefusal(made.refusal), "refusal text");
    if (!made.Accepted()) return;
    PreparedPuzzle puzzle = made.puzzle;
    const int n = puzzle.LetterCount();
    Check(n >= 1 && n <= kMaxLetters, "letter set size");

    // A window of the run, from its start or from a candidate drawn from the input,
    // searched by both engines with the same budgets and the same operator
    // changes between calls.
    Choices choices(data, size);
    if (n >= 5 && choices.Below(2) == 0) {
        const CandidateRank rank(n);
        // A tenth of the arrangements begin with 0 and come first in rank order. Five letters have
        // 30240 arrangements, so the draw starts at rank 3024.
        const std::int32_t first = n > 1 ? rank.Total() / 10 : 0;  // the first without a leading zero
        int candidate[10] = {};
        rank.Unrank(first + choices.Below(rank.Total() - first), candidate);
        puzzle.start.clear();
        for (int i = 0; i < n; ++i) puzzle.start += static_cast<char32_t>(U'0' + candidate[i]);
    }
    CandidateSearch search;
    // Both searches take their starting point from the puzzle, so a drawn start must be in place
    // by now.
    search.Begin(puzzle);
    Cursor walk = Cursor::AtStart(puzzle);
    WalkingSearch reference;
    const std::int64_t end = std::stoll(std::string(puzzle.end.begin(), puzzle.end.end()));
    std::int64_t previous = std::stoll(std::string(puzzle.start.begin(), puzzle.start.end()));
    bool startPending = true;
    for (int call = 0; call < kComparedCalls && search.Tested() < kComparedCandidates; ++call) {
        const std::int32_t budget = PickBudget(choices, search.Tested());
        if (choices.Below(24) == 0) {
            // The reference is handed the puzzle on each call, but `search` has to be told of the
            // change, or the two would test different equations.
            puzzle.op = kOps[choices.Below(4)];
            search.ChangeOperator(puzzle.op);
        }
        const std::int32_t before = search.Tested();
        const SearchOutcome r = search.Test(budget);
        const SearchOutcome w = reference.Search(puzzle, walk, budget);
        Check(r.end == w.end && r.tested == w.tested, "outcome as the walking search gives it");
        CheckSameSeen(search, puzzle, walk);
        Check(r.tested >= 0 && r.tested <= budget, "budget kept");
        Check(search.Tested() - before == r.tested, "Tested counts the candidates");
        if (r.tested > 0) {
            Check(DistinctDigitsOfLength(search.Candidate(), puzzle.letters.size()), "candidate digits");
            const std::int64_t now = std::stoll(std::string(search.Candidate().begin(), search.Candidate().end()));
            // The start bound, still to be tested, is the first candidate.
            const bool moved = puzzle.down ? now < previous : now > previous;
            // Compares the last candidates of successive calls. The first call may end on the
            // start bound itself, which equals `previous`, so equality is allowed once.
            Check(moved || (startPending && now == previous), "candidates move in the run's direction");
            startPending = false;
            Check(puzzle.down ? now >= end : now <= end, "candidate beyond the end bound");
            previous = now;
        }
        if (r.end == SearchEnd::SolutionFound) CheckSolution(puzzle, search.Candidate());
        if (r.end == SearchEnd::EndReached) {
            Check(search.Candidate() == puzzle.end || r.tested == 0, "end reached at the end bound");
            // Testing nothing also keeps `search` level with the reference, which doesn't get this
            // extra call. Half the time the loop goes on, to try more budgets and operator changes
            // after the end.
            Check(search.Test(5).tested == 0, "nothing after the end");
            if (choices.Below(2) == 0) break;
        }
    }
}
