#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EngineSupport.h"
#include "FakeWindow.h"
#include "Progress.h"

namespace {

using Lines = std::vector<std::u32string>;

const Lines kDefaultHeader = {U"   удар", U"+ удар", U"= драка", U"++++++"};
const Lines kDefaultSolution = {U" 8126", U" 8126", U" 16252", U"++++++"};
const Lines kOneInTotal = {U"всего решений:", U"  1"};

Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void ExpectFinished(const FakeWindow& w) {
    EXPECT_FALSE(w.timer);
    EXPECT_FALSE(w.Enabled(Control::StopButton));
    EXPECT_FALSE(w.Enabled(Control::ContinueButton));
    EXPECT_TRUE(w.Enabled(Control::Countdown));
}

// The default puzzle runs to its end in two slices and reports its one solution.
TEST(RunControlTest, DefaultRunFinishes) {
    FakeWindow w;
    w.run.Start();
    EXPECT_EQ(w.transcript, kDefaultHeader);
    EXPECT_TRUE(w.timer);
    EXPECT_TRUE(w.Enabled(Control::StopButton));
    EXPECT_FALSE(w.Enabled(Control::Countdown));
    EXPECT_EQ(w.TickUntilOff(), 2);
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, kDefaultSolution, kOneInTotal}));
    EXPECT_EQ(w.captions[Label::LastCandidate], U">98765<");
    EXPECT_EQ(w.captions[Label::SolutionCount], U"1");
    EXPECT_EQ(w.progress.back().second, 20);
    EXPECT_EQ(w.run.Search().Tested(), 27216);
    ExpectFinished(w);
}

// The value entry runs the words, operator and direction it is given, whatever
// the fields, the operator chosen and the countdown box hold.
TEST(RunControlTest, StartWithValues) {
    FakeWindow w;
    w.run.ChooseOperator(Operator::Minus);
    w.run.Start({U" send", U"more ", U"money"}, Operator::Plus, true);
    w.TickUntilOff();
    EXPECT_EQ(w.transcript, (Lines{U"   send", U"+ more", U"= money", U"++++++", U" 9567", U" 1085", U" 10652",
                                   U"++++++", U"всего решений:", U"  1"}));
    EXPECT_EQ(w.captions[Label::LastCandidate], U">10234567<");
    EXPECT_FALSE(w.countdown);
    EXPECT_EQ(w.captions[Label::OperatorSign], U"--");
}

// A run without solutions ends with the single line " пусто... ".
TEST(RunControlTest, RunWithoutSolution) {
    FakeWindow w;
    w.Solve(U"ab", U"ab", U"ab");
    EXPECT_EQ(w.transcript, (Lines{U"   ab", U"+ ab", U"= ab", U"++++++", U" пусто... "}));
    EXPECT_EQ(w.captions[Label::SolutionCount], U"0");
}

// Esc stops at the next slice before any test; Continue goes on from where it stopped.
TEST(RunControlTest, StopAndContinue) {
    FakeWindow w;
    w.run.Start();
    w.Tick();
    EXPECT_EQ(w.run.Search().Candidate(), U"75412");
    const double startTime = w.run.State().startTime;
    w.run.KeyDown(Control::FirstWord, RunControl::kKeyEscape);
    w.Tick();
    EXPECT_EQ(w.run.Search().Tested(), cadence::kSliceIterations);
    EXPECT_FALSE(w.timer);
    EXPECT_FALSE(w.Enabled(Control::StopButton));
    EXPECT_TRUE(w.Enabled(Control::ContinueButton));
    EXPECT_TRUE(w.Enabled(Control::Countdown));
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, {U"решений после", U"стопа: 0"}}));

    w.run.Continue();
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, {U"решений после", U"стопа: 0"}, kDefaultHeader}));
    EXPECT_EQ(w.TickUntilOff(), 1);
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, {U"решений после", U"стопа: 0"}, kDefaultHeader,
                                  kDefaultSolution, kOneInTotal}));
    EXPECT_EQ(w.run.Search().Tested(), 27216);
    EXPECT_EQ(w.run.State().startTime, startTime) << "a continued run keeps its start time";
    ExpectFinished(w);
}

