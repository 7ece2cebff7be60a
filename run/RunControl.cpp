#include "RunControl.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "Preparation.h"
#include "Progress.h"
#include "Text.h"

// Passes the preparation's questions to the window; before a refusal is shown,
// it ends any run, since ticks go on behind an open message box.
class RunControl::RefusalGuard : public PreparationHost {
public:
    explicit RefusalGuard(RunControl& run) : run_(run) {}
    bool CountdownTicked() const override { return run_.window_.CountdownTicked(); }
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override {
        run_.EndRunForRefusal();
        run_.window_.ShowMessage(text, caption);
    }

private:
    RunControl& run_;
};

RunControl::RunControl(RunWindow& window) : window_(window) {}

void RunControl::Draw(const status::Place& place, std::u32string_view text) {
    window_.DrawText(place.baseX + s_.XOffset, place.y, text, place.font);
}

// The drawn texts are built in one buffer that keeps its room: the candidate is
// drawn thousands of times a run, and an allocation each time would cost more
// than the search between two draws.
void RunControl::DrawBlank(const status::Place& place, int width) {
    drawnText_.assign(static_cast<std::size_t>(width), U' ');
    Draw(place, drawnText_);
}

// The refresh draws the start time thousands of times a run, and several
// refreshes fall in one clock tick: the window formats each time once. The
// common case, a time already formatted, is inline in the refresh.
inline std::u32string_view RunControl::TimeText(double time, TimeTextCache& cache) {
    if (!cache.valid || cache.time != time) FormatTime(time, cache);
    return cache.text;
}

[[gnu::cold]] void RunControl::FormatTime(double time, TimeTextCache& cache) {
    cache.text = window_.TimeText(time);
    cache.time = time;
    cache.valid = true;
}

// Out of the way of DrawCandidate, which then needs no registers saved.
[[gnu::cold]] void RunControl::ResizeDrawnText(std::size_t length) { drawnText_.resize(length); }

// Inline: the slice draws the candidate at nearly every engine call.
inline void RunControl::DrawCandidate() {
    const std::size_t n = s_.Current.size();
    if (drawnText_.size() != n + 2) ResizeDrawnText(n + 2);
    drawnText_[0] = U'>';
    text::CopyChars(drawnText_.data() + 1, s_.Current.data(), n);
    drawnText_[n + 1] = U'<';
    Draw(status::kCandidate, drawnText_);
}

void RunControl::FormCreate() {
    s_.I = 0;
    s_.Op = U"+";
    s_.Down = false;
    s_.XOffset = -63;
    window_.ClearTranscript();
    window_.SetEnabled(Control::Button6, false);
    window_.SetEnabled(Control::Button7, false);
    window_.SetCountdownTicked(false);
}

void RunControl::ChooseOperator(std::u32string_view op, std::u32string_view sign) {
    s_.Op = op;
    window_.SetCaption(Label::Label4, sign);
    window_.SetEnabled(Control::Button7, false);
}

void RunControl::Button2Click() { ChooseOperator(U"+", U"+"); }
void RunControl::Button3Click() { ChooseOperator(U"-", U"--"); }
void RunControl::Button4Click() { ChooseOperator(U"*", U"x"); }
void RunControl::Button5Click() { ChooseOperator(U"/", U"/"); }

void RunControl::CheckBox1Click() { s_.Down = window_.CountdownTicked(); }

void RunControl::Button1Click() {
    s_.Word1 = window_.FieldText(Control::Edit1);
    s_.Word2 = window_.FieldText(Control::Edit2);
    s_.Word3 = window_.FieldText(Control::Edit3);
    s_.Rejected = false;
    s_.StopRequested = false;
    s_.Solutions = 0;
    window_.SetCaption(Label::Label8, U"0");
    window_.ClearTranscript();
    DrawBlank(status::kCandidateBlank, status::kCandidateBlankWidth);
    DrawBlank(status::kCounterBlank, status::kCounterBlankWidth);

    RefusalGuard guard(*this);
    stro3(s_, guard);
    if (s_.Rejected) return;

    s_.Started = 0;
    s_.Progress = 0;
    window_.SetEnabled(Control::Button6, true);
    window_.SetEnabled(Control::Button7, false);
    window_.SetEnabled(Control::CheckBox1, false);
    AppendHeader();
    window_.SetTimerEnabled(true);
}

// A refused start leaves no run behind: neither a running one nor one that
// Continue could resume on an empty candidate.
void RunControl::EndRunForRefusal() {
    window_.SetTimerEnabled(false);
    window_.SetEnabled(Control::Button6, false);
    window_.SetEnabled(Control::Button7, false);
    window_.SetEnabled(Control::CheckBox1, true);
}

void RunControl::StartClockOnFirstTick() {
    if (s_.Started != 0) return;
    s_.StartTime = window_.TimeOfDay();
    Draw(status::kStartTime, TimeText(s_.StartTime, startText_));
    s_.Started = 1;
}

void RunControl::Timer1Timer() {
    StartClockOnFirstTick();
    main();
}

