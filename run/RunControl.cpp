#include "RunControl.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <string>

#include "Preparation.h"
#include "Progress.h"
#include "Text.h"

// Passes the preparation's questions to the window; before a refusal is shown,
// it ends any run, since ticks go on behind an open message box.
class RunControl::RefusalGuard : public PreparationHost {
public:
    RefusalGuard(RunControl& run, bool down) : run_(run), down_(down) {}
    bool CountdownTicked() const override { return down_; }
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override {
        run_.EndRunForRefusal();
        run_.window_.ShowMessage(text, caption);
    }

private:
    RunControl& run_;
    bool down_;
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

void RunControl::DrawCandidate(std::u32string_view candidate) {
    drawnText_.resize(candidate.size() + 2);
    drawnText_.front() = U'>';
    std::copy(candidate.begin(), candidate.end(), drawnText_.begin() + 1);
    drawnText_.back() = U'<';
    Draw(status::kCandidate, drawnText_);
}

void RunControl::Initialise() {
    s_.I = 0;
    s_.Op = U"+";
    s_.Down = false;
    s_.XOffset = status::kXOffset;
    window_.ClearTranscript();
    ShowRunState(RunState::Idle);
    window_.SetCountdownTicked(false);
}

// The stop button goes off before the continue button comes on, and both before
// the countdown box: a control that goes off with the focus passes it on along
// the window's focus chain, to what is on at that moment.
void RunControl::ShowRunState(RunState state) {
    const bool running = state == RunState::Running;
    if (!running) window_.SetTimerEnabled(false);
    window_.SetEnabled(Control::StopButton, running);
    window_.SetEnabled(Control::ContinueButton, state == RunState::Stopped);
    window_.SetEnabled(Control::Countdown, !running);
    if (running) window_.SetTimerEnabled(true);
}

void RunControl::ChooseOperator(Operator op) {
    // The sign Label4 shows for each operator.
    static constexpr std::u32string_view kShown[] = {U"+", U"--", U"x", U"/"};
    s_.Op = SignOf(op);
    window_.SetCaption(Label::OperatorSign, kShown[static_cast<int>(op)]);
    window_.SetEnabled(Control::ContinueButton, false);
}

Operator RunControl::ChosenOperator() const { return ParseOperator(s_.Op).value_or(Operator::Plus); }

void RunControl::CountdownToggled() { s_.Down = window_.CountdownTicked(); }

void RunControl::Start() {
    Start({window_.FieldText(Control::FirstWord), window_.FieldText(Control::SecondWord),
           window_.FieldText(Control::ResultWord)},
          ChosenOperator(), window_.CountdownTicked());
}

void RunControl::Start(const Words& words, Operator op, bool down) {
    s_.Word1 = words.first;
    s_.Word2 = words.second;
    s_.Word3 = words.result;
    s_.Op = SignOf(op);
    s_.Rejected = false;
    s_.StopRequested = false;
    s_.Solutions = 0;
    window_.SetCaption(Label::SolutionCount, U"0");
    window_.ClearTranscript();
    DrawBlank(status::kCandidateBlank, status::kCandidateBlankWidth);
    DrawBlank(status::kCounterBlank, status::kCounterBlankWidth);

    RefusalGuard guard(*this, down);
    Prepare(s_, guard);
    if (s_.Rejected) return;

    s_.Started = 0;
    s_.Progress = 0;
    AppendHeader();
    ShowRunState(RunState::Running);
}

// A refused start leaves no run behind: neither a running one nor one that
// Continue could resume on an empty candidate.
void RunControl::EndRunForRefusal() { ShowRunState(RunState::Idle); }

void RunControl::StartClockOnFirstTick() {
    if (s_.Started != 0) return;
    s_.StartTime = window_.TimeOfDay();
    Draw(status::kStartTime, window_.TimeText(s_.StartTime));
    s_.Started = 1;
}

void RunControl::Tick() {
    StartClockOnFirstTick();
    Slice();
}

void RunControl::Slice() { RunSlice(cadence::kSliceIterations, true); }

void RunControl::RunToEnd() {
    if (!window_.TimerEnabled()) return;
    StartClockOnFirstTick();
    // Candidates up to the end bound number fewer than this.
    constexpr std::int32_t kWholeRun = 1 << 30;
    RunSlice(kWholeRun, false);
}

// Within a slice nothing but the engine and this loop touches the state (no
// handler runs until it returns), so the slice is one series of engine calls,
// which writes the state's texts only at solutions and when it ends. For the
// same reason Tested moves only by what the calls test, and the report points
// are counted down from it rather than found by division after every call.
void RunControl::RunSlice(std::int32_t iterations, bool reports) {
    s_.SliceCount = 0;
    // Nothing changes the letters during a slice; the report cadence and the
    // progress follow them.
    const auto letterCount = static_cast<std::int32_t>(text::TrimmedView(s_.Letters).size());
    const cadence::Periods periods = cadence::For(s_.Letters.size());
    std::int32_t toStep = cadence::ToNextMultiple(s_.Tested, periods.step);
    std::int32_t toDraw = cadence::ToNextMultiple(s_.Tested, periods.draw);
    std::int32_t toRefresh = cadence::ToNextMultiple(s_.Tested, periods.refresh);
    Series series(search_, s_);
    while (s_.SliceCount < iterations) {
        if (s_.StopRequested) {
            series.End();
            ++s_.SliceCount;
            s_.StopRequested = false;
            Stop();
            return;
        }

        const std::int32_t budget = reports ? std::min(iterations - s_.SliceCount, toStep) : iterations - s_.SliceCount;
        const SearchOutcome outcome = series.Test(budget);
        const std::int32_t tested = outcome.tested;
        assert(tested >= 0 && tested <= budget);
        s_.SliceCount += tested;

        if (outcome.end == SearchEnd::SolutionFound) ReportSolution(series.Candidate());
        if (reports && tested > 0) {
            // No call passes the nearest report point, so none passes a countdown.
            toStep -= tested;
            toDraw -= tested;
            toRefresh -= tested;
            if (toStep == 0) toStep = periods.step;
            const bool drawn = toDraw == 0;
            if (drawn) {
                DrawCandidate(series.Candidate());
                toDraw = periods.draw;
            }
            if (toRefresh == 0) {
                RefreshStatus(letterCount, series.Candidate(), drawn);
                toRefresh = periods.refresh;
            }
        }

        if (outcome.end == SearchEnd::EndReached) {
            // The end test is an iteration of its own; at a full slice it falls to the next one.
            if (s_.SliceCount >= iterations) break;
            series.End();
            ++s_.SliceCount;
            DrawBlank(status::kCandidateBlank, status::kCandidateBlankWidth);
            DrawCandidate(s_.Current);
            Finish();
            return;
        }
    }
    series.End();
    DrawCandidate(s_.Current);
}

// A run may report a hundred thousand solutions: their texts are built in
// buffers kept by the run control rather than in new strings. The console's
// heavy transcript (console_bench, part 2) takes 1.15 times the fwrite
// program's time so, 1.5 times with a new string a line.
void RunControl::ReportSolution(std::u32string_view candidate) {
    ++s_.Solutions;
    const std::u32string_view count = SolutionCount();
    window_.SetCaption(Label::SolutionCount, count);
    BuildLine({count, U"    "});
    Draw(status::kCounter, line_);
    for (const std::u32string* number : {&s_.Number1, &s_.Number2, &s_.Number3}) {
        line_.assign(1, U' ');
        line_ += *number;
        window_.AppendTranscript(line_);
    }
    window_.AppendTranscript(SixOperators());
    DrawCandidate(candidate);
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

void RunControl::RefreshStatus(std::int32_t letterCount, std::u32string_view candidate, bool candidateDrawn) {
    Draw(status::kStartTime, window_.TimeText(s_.StartTime));
    s_.NowTime = window_.TimeOfDay();
    Draw(status::kClock, window_.TimeText(s_.NowTime));
    s_.LetterCount = letterCount;
    if (s_.LetterCount >= progress::kMinLetters && s_.LetterCount <= progress::kMaxLetters) {
        s_.Progress = progress::Of(text::ParseInt32Or(candidate, 0), s_.LetterCount);
    }
    if (s_.Down) s_.Progress = progress::kInverted - s_.Progress;
    window_.SetProgress(s_.Progress);
    // The text drawn just before is the candidate's still.
    if (candidateDrawn) {
        Draw(status::kCandidate, drawnText_);
    } else {
        DrawCandidate(candidate);
    }
}

void RunControl::Stop() {
    // The timer goes off before the stop lines are written.
    window_.SetTimerEnabled(false);
    window_.AppendTranscript(transcript::kStopLine1);
    AppendTranscript({transcript::kStopLine2, SolutionCount()});
    s_.SavedDown = window_.CountdownTicked();
    ShowRunState(RunState::Stopped);
    s_.StopRequested = false;
}

void RunControl::Continue() {
    window_.SetCountdownTicked(s_.SavedDown);
    AppendHeader();
    ShowRunState(RunState::Running);
}

void RunControl::Finish() {
    ShowRunState(RunState::Idle);
    window_.SetProgress(progress::kFull);
    if (s_.Solutions != 0) {
        window_.AppendTranscript(transcript::kTotalLine);
        AppendTranscript({transcript::kTotalIndent, SolutionCount()});
    } else {
        window_.AppendTranscript(transcript::kNoneLine);
    }
    DrawBlank(status::kFinishBlank, status::kFinishBlankWidth);
    BuildLine({U">", s_.Current, U"<"});
    window_.SetCaption(Label::LastCandidate, line_);
    window_.SetCaption(Label::SolutionCount, SolutionCount());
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

void RunControl::RequestStop() { s_.StopRequested = true; }

const RunControl::KeyCommands RunControl::kKeyCommands[] = {
    {Control::FirstWord, &RunControl::FocusSecondWord, &RunControl::RequestStop},
    {Control::SecondWord, &RunControl::FocusResultWord, &RunControl::RequestStop},
    {Control::ResultWord, &RunControl::Start, &RunControl::RequestStop},
    {Control::StartButton, nullptr, &RunControl::QuitOrRequestStop},
    {Control::StopButton, nullptr, &RunControl::RequestStop},
    {Control::ContinueButton, nullptr, &RunControl::RequestStop},
};

void RunControl::KeyDown(Control control, int key) {
    for (const KeyCommands& commands : kKeyCommands) {
        if (commands.control != control) continue;
        const Command command = key == kKeyEnter ? commands.enter : key == kKeyEscape ? commands.escape : nullptr;
        if (command) (this->*command)();
        return;
    }
}

void RunControl::FocusSecondWord() { window_.SetFocus(Control::SecondWord); }

void RunControl::FocusResultWord() { window_.SetFocus(Control::ResultWord); }

void RunControl::QuitOrRequestStop() {
    if (window_.TimerEnabled()) {
        RequestStop();
    } else {
        window_.Quit();
    }
}
