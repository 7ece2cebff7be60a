#pragma once

// Run control: the time-sliced search and the commands that start, stop,
// continue and finish a run, written against the small RunWindow interface.
//
// A front end creates one RunControl over its window, calls Initialise() once,
// and then forwards its events: clicks to the commands Start(), Stop(),
// Continue() and ChooseOperator(), key presses to KeyDown(), changes of the
// countdown box to CountdownToggled() and every tick of its timer to Tick().
// RunWindow.h maps the window's controls to these commands. The run control
// switches the timer on and off through the window; while it is on, each tick
// runs one slice of at most cadence::kSliceIterations candidates.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Cadence.h"
#include "CandidateSearch.h"
#include "Operator.h"
#include "RunWindow.h"
#include "SearchState.h"
#include "Series.h"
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

    explicit RunControl(RunWindow& window);

    TSearchState& State() { return s_; }
    const TSearchState& State() const { return s_; }

    // Window set-up and the operator and direction choices.
    void Initialise();
    void ChooseOperator(Operator op);
    void CountdownToggled();  // the countdown box changed its tick
    Operator ChosenOperator() const;

    // Run commands.
    // Starts a new run of `words` under `op`, counting down when `down` (or
    // refuses the input). The window's choices are left as they are.
    void Start(const Words& words, Operator op, bool down);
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
    class RefusalGuard;

    // The controls of the run commands and the timer: a finished run shows
    // as an idle one.
    enum class RunState { Idle, Running, Stopped };
    void ShowRunState(RunState state);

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
    void EndRunForRefusal();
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
    TSearchState s_;
    CandidateSearch search_;
    std::u32string drawnText_;  // the last status text drawn, see DrawCandidate
    // Work buffers of the texts written for each solution.
    std::u32string line_;
    std::u32string count_;
    std::u32string separator_;
    std::u32string separatorOp_;  // the operator separator_ was built of
};