namespace {

// Every how many candidates tested the candidate is drawn and the status
// refreshed: every one up to 3 or 4 letters, every 2000th drawn above, every
// 500th refreshed with 5 or 6 letters and every 6000th above. A call runs at
// most to the nearer of the two, which for 5 letters and more is the next
// multiple of `step`; both periods are multiples of it.
struct ReportCadence {
    std::uint32_t step;
    std::uint32_t draw;
    std::uint32_t refresh;
};

ReportCadence CadenceFor(std::size_t letters) {
    if (letters < 4) return {1, 1, 1};
    if (letters < 5) return {1, 2000, 1};
    if (letters < 7) return {500, 2000, 500};
    return {2000, 2000, 6000};
}

// Candidates from `tested` to the next multiple of `period`, at least one.
std::int32_t ToNextMultiple(std::int32_t tested, std::uint32_t period) {
    return static_cast<std::int32_t>(period - static_cast<std::uint32_t>(tested) % period);
}

}  // namespace

// Within a slice nothing but the engine and this loop touches the state (no
// handler runs until it returns), so the engine's calls after the first go on
// without reading the puzzle again, and the texts it leaves besides Current are
// settled once when the slice ends. For the same reason Tested moves only by
// what the calls test, and the report points are counted down from it rather
// than found by division after every call.
void RunControl::main() {
    s_.SliceCount = 0;
    // Nothing changes the letters during a slice; the report cadence and the
    // progress follow them.
    const auto letterCount = static_cast<std::int32_t>(text::TrimmedView(s_.Letters).size());
    const ReportCadence cadence = CadenceFor(s_.Letters.size());
    std::int32_t toStep = ToNextMultiple(s_.Tested, cadence.step);
    std::int32_t toDraw = ToNextMultiple(s_.Tested, cadence.draw);
    std::int32_t toRefresh = ToNextMultiple(s_.Tested, cadence.refresh);
    bool first = true;
    while (s_.SliceCount < kSliceIterations) {
        if (s_.StopRequested) {
            search_.Settle(s_);
            ++s_.SliceCount;
            s_.StopRequested = false;
            window_.SetTimerEnabled(false);
            Button6Click();
            return;
        }

        const std::int32_t budget = std::min(kSliceIterations - s_.SliceCount, toStep);
        const SearchOutcome outcome = first ? search_.Begin(s_, budget) : search_.Continue(s_, budget);
        first = false;
        const std::int32_t tested = outcome.tested;
        s_.SliceCount += tested;

        if (tested > 0) {
            // No call passes the nearest report point, so none passes a countdown.
            toStep -= tested;
            toDraw -= tested;
            toRefresh -= tested;
            if (toStep == 0) toStep = static_cast<std::int32_t>(cadence.step);
            if (outcome.end == SearchEnd::SolutionFound) ReportSolution();
            const bool drawn = toDraw == 0;
            if (drawn) {
                DrawCandidate();
                toDraw = static_cast<std::int32_t>(cadence.draw);
            }
            if (toRefresh == 0) {
                RefreshStatus(letterCount, drawn);
                toRefresh = static_cast<std::int32_t>(cadence.refresh);
            }
        }

        if (outcome.end == SearchEnd::EndReached) {
            // The end test is an iteration of its own; at a full slice it falls to the next one.
            if (s_.SliceCount >= kSliceIterations) break;
            search_.Settle(s_);
            ++s_.SliceCount;
            DrawBlank(status::kCandidateBlank, status::kCandidateBlankWidth);
            DrawCandidate();
            window_.SetTimerEnabled(false);
            stro4();
            return;
        }
    }
    search_.Settle(s_);
    DrawCandidate();
}

void RunControl::RunToEnd() {
    if (!window_.TimerEnabled()) return;
    StartClockOnFirstTick();
    // Candidates up to the end bound number fewer than this.
    constexpr std::int32_t kWholeRun = 1 << 30;
    bool first = true;
    for (;;) {
        if (s_.StopRequested) {
            search_.Settle(s_);
            s_.StopRequested = false;
            window_.SetTimerEnabled(false);
            Button6Click();
            return;
        }
        const SearchOutcome outcome = first ? search_.Begin(s_, kWholeRun) : search_.Continue(s_, kWholeRun);
        first = false;
        if (outcome.end == SearchEnd::SolutionFound) ReportSolution();
        if (outcome.end == SearchEnd::EndReached) {
            search_.Settle(s_);
            DrawBlank(status::kCandidateBlank, status::kCandidateBlankWidth);
            DrawCandidate();
            window_.SetTimerEnabled(false);
            stro4();
            return;
        }
    }
}

// A run may report a hundred thousand solutions: their texts are built in
// buffers kept by the run control rather than in new strings.
void RunControl::ReportSolution() {
    ++s_.Solutions;
    const std::u32string_view count = SolutionCount();
    window_.SetCaption(Label::Label8, count);
    BuildLine({count, U"    "});
    Draw(status::kCounter, line_);
    for (const std::u32string* number : {&s_.Number1, &s_.Number2, &s_.Number3}) {
        line_.assign(1, U' ');
        line_ += *number;
        window_.AppendTranscript(line_);
    }
    window_.AppendTranscript(SixOperators());
    DrawCandidate();
}

