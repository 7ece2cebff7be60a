#include "RunControl.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <string>

#include "Preparation.h"
#include "Progress.h"
#include "Text.h"

RunControl::RunControl(RunWindow& window) : window_(window) {}

void RunControl::Draw(const status::Place& place, std::u32string_view text) {
    window_.DrawText(place.baseX + status::kShiftX, place.y, text, place.font);
}

// The drawn texts are built in one buffer that keeps its room: the candidate is
// drawn thousands of times a run. With a new string a draw, the nine-letter run
// took 62.6 to 67.7 us against 35.7 to 37.9 us (engine_bench RunControlRun,
// medians of 5, three rounds side by side).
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
    chosen_ = Operator::Plus;
    window_.ClearTranscript();
    ShowPhase(Phase::Idle);
    window_.SetCountdownTicked(false);
}

// The stop button goes off before the continue button comes on, and both before
// the countdown box: a control that goes off with the focus passes it on along
// the window's focus chain, to what is on at that moment.
void RunControl::ShowPhase(Phase phase) {
    const bool running = phase == Phase::Running;
    if (!running) window_.SetTimerEnabled(false);
    window_.SetEnabled(Control::StopButton, running);
    window_.SetEnabled(Control::ContinueButton, phase == Phase::Stopped);
    window_.SetEnabled(Control::Countdown, !running);
    if (running) window_.SetTimerEnabled(true);
}

void RunControl::ChooseOperator(Operator op) {
    // The sign Label4 shows for each operator.
    static constexpr std::u32string_view kShown[] = {U"+", U"--", U"x", U"/"};
    chosen_ = op;
    search_.ChangeOperator(op);
    window_.SetCaption(Label::OperatorSign, kShown[static_cast<int>(op)]);
    window_.SetEnabled(Control::ContinueButton, false);
}

void RunControl::Start() {
    Start({window_.FieldText(Control::FirstWord), window_.FieldText(Control::SecondWord),
           window_.FieldText(Control::ResultWord)},
          chosen_, window_.CountdownTicked());
}

void RunControl::ClearForStart() {
    state_.refused = false;
    state_.stopRequested = false;
    state_.solutions = 0;
    window_.SetCaption(Label::SolutionCount, U"0");
    window_.ClearTranscript();
    DrawBlank(status::kCandidateBlank, status::kCandidateBlankWidth);
    DrawBlank(status::kCounterBlank, status::kCounterBlankWidth);
}

void RunControl::Start(Words words, Operator op, bool down) {
    Preparation made = Prepare({std::move(words.first), std::move(words.second), std::move(words.result)}, op, down);
    if (made.Accepted()) {
        Start(std::move(made.puzzle));
        return;
    }
    ClearForStart();
    state_.refused = true;
    // A refused start leaves no run behind, neither a running one (ticks go on
    // behind an open message box) nor one that Continue could resume.
    ShowPhase(Phase::Idle);
    window_.ShowMessage(made.refusal, messages::kRetryCaption);
}

void RunControl::Start(PreparedPuzzle puzzle) {
    ClearForStart();
    search_.Begin(std::move(puzzle));
    state_.clockStarted = false;
    state_.progress = 0;
    AppendHeader();
    ShowPhase(Phase::Running);
}