// ab + ab = cb has four solutions either way, 10 + 10 = 20 at a bound; a stop
// before the first test keeps the start bound to be tested after Continue.
TEST(RunControlTest, StopByButtonKeepsCount) {
    for (bool down : {false, true}) {
        FakeWindow w;
        w.fields[0] = U"ab";
        w.fields[1] = U"ab";
        w.fields[2] = U"cb";
        w.countdown = down;
        w.run.Start();
        EXPECT_EQ(w.TickUntilOff(), 1) << "648 candidates fit in one slice";
        EXPECT_EQ(w.run.State().solutions, 4);
        EXPECT_EQ(w.transcript.back(), U"  4");

        FakeWindow v;
        v.fields[0] = U"ab";
        v.fields[1] = U"ab";
        v.fields[2] = U"cb";
        v.countdown = down;
        v.run.Start();
        v.run.Stop();
        EXPECT_EQ(v.run.State().savedDown, down);
        v.run.Continue();
        v.TickUntilOff();
        EXPECT_EQ(v.run.State().solutions, 4);
        EXPECT_EQ(v.run.Search().Tested(), 648);
        // Header, stop lines and header again, then what the run without a stop reports.
        ASSERT_EQ(v.transcript.size(), w.transcript.size() + 6);
        EXPECT_TRUE(std::equal(w.transcript.begin() + 4, w.transcript.end(), v.transcript.begin() + 10));
    }
}

// Candidate texts drawn at the tests where they are due, for 5 and 3 letters.
TEST(RunControlTest, RedrawAndRefreshCadence) {
    FakeWindow w;
    w.Solve(U"удар", U"удар", U"драка");
    std::vector<std::int32_t> clock, candidate;
    for (const auto& d : w.draws) {
        if (d.y == 307) clock.push_back(d.tested);
        if (d.x == 180 && d.y == 105) candidate.push_back(d.tested);
    }
    ASSERT_EQ(clock.size(), 27216u / 500);
    for (std::size_t i = 0; i < clock.size(); ++i) EXPECT_EQ(clock[i], static_cast<std::int32_t>(500 * (i + 1)));
    const auto drawsAt = [&](std::int32_t t) { return std::count(candidate.begin(), candidate.end(), t); };
    EXPECT_EQ(drawsAt(1500), 1);
    EXPECT_EQ(drawsAt(2000), 2) << "the redraw at 2000 comes on top of the refresh";
    EXPECT_EQ(drawsAt(1999), 0);

    for (std::size_t i = 0; i + 1 < w.draws.size(); ++i) {
        const auto& d = w.draws[i];
        if (d.y != 307) continue;
        const auto& next = w.draws[i + 1];
        EXPECT_EQ(next.x, 180);
        if (d.tested == 500) {
            EXPECT_EQ(next.text, U">12593<");
        }
        if (d.tested == 2000) {
            EXPECT_EQ(next.text, U">16952<");
        }
    }

    FakeWindow three;
    three.Solve(U"abc", U"abc", U"abc");
    std::int32_t clocks = 0, candidates = 0;
    for (const auto& d : three.draws) {
        clocks += d.y == 307;
        candidates += d.x == 180;
    }
    EXPECT_EQ(clocks, 648);
    EXPECT_EQ(candidates, 2 * 648 + 1) << "redraw and refresh each candidate, then the finish";
}

struct ProgressCase {
    std::u32string w1, w2, w3;
    bool down;
    int first, lowest, highest;
};

class ProgressTest : public testing::TestWithParam<ProgressCase> {};