std::u32string_view RunControl::SolutionCount() {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, s_.Solutions).ptr;
    count_.assign(static_cast<const char*>(digits), end);
    return count_;
}

// The operator may change during a run; the separator follows it.
std::u32string_view RunControl::SixOperators() {
    if (separatorOp_ != s_.Op) {
        separatorOp_ = s_.Op;
        separator_.clear();
        for (int i = 0; i < 6; ++i) separator_ += s_.Op;
    }
    return separator_;
}

void RunControl::BuildLine(std::initializer_list<std::u32string_view> parts) {
    line_.clear();
    for (std::u32string_view part : parts) line_ += part;
}

void RunControl::AppendTranscript(std::initializer_list<std::u32string_view> parts) {
    BuildLine(parts);
    window_.AppendTranscript(line_);
}

void RunControl::RefreshStatus(std::int32_t letterCount, bool candidateDrawn) {
    Draw(status::kStartTime, TimeText(s_.StartTime, startText_));
    s_.NowTime = window_.TimeOfDay();
    Draw(status::kClock, TimeText(s_.NowTime, nowText_));
    s_.LetterCount = letterCount;
    if (s_.LetterCount >= progress::kMinLetters && s_.LetterCount <= progress::kMaxLetters) {
        s_.Progress = progress::Of(text::ParseInt32Or(s_.Current, 0), s_.LetterCount);
    }
    if (s_.Down) s_.Progress = 21 - s_.Progress;
    window_.SetProgress(s_.Progress);
    // The text drawn just before is the candidate's still.
    if (candidateDrawn) {
        Draw(status::kCandidate, drawnText_);
    } else {
        DrawCandidate();
    }
}

void RunControl::Button6Click() {
    window_.SetTimerEnabled(false);
    window_.AppendTranscript(transcript::kStopLine1);
    AppendTranscript({transcript::kStopLine2, SolutionCount()});
    window_.SetEnabled(Control::Button6, false);
    window_.SetEnabled(Control::Button7, true);
    s_.SavedDown = window_.CountdownTicked();
    window_.SetEnabled(Control::CheckBox1, true);
    s_.StopRequested = false;
}

void RunControl::Button7Click() {
    window_.SetCountdownTicked(s_.SavedDown);
    window_.SetEnabled(Control::Button6, true);
    window_.SetEnabled(Control::Button7, false);
    window_.SetEnabled(Control::CheckBox1, false);
    AppendHeader();
    window_.SetTimerEnabled(true);
}

void RunControl::stro4() {
    window_.SetTimerEnabled(false);
    window_.SetEnabled(Control::Button6, false);
    window_.SetEnabled(Control::Button7, false);
    window_.SetEnabled(Control::CheckBox1, true);
    window_.SetProgress(20);
    if (s_.Solutions != 0) {
        window_.AppendTranscript(transcript::kTotalLine);
        AppendTranscript({transcript::kTotalIndent, SolutionCount()});
    } else {
        window_.AppendTranscript(transcript::kNoneLine);
    }
    DrawBlank(status::kFinishBlank, status::kFinishBlankWidth);
    BuildLine({U">", s_.Current, U"<"});
    window_.SetCaption(Label::Label7, line_);
    window_.SetCaption(Label::Label8, SolutionCount());
    DrawBlank(status::kTopBlank1, status::kTopBlank1Width);
    DrawBlank(status::kTopBlank2, status::kTopBlank2Width);
    DrawBlank(status::kTopBlank3, status::kTopBlank3Width);
    s_.StopRequested = false;
}

void RunControl::AppendHeader() {
    AppendTranscript({U"   ", s_.Word1});
    AppendTranscript({s_.Op, U" ", s_.Word2});
    AppendTranscript({U"= ", s_.Word3});
    window_.AppendTranscript(SixOperators());
}

void RunControl::Edit1KeyDown(int key) {
    if (key == kKeyEscape) s_.StopRequested = true;
    if (key == kKeyEnter) window_.SetFocus(Control::Edit2);
}

void RunControl::Edit2KeyDown(int key) {
    if (key == kKeyEscape) s_.StopRequested = true;
    if (key == kKeyEnter) window_.SetFocus(Control::Edit3);
}

void RunControl::Edit3KeyDown(int key) {
    if (key == kKeyEscape) s_.StopRequested = true;
    if (key == kKeyEnter) Button1Click();
}

void RunControl::Button1KeyDown(int key) {
    if (key != kKeyEscape) return;
    if (window_.TimerEnabled()) {
        s_.StopRequested = true;
    } else {
        window_.Quit();
    }
}

void RunControl::Button6KeyDown(int key) {
    if (key == kKeyEscape) s_.StopRequested = true;
}

void RunControl::Button7KeyDown(int key) {
    if (key == kKeyEscape) s_.StopRequested = true;
}
