#include "EngineFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Cadence.h"
#include "Engine.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "engine invariant broken: %s\n", what);
    std::abort();
}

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
        bool ok = extra > 0 && i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += c;
        i += extra + 1;
    }
    return out;
}

class Host : public PreparationHost {
public:
    explicit Host(bool down) : down_(down) {}
    bool CountdownTicked() const override { return down_; }
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override {
        ++shown;
        Check(caption == messages::kRetryCaption, "refusal caption");
        Check(text == messages::kEmptyField || text == messages::kControlCharacter || text == messages::kNothingToReplace ||
                  text == messages::kTooManyLetters || text == messages::kWordTooLong,
              "refusal text");
    }
    int shown = 0;

private:
    bool down_;
};

std::int64_t NumberOf(const std::u32string& word, const std::u32string& letters, const std::u32string& candidate,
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

void CheckSolution(const TSearchState& s) {
    bool leadingZero = false;
    const std::int64_t a = NumberOf(s.Word1, s.Letters, s.Current, leadingZero);
    const std::int64_t b = NumberOf(s.Word2, s.Letters, s.Current, leadingZero);
    const std::int64_t c = NumberOf(s.Word3, s.Letters, s.Current, leadingZero);
    Check(!leadingZero, "solution with a leading zero");
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    Check(a <= kMax && b <= kMax && c <= kMax, "solution above 2147483647");
    bool holds = false;
    if (s.Op == U"+") holds = a + b == c;
    if (s.Op == U"-") holds = a - b == c;
    if (s.Op == U"*") holds = a * b == c;
    if (s.Op == U"/") holds = a == b * c;
    Check(holds, "reported solution does not hold");
}

bool DistinctDigitsOfLength(const std::u32string& t, std::size_t length) {
    if (t.size() != length) return false;
    int seen = 0;
    for (char32_t c : t) {
        if (c < U'0' || c > U'9') return false;
        const int bit = 1 << (c - U'0');
        if (seen & bit) return false;
        seen |= bit;
    }
    return true;
}

// The choices of a run (budgets, operator and direction changes) drawn from the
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
std::int32_t PickBudget(Choices& choices, const TSearchState& s) {
    switch (choices.Below(6)) {
        case 0:
        case 1: return 1;
        case 2: return cadence::ToNextMultiple(s.Tested, cadence::For(5).step);
        case 3: return cadence::ToNextMultiple(s.Tested, cadence::For(7).step);
        case 4: return cadence::kSliceIterations;
        default: return 1 + choices.Below(4000);
    }
}

void CheckSameState(const TSearchState& fast, const TSearchState& walk) {
    Check(fast.Current == walk.Current, "Current as the walking search leaves it");
    Check(fast.Tested == walk.Tested, "Tested as the walking search leaves it");
    Check(fast.Scratch == walk.Scratch && fast.HasRepeat == walk.HasRepeat, "Scratch as the walking search leaves it");
    Check(fast.Number1 == walk.Number1 && fast.Number2 == walk.Number2 && fast.Number3 == walk.Number3,
          "numbers as the walking search leaves them");
    Check(fast.Found == walk.Found, "Found as the walking search leaves it");
    Check(fast.K == walk.K && fast.P == walk.P, "K and P as the walking search leaves them");
    Check(fast.StartPending == walk.StartPending, "start bound pending as the walking search leaves it");
}

// Candidates compared per input: the walking reference must stay cheap.
constexpr std::int32_t kComparedCandidates = cadence::kSliceIterations;
constexpr int kComparedCalls = 400;

}  // namespace