// Progress values at the refreshes, before the finish sets the bar full.
TEST_P(ProgressTest, ValuesAtRefreshes) {
    const ProgressCase& c = GetParam();
    FakeWindow w;
    w.Solve(c.w1, c.w2, c.w3, c.down);
    ASSERT_GE(w.progress.size(), 2u);
    EXPECT_EQ(w.progress.back().second, 20);
    w.progress.pop_back();
    EXPECT_EQ(w.progress.front().second, c.first);
    int lo = 1 << 30, hi = -(1 << 30);
    for (auto [tested, value] : w.progress) {
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    EXPECT_EQ(lo, c.lowest);
    EXPECT_EQ(hi, c.highest);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, ProgressTest,
                         testing::Values(ProgressCase{U"удар", U"удар", U"драка", false, 2, 2, 19},
                                         ProgressCase{U"удар", U"удар", U"драка", true, 2, 2, 19},
                                         ProgressCase{U"abc", U"abc", U"abc", false, 2, 2, 20},
                                         ProgressCase{U"ab", U"ab", U"ab", false, 0, 0, 0},
                                         ProgressCase{U"ab", U"ab", U"ab", true, 21, 0, 21},
                                         ProgressCase{U"a", U"a", U"a", true, 21, 0, 21},
                                         // A trailing space in the letter set: the divisor of five
                                         // letters on six-digit candidates, passed on unchanged.
                                         ProgressCase{U"abcde", U"abcde", U"ab cd", false, 21, 21, 199},
                                         ProgressCase{U"abcde", U"abcde", U"ab cd", true, -178, -178, 1}));

// The progress of a candidate where it steps up and at the ends, for 3, 5 and 9 letters.
TEST(ProgressOfTest, StepsOfTheDivision) {
    struct Case {
        std::int32_t value;
        int letters;
        std::int32_t progress;
    };
    for (const Case& c : {Case{102, 3, 2}, Case{148, 3, 2}, Case{149, 3, 3}, Case{987, 3, 20}, Case{12593, 5, 2},
                          Case{98763, 5, 19},
                          Case{98764, 5, 20}, Case{102345678, 9, 2}, Case{987654321, 9, 20}, Case{987654320, 9, 20},
                          Case{2147483647, 5, 434871}}) {
        EXPECT_EQ(progress::Of(c.value, c.letters), c.progress) << c.value << " with " << c.letters << " letters";
    }
}

// With one or two letters no divisor applies: in countdown the value flips between 21 and 0.
TEST(RunControlTest, ProgressAlternatesInCountdownWithoutDivisor) {
    for (const std::u32string word : {U"a", U"ab"}) {
        FakeWindow w;
        w.Solve(word, word, word, true);
        w.progress.pop_back();  // the finish sets the bar full
        ASSERT_FALSE(w.progress.empty());
        for (std::size_t k = 0; k < w.progress.size(); ++k) EXPECT_EQ(w.progress[k].second, k % 2 == 0 ? 21 : 0);
    }
}

// Named points of the progress: 500, 1500 and 27000 tests; 149 and 987 with three letters.
TEST(RunControlTest, ProgressPoints) {
    FakeWindow w;
    w.Solve(U"удар", U"удар", U"драка");
    std::map<std::int32_t, int> at(w.progress.begin(), w.progress.end() - 1);
    EXPECT_EQ(at[500], 2);
    EXPECT_EQ(at[1500], 3);
    EXPECT_EQ(at[27000], 19);

    // With three letters every candidate refreshes: the candidate after each clock text.
    FakeWindow three;
    three.Solve(U"abc", U"abc", U"abc");
    std::vector<std::u32string> candidates;
    for (std::size_t i = 0; i + 1 < three.draws.size(); ++i) {
        if (three.draws[i].y == 307) candidates.push_back(three.draws[i + 1].text);
    }
    ASSERT_EQ(candidates.size() + 1, three.progress.size());
    const auto firstWith = [&](int value) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (three.progress[i].second == value) return candidates[i];
        }
        return std::u32string();
    };
    EXPECT_EQ(firstWith(3), U">149<");
    EXPECT_EQ(firstWith(20), U">987<");
}

struct SliceCase {
    std::u32string w1, w2, w3;
    int ticks;
    int solutions;
};

class SliceCountTest : public testing::TestWithParam<SliceCase> {};

// A slice tests at most a slice's candidates; whole runs take the expected number of ticks.
TEST_P(SliceCountTest, TicksPerRun) {
    const SliceCase& c = GetParam();
    FakeWindow w;
    w.fields[0] = c.w1;
    w.fields[1] = c.w2;
    w.fields[2] = c.w3;
    w.run.Start();
    std::int32_t before = 0;
    int ticks = 0;
    while (w.timer) {
        w.Tick();
        ++ticks;
        EXPECT_LE(w.run.Search().Tested() - before, cadence::kSliceIterations);
        before = w.run.Search().Tested();
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(w.run.State().solutions, c.solutions);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, SliceCountTest,
                         testing::Values(SliceCase{U"удар", U"удар", U"драка", 2, 1},
                                         SliceCase{U"send", U"more", U"money", 82, 1},
                                         SliceCase{U"abcde", U"fghi", U"abcdefghi", 164, 0}));

// The end value tested as the last test of a full slice is completed by the next slice.
TEST(RunControlTest, EndValueAtFullSlice) {
    FakeWindow w;
    // A run a slice's candidates before its end bound.
    PreparedPuzzle puzzle = Prepared(U"удар", U"+", U"удар", U"драка");
    std::int32_t v = 98765;
    for (int found = 1; found < cadence::kSliceIterations;) {
        if (DistinctDigits(--v)) ++found;
    }
    puzzle.start = text::Decimal(v);
    w.run.Start(puzzle);
    w.Tick();
    EXPECT_TRUE(w.timer);
    EXPECT_EQ(w.run.Search().Tested(), cadence::kSliceIterations);
    EXPECT_EQ(w.run.Search().Candidate(), U"98765");
    EXPECT_EQ(w.transcript.back(), U"++++++");
    w.Tick();
    EXPECT_FALSE(w.timer);
    EXPECT_EQ(w.run.Search().Tested(), cadence::kSliceIterations);
    EXPECT_EQ(w.transcript.back(), U"  1");
}

// Start during a run begins again from the start bound with a new start time.
TEST(RunControlTest, RestartDuringRun) {
    FakeWindow w;
    w.run.Start();
    w.Tick();
    const double firstStart = w.run.State().startTime;
    w.run.Start();
    EXPECT_EQ(w.transcript, kDefaultHeader);
    EXPECT_TRUE(w.timer);
    EXPECT_EQ(w.run.Search().Candidate(), U"10234");
    EXPECT_EQ(w.TickUntilOff(), 2);
    EXPECT_GT(w.run.State().startTime, firstStart);
    EXPECT_EQ(w.run.Search().Tested(), 27216);
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, kDefaultSolution, kOneInTotal}));
}

