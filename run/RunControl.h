#pragma once

// Run control: the time-sliced search and the commands that start, stop,
// continue and finish a run, written against the small RunWindow interface.
//
// A front end creates one RunControl over its window, calls Initialise() once,
// and then forwards its events: clicks to the commands Start(), Stop(),
// Continue() and ChooseOperator(), key presses to KeyDown() and every tick of
// its timer to Tick(). The run's direction is the countdown box's at Start.
// RunWindow.h maps the window's controls to these commands. The run control
// switches the timer on and off through the window; while it is on, each tick
// runs one slice of at most cadence::kSliceIterations candidates.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "Cadence.h"
#include "CandidateSearch.h"
#include "Operator.h"
#include "PreparedPuzzle.h"
#include "RunWindow.h"
#include "StatusTexts.h"

class RunControl {
public:
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyEscape = 27;

    // The three words of a puzzle as typed; the preparation trims them.
    struct Words {
        std::u32string first;
        std::u32string second;
        std::u32string result;
    };

    // What the run commands keep between them; the run control is its one writer.
    struct RunState {
        bool refused = false;        // the last Start refused its input
        bool stopRequested = false;  // the next slice stops before testing anything
        bool savedDown = false;      // the countdown box when the run last stopped
        bool clockStarted = false;   // the run's first tick has taken startTime
        double startTime = 0.0;      // time of day of the run's first tick
        std::int32_t solutions = 0;  // found in this run
        std::int32_t progress = 0;   // the last progress value computed
    };

    explicit RunControl(RunWindow& window);

    const RunState& State() const { return state_; }
    // The run's puzzle and where it stands.
    const CandidateSearch& Search() const { return search_; }

    // Window set-up and the operator choice.
    void Initialise();
    // Shows `op` and makes it the run's operator from its next candidate on.
    void ChooseOperator(Operator op);
    Operator ChosenOperator() const { return chosen_; }

    // Run commands.
    // Starts a new run of `words` under `op`, counting down when `down` (or
    // refuses the input). The window's choices are left as they are.
    void Start(Words words, Operator op, bool down);
    // Starts a new run of a puzzle Prepare accepted.
    void Start(PreparedPuzzle puzzle);
    // Start with the words in the fields, the operator chosen and the tick of
    // the countdown box.
    void Start();
    void Tick();   // one tick of the timer
    void Slice();  // one search slice

    // For a front end with no window to keep responsive: does what the ticks
    // would do from here to the end of the run, in one call and without the
    // slices' report points. The transcript, the counters and the captions come
    // out as the ticks give them; the status texts and the progress bar are not
    // updated along the way. A stop request is honoured after a solution, as the
    // next slice would. Does nothing while the timer is off.
    void RunToEnd();
    void Stop();
    void Continue();
    void Finish();  // the finish report, when a slice passes the end bound
    // Asks the run to stop: the next slice honours it before testing anything.
    void RequestStop();

    // A key pressed in a control; it looks at the key code only.
    void KeyDown(Control control, int key);

private:
    // The controls of the run commands and the timer: a finished run shows
    // as an idle one.
    enum class Phase { Idle, Running, Stopped };
    void ShowPhase(Phase phase);

    // What Enter and Esc do in a control; a null command does nothing.
    using Command = void (RunControl::*)();
    struct KeyCommands {
        Control control;
        Command enter;
        Command escape;
    };
    static const KeyCommands kKeyCommands[];
    void FocusSecondWord();
    void FocusResultWord();
    void QuitOrRequestStop();

    void StartClockOnFirstTick();
    // What Start does before the input is prepared.
    void ClearForStart();
    void AppendHeader();
    // One loop for a slice of at most `iterations` iterations, with the report
    // points of the status texts when `reports`.
    void RunSlice(std::int32_t iterations, bool reports);
    void ReportSolution(std::u32string_view candidate);
    std::u32string_view SolutionCount();
    std::u32string_view SixOperators();
    void BuildLine(std::initializer_list<std::u32string_view> parts);
    void AppendTranscript(std::initializer_list<std::u32string_view> parts);
    // letterCount: the letters without the spaces at their ends; candidateDrawn:
    // DrawCandidate has drawn the candidate just before.
    void RefreshStatus(std::int32_t letterCount, std::u32string_view candidate, bool candidateDrawn);
    void Draw(const status::Place& place, std::u32string_view text);
    void DrawBlank(const status::Place& place, int width);
    void DrawCandidate(std::u32string_view candidate);

    RunWindow& window_;
    RunState state_;
    Operator chosen_ = Operator::Plus;  // the operator the window shows
    CandidateSearch search_;
    std::u32string drawnText_;  // the last status text drawn, see DrawCandidate
    // Work buffers of the texts written for each solution.
    std::u32string line_;
    std::u32string number_;
    std::u32string count_;
    std::u32string separator_;
    std::optional<Operator> separatorOp_;  // the operator separator_ was built of
};