void FuzzEngineOnce(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20)) return;
    static const char32_t* const kOps[] = {U"+", U"-", U"*", U"/"};
    const std::u32string text = DecodeUtf8(data + 1, size - 1);
    std::vector<std::u32string> words(3);
    std::size_t field = 0;
    for (char32_t c : text) {
        if (c == U'\n' && field < 2) {
            ++field;
        } else {
            words[field] += c;
        }
    }

    TSearchState s;
    s.Word1 = words[0];
    s.Word2 = words[1];
    s.Word3 = words[2];
    s.Op = kOps[data[0] & 3];
    Host host((data[0] & 4) != 0);
    Prepare(s, host);
    Check(host.shown == (s.Rejected ? 1 : 0), "one message exactly for a refusal");
    if (s.Rejected) return;
    Check(!s.Letters.empty() && s.Letters.size() <= 9, "letter set size");

    // A window of the run, from its start or from a candidate drawn from the input,
    // searched by both engines with the same budgets and the same operator and
    // direction changes between calls.
    Choices choices(data, size);
    const int n = static_cast<int>(s.Letters.size());
    if (n >= 5 && choices.Below(2) == 0) {
        const CandidateRank rank(n);
        const std::int32_t first = n > 1 ? rank.Total() / 10 : 0;  // the first without a leading zero
        int candidate[10] = {};
        rank.Unrank(first + choices.Below(rank.Total() - first), candidate);
        s.Current.clear();
        for (int i = 0; i < n; ++i) s.Current += static_cast<char32_t>(U'0' + candidate[i]);
        s.StartPending = false;  // a run that has reached this candidate
    }
    s.Found = choices.Below(2) == 0;
    TSearchState walk = s;
    CandidateSearch search;
    WalkingSearch reference;
    std::int64_t previous = std::stoll(std::string(s.Current.begin(), s.Current.end()));
    std::int32_t tested = 0;
    // Calls one by one, or in series as the run control makes them, with the
    // operator and the direction changed only between series.
    const bool inSeries = choices.Below(2) == 0;
    std::optional<Series> series;
    int seriesLength = 0;
    int seriesCalls = 0;
    for (int call = 0; call < kComparedCalls && tested < kComparedCandidates; ++call) {
        const std::int32_t budget = PickBudget(choices, s);
        if (seriesCalls == 0) {
            if (choices.Below(24) == 0) s.Op = walk.Op = kOps[choices.Below(4)];
            if (choices.Below(64) == 0) s.Down = walk.Down = !s.Down;
            seriesLength = 1 + static_cast<int>(choices.Below(12));
        }
        const std::int32_t before = s.Tested;
        const bool startPending = s.StartPending;
        SearchOutcome r{SearchEnd::BudgetSpent, 0};
        if (!inSeries) {
            r = search.Search(s, budget);
        } else {
            if (seriesCalls == 0) series.emplace(search, s);
            r = series->Test(budget);
            ++seriesCalls;
        }
        const SearchOutcome w = reference.Search(walk, budget);
        Check(r.end == w.end && r.tested == w.tested, "outcome as the walking search gives it");
        if (inSeries) {
            Check(series->Candidate() == walk.Current && s.Tested == walk.Tested, "candidate and Tested within a series");
            if (seriesCalls == seriesLength || r.end == SearchEnd::EndReached) {
                series->End();
                series.reset();
                seriesCalls = 0;
            }
        }
        if (!inSeries || seriesCalls == 0 || r.end == SearchEnd::SolutionFound) CheckSameState(s, walk);
        Check(r.tested >= 0 && r.tested <= budget, "budget kept");
        Check(s.Tested - before == r.tested, "Tested counts the candidates");
        if (r.tested > 0) {
            // The walk's Current, which a series matches call by call.
            Check(DistinctDigitsOfLength(walk.Current, s.Letters.size()), "candidate digits");
            const std::int64_t now = std::stoll(std::string(walk.Current.begin(), walk.Current.end()));
            // The start bound, still to be tested, is the first candidate.
            const bool moved = s.Down ? now < previous : now > previous;
            Check(moved || (startPending && now == previous), "candidates move in the run's direction");
            Check(!s.StartPending, "the start bound is tested first");
            Check(s.Down ? now >= s.EndValue : now <= s.EndValue, "candidate beyond the end bound");
            previous = now;
        }
        if (r.end == SearchEnd::SolutionFound) CheckSolution(s);
        if (r.end == SearchEnd::EndReached) {
            Check(s.Current == s.EndText || r.tested == 0, "end reached at the end bound");
            Check(search.Search(s, 5).tested == 0, "nothing after the end");
            if (choices.Below(2) == 0) break;
        }
        tested += r.tested;
    }
}