// An Esc while idle stays pending until Start clears it.
TEST(RunControlTest, PendingEscapeClearedByStart) {
    FakeWindow w;
    w.run.KeyDown(Control::SecondWord, RunControl::kKeyEscape);
    EXPECT_TRUE(w.run.State().stopRequested);
    w.run.Start();
    EXPECT_FALSE(w.run.State().stopRequested);
    EXPECT_EQ(w.TickUntilOff(), 2);
    EXPECT_EQ(w.transcript.back(), U"  1");
}

// Esc on the continue button while stopped makes the continued run stop again at once.
TEST(RunControlTest, EscapeWhileStoppedStopsContinuedRun) {
    FakeWindow w;
    w.run.Start();
    w.Tick();
    w.run.Stop();
    w.run.KeyDown(Control::ContinueButton, RunControl::kKeyEscape);
    w.run.Continue();
    w.Tick();
    EXPECT_FALSE(w.timer);
    EXPECT_EQ(w.run.Search().Tested(), cadence::kSliceIterations);
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, {U"решений после", U"стопа: 0"}, kDefaultHeader,
                                  {U"решений после", U"стопа: 0"}}));
}

// The operator buttons work in every state and disable Continue.
TEST(RunControlTest, OperatorChange) {
    FakeWindow w;
    w.run.ChooseOperator(Operator::Times);
    EXPECT_EQ(w.run.ChosenOperator(), Operator::Times);
    EXPECT_EQ(w.captions[Label::OperatorSign], U"x");
    w.run.ChooseOperator(Operator::Minus);
    EXPECT_EQ(w.captions[Label::OperatorSign], U"--");
    w.fields[0] = U"ab";
    w.fields[1] = U"c";
    w.fields[2] = U"ab";
    w.run.ChooseOperator(Operator::Times);
    w.run.Start();
    EXPECT_EQ(w.transcript, (Lines{U"   ab", U"* c", U"= ab", U"******"}));

    // During a run the new operator applies from the next candidate; the header keeps the old sign.
    w.run.ChooseOperator(Operator::Plus);
    EXPECT_TRUE(w.timer);
    w.TickUntilOff();
    EXPECT_EQ(w.transcript.back(), U" пусто... ") << "ab + c = ab has no solution";

    // While stopped, choosing an operator makes Continue impossible.
    w.run.Start();
    w.run.Stop();
    EXPECT_TRUE(w.Enabled(Control::ContinueButton));
    w.run.ChooseOperator(Operator::Divide);
    EXPECT_FALSE(w.Enabled(Control::ContinueButton));
    EXPECT_EQ(w.captions[Label::OperatorSign], U"/");
}

// A direction changed while stopped is put back by Continue.
TEST(RunControlTest, ContinueRestoresDirection) {
    FakeWindow w;
    w.run.Start();
    w.Tick();
    w.run.Stop();
    w.SetCountdownTicked(true);  // the user ticks the box
    EXPECT_FALSE(w.run.Search().Puzzle().down) << "the run keeps its direction";
    w.run.Continue();
    EXPECT_FALSE(w.countdown);
    EXPECT_FALSE(w.run.Search().Puzzle().down);
    w.TickUntilOff();
    EXPECT_EQ(w.run.Search().Tested(), 27216);
    EXPECT_EQ(w.transcript.back(), U"  1");
}