void RunControl::StartClockOnFirstTick() {
    if (state_.clockStarted) return;
    state_.startTime = window_.TimeOfDay();
    Draw(status::kStartTime, window_.TimeText(state_.startTime));
    state_.clockStarted = true;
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

// Tested moves only by what the engine's calls test, so the report points are
// counted down from it rather than found by division after every call (not
// measured).
void RunControl::RunSlice(std::int32_t iterations, bool reports) {
    std::int32_t sliceCount = 0;
    // Nothing changes the letters during a run; the report cadence and the
    // progress follow them.
    const std::u32string& letters = search_.Puzzle().letters;
    const auto letterCount = static_cast<std::int32_t>(text::TrimmedView(letters).size());
    const cadence::Periods periods = cadence::For(letters.size());
    std::int32_t toStep = cadence::ToNextMultiple(search_.Tested(), periods.step);
    std::int32_t toDraw = cadence::ToNextMultiple(search_.Tested(), periods.draw);
    std::int32_t toRefresh = cadence::ToNextMultiple(search_.Tested(), periods.refresh);
    while (sliceCount < iterations) {
        if (state_.stopRequested) {
            state_.stopRequested = false;
            Stop();
            return;
        }

        const std::int32_t budget = reports ? std::min(iterations - sliceCount, toStep) : iterations - sliceCount;
        const SearchOutcome outcome = search_.Test(budget);
        const std::int32_t tested = outcome.tested;
        assert(tested >= 0 && tested <= budget);
        sliceCount += tested;

        if (outcome.end == SearchEnd::SolutionFound) ReportSolution(search_.Candidate());
        if (reports && tested > 0) {
            // No call passes the nearest report point, so none passes a countdown.
            toStep -= tested;
            toDraw -= tested;
            toRefresh -= tested;
            if (toStep == 0) toStep = periods.step;
            const bool drawn = toDraw == 0;
            if (drawn) {
                DrawCandidate(search_.Candidate());
                toDraw = periods.draw;
            }
            if (toRefresh == 0) {
                RefreshStatus(letterCount, search_.Candidate(), drawn);
                toRefresh = periods.refresh;
            }
        }

        if (outcome.end == SearchEnd::EndReached) {
            // The end test is an iteration of its own; at a full slice it falls to the next one.
            if (sliceCount >= iterations) break;
            DrawBlank(status::kCandidateBlank, status::kCandidateBlankWidth);
            DrawCandidate(search_.Candidate());
            Finish();
            return;
        }
    }
    DrawCandidate(search_.Candidate());
}

// A run may report a hundred thousand solutions: their texts are built in
// buffers kept by the run control rather than in new strings. The console's
// heavy transcript (console_bench, part 2) takes 1.15 times the fwrite
// program's time so, 1.5 times with a new string a line.
void RunControl::ReportSolution(std::u32string_view candidate) {
    ++state_.solutions;
    const std::u32string_view count = SolutionCount();
    window_.SetCaption(Label::SolutionCount, count);
    BuildLine({count, U"    "});
    Draw(status::kCounter, line_);
    for (int r = 0; r < 3; ++r) {
        search_.WriteNumber(r, number_);
        line_.assign(1, U' ');
        line_ += number_;
        window_.AppendTranscript(line_);
    }
    window_.AppendTranscript(SixOperators());
    DrawCandidate(candidate);
}

std::u32string_view RunControl::SolutionCount() {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, state_.solutions).ptr;
    count_.assign(static_cast<const char*>(digits), end);
    return count_;
}

// The operator may change during a run; the separator follows it.
std::u32string_view RunControl::SixOperators() {
    const Operator op = search_.Puzzle().op;
    if (separatorOp_ != op) {
        separatorOp_ = op;
        separator_.clear();
        for (int i = 0; i < 6; ++i) separator_ += SignOf(op);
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
    Draw(status::kStartTime, window_.TimeText(state_.startTime));
    Draw(status::kClock, window_.TimeText(window_.TimeOfDay()));
    if (letterCount >= progress::kMinLetters && letterCount <= kMaxLetters) {
        state_.progress = progress::Of(text::ParseInt32Or(candidate, 0), letterCount);
    }
    if (search_.Puzzle().down) state_.progress = progress::kInverted - state_.progress;
    window_.SetProgress(state_.progress);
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
    state_.savedDown = window_.CountdownTicked();
    ShowPhase(Phase::Stopped);
    state_.stopRequested = false;
}

void RunControl::Continue() {
    window_.SetCountdownTicked(state_.savedDown);
    AppendHeader();
    ShowPhase(Phase::Running);
}

void RunControl::Finish() {
    ShowPhase(Phase::Idle);
    window_.SetProgress(progress::kFull);
    if (state_.solutions != 0) {
        window_.AppendTranscript(transcript::kTotalLine);
        AppendTranscript({transcript::kTotalIndent, SolutionCount()});
    } else {
        window_.AppendTranscript(transcript::kNoneLine);
    }
    DrawBlank(status::kFinishBlank, status::kFinishBlankWidth);
    BuildLine({U">", search_.Candidate(), U"<"});
    window_.SetCaption(Label::LastCandidate, line_);
    window_.SetCaption(Label::SolutionCount, SolutionCount());
    DrawBlank(status::kTopBlank1, status::kTopBlank1Width);
    DrawBlank(status::kTopBlank2, status::kTopBlank2Width);
    DrawBlank(status::kTopBlank3, status::kTopBlank3Width);
    state_.stopRequested = false;
}

void RunControl::AppendHeader() {
    const PreparedPuzzle& puzzle = search_.Puzzle();
    AppendTranscript({U"   ", puzzle.words[0]});
    AppendTranscript({SignOf(puzzle.op), U" ", puzzle.words[1]});
    AppendTranscript({U"= ", puzzle.words[2]});
    window_.AppendTranscript(SixOperators());
}

void RunControl::RequestStop() { state_.stopRequested = true; }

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