// A refused Start ends the running or stopped run before its message is shown.
TEST(RunControlTest, RefusedStartEndsRun) {
    for (bool stopped : {false, true}) {
        FakeWindow w;
        w.run.Start();
        w.Tick();
        if (stopped) w.run.Stop();
        w.fields[1] = U"  ";
        w.run.Start();
        ASSERT_EQ(w.messages.size(), 1u);
        EXPECT_EQ(w.messages[0].text, U" Есть пустые поля!");
        EXPECT_EQ(w.messages[0].caption, U"Повторите ввод..");
        EXPECT_FALSE(w.messages[0].timerWasOn);
        EXPECT_FALSE(w.timer);
        EXPECT_FALSE(w.Enabled(Control::StopButton));
        EXPECT_FALSE(w.Enabled(Control::ContinueButton));
        EXPECT_TRUE(w.Enabled(Control::Countdown));
        EXPECT_TRUE(w.transcript.empty());
        EXPECT_TRUE(w.run.State().refused);
        EXPECT_EQ(w.captions[Label::SolutionCount], U"0");
    }
}

// Enter moves along the fields and starts from the third; Esc on Start ends the program only when idle.
TEST(RunControlTest, Keys) {
    FakeWindow w;
    w.run.KeyDown(Control::FirstWord, RunControl::kKeyEnter);
    EXPECT_EQ(w.focus, Control::SecondWord);
    w.run.KeyDown(Control::SecondWord, RunControl::kKeyEnter);
    EXPECT_EQ(w.focus, Control::ResultWord);
    w.run.KeyDown(Control::ResultWord, RunControl::kKeyEnter);
    EXPECT_TRUE(w.timer);
    w.run.KeyDown(Control::StartButton, RunControl::kKeyEscape);
    EXPECT_FALSE(w.quit);
    EXPECT_TRUE(w.run.State().stopRequested);
    w.Tick();
    EXPECT_FALSE(w.timer);
    w.run.KeyDown(Control::StopButton, 'A');
    EXPECT_FALSE(w.run.State().stopRequested);
    w.run.KeyDown(Control::StartButton, RunControl::kKeyEscape);
    EXPECT_TRUE(w.quit);
}

// Where the status texts go: blanks at Start, the counter after a solution, the blanks at the finish.
TEST(RunControlTest, StatusTextPlacesAndFonts) {
    FakeWindow w;
    w.fields[0] = U"ab";
    w.fields[1] = U"ab";
    w.fields[2] = U"cb";
    w.run.Start();
    ASSERT_EQ(w.draws.size(), 2u);
    EXPECT_EQ(w.draws[0].x, 177);
    EXPECT_EQ(w.draws[0].text, std::u32string(22, U' '));
    EXPECT_EQ(w.draws[1].x, 227);
    EXPECT_EQ(w.draws[1].y, 71);
    EXPECT_EQ(w.draws[1].text, std::u32string(7, U' '));
    EXPECT_EQ(w.draws[1].font, status::kDefaultFont);
    w.draws.clear();
    w.TickUntilOff();

    EXPECT_EQ(w.draws[0].x, 211);
    EXPECT_EQ(w.draws[0].y, 279);
    EXPECT_EQ(w.draws[0].text, U"9:05:07");
    EXPECT_EQ(w.draws[0].font, status::kStartTimeFont);
    const auto counter = std::find_if(w.draws.begin(), w.draws.end(), [](auto& d) { return d.y == 71; });
    ASSERT_NE(counter, w.draws.end());
    EXPECT_EQ(counter->x, 227);
    EXPECT_EQ(counter->text, U"1    ");
    EXPECT_EQ(counter->font.colour, (Rgb{0, 0, 128}));
    EXPECT_EQ(counter->font.points, 16);

    // The finish: candidate blank, candidate text, finish blank, then the three top blanks.
    ASSERT_GE(w.draws.size(), 6u);
    const auto end = w.draws.end();
    EXPECT_EQ((end - 6)->text, std::u32string(22, U' '));
    EXPECT_EQ((end - 5)->text, U">987<");
    EXPECT_EQ((end - 5)->x, 180);
    EXPECT_EQ((end - 4)->text, std::u32string(30, U' '));
    EXPECT_EQ((end - 3)->x, 278);
    EXPECT_EQ((end - 3)->y, 8);
    EXPECT_EQ((end - 3)->text.size(), 28u);
    EXPECT_EQ((end - 2)->y, 32);
    EXPECT_EQ((end - 2)->text.size(), 32u);
    EXPECT_EQ((end - 1)->y, 56);
    EXPECT_EQ((end - 1)->text.size(), 41u);
}

// The tenth solution draws "10" and four spaces in navy over the counter label.
TEST(RunControlTest, CounterTextAfterTenthSolution) {
    FakeWindow many;
    many.run.ChooseOperator(Operator::Times);
    many.Solve(U"a", U"bc", U"bc");  // a * bc = bc: 64 solutions, all with a = 1
    std::vector<std::u32string> counters;
    for (const auto& d : many.draws) {
        if (d.x == 227 && d.y == 71 && d.font == status::kCounterFont) counters.push_back(d.text);
    }
    ASSERT_GE(counters.size(), 10u);
    EXPECT_EQ(counters[9], U"10    ");
}

struct WholeRunCase {
    std::u32string w1, op, w2, w3;
    bool down;
};

class WholeRunTest : public testing::TestWithParam<WholeRunCase> {
protected:
    static void Choose(FakeWindow& w, const std::u32string& op) {
        if (op == U"-") w.run.ChooseOperator(Operator::Minus);
        if (op == U"*") w.run.ChooseOperator(Operator::Times);
        if (op == U"/") w.run.ChooseOperator(Operator::Divide);
    }
};

// The whole run in one call leaves the transcript, counters, captions and states the ticks leave.
TEST_P(WholeRunTest, SameAsSlicedRun) {
    const WholeRunCase& c = GetParam();
    FakeWindow sliced;
    Choose(sliced, c.op);
    sliced.Solve(c.w1, c.w2, c.w3, c.down);

    FakeWindow whole;
    Choose(whole, c.op);
    whole.fields[0] = c.w1;
    whole.fields[1] = c.w2;
    whole.fields[2] = c.w3;
    whole.SetCountdownTicked(c.down);
    whole.run.Start();
    whole.run.RunToEnd();

    EXPECT_EQ(whole.transcript, sliced.transcript);
    EXPECT_EQ(whole.run.Search().Tested(), sliced.run.Search().Tested());
    EXPECT_EQ(whole.run.State().solutions, sliced.run.State().solutions);
    EXPECT_EQ(whole.run.Search().Candidate(), sliced.run.Search().Candidate());
    EXPECT_EQ(whole.captions, sliced.captions);
    EXPECT_EQ(whole.progress.back(), sliced.progress.back());
    ExpectFinished(whole);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, WholeRunTest,
    testing::Values(WholeRunCase{U"удар", U"+", U"удар", U"драка", false},
                    WholeRunCase{U"удар", U"+", U"удар", U"драка", true},
                    WholeRunCase{U"send", U"+", U"more", U"money", false},
                    WholeRunCase{U"ab", U"+", U"ab", U"cb", true},
                    WholeRunCase{U"a", U"*", U"bcd", U"bcd", false},
                    WholeRunCase{U"abc", U"/", U"d", U"ab", true},
                    WholeRunCase{U"ab", U"-", U"ab", U"ab", false},
                    WholeRunCase{U"a", U"+", U"a", U"b", false},
                    WholeRunCase{U"abcde", U"+", U"abcde", U"ab cd", false},
                    WholeRunCase{U"$a", U"+", U"b$", U"ca", false}));

// The whole run honours a pending stop request first, and does nothing without a run.
TEST(RunControlTest, WholeRunStopsOnRequestAndNeedsTimer) {
    FakeWindow w;
    w.run.RunToEnd();
    EXPECT_EQ(w.run.Search().Tested(), 0);
    EXPECT_TRUE(w.transcript.empty());

    w.run.Start();
    w.run.KeyDown(Control::FirstWord, RunControl::kKeyEscape);
    w.run.RunToEnd();
    EXPECT_EQ(w.run.Search().Tested(), 0);
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, {U"решений после", U"стопа: 0"}}));
    EXPECT_TRUE(w.Enabled(Control::ContinueButton));
    EXPECT_FALSE(w.timer);

    w.run.Continue();
    w.run.RunToEnd();
    EXPECT_EQ(w.run.Search().Tested(), 27216);
    EXPECT_EQ(w.transcript, Join({kDefaultHeader, {U"решений после", U"стопа: 0"}, kDefaultHeader,
                                  kDefaultSolution, kOneInTotal}));
}

}  // namespace
