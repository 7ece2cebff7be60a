#pragma once

// Run control: the time-sliced search and the commands that start, stop,
// continue and finish a run, written against the small RunWindow interface.
//
// A front end creates one RunControl over its window, calls FormCreate() once,
// and then forwards its events: clicks to the ButtonNClick() handlers, key
// presses to the ...KeyDown() handlers, changes of the countdown box to
// CheckBox1Click() and every tick of its timer to Timer1Timer(). The run control
// switches the timer on and off through the window; while it is on, each tick
// runs one slice of at most cadence::kSliceIterations candidates.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Cadence.h"
#include "CandidateSearch.h"
#include "RunWindow.h"
#include "SearchState.h"
#include "Series.h"
#include "StatusTexts.h"

class RunControl {
public:
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyEscape = 27;

    explicit RunControl(RunWindow& window);

    TSearchState& State() { return s_; }
    const TSearchState& State() const { return s_; }

    // Window set-up and the operator and direction choices.
    void FormCreate();
    void Button2Click();  // +
    void Button3Click();  // -
    void Button4Click();  // x, stored as *
    void Button5Click();  // /
    void CheckBox1Click();

    // Run commands.
    void Button1Click();  // start
    void Timer1Timer();   // one tick
    void main();          // one search slice

    // For a front end with no window to keep responsive: does what the ticks
    // would do from here to the end of the run, in one call and without the
    // slices' report points. The transcript, the counters and the captions come
    // out as the ticks give them; the status texts and the progress bar are not
    // updated along the way. A stop request is honoured after a solution, as the
    // next slice would. Does nothing while the timer is off.
    void RunToEnd();
    void Button6Click();  // stop
    void Button7Click();  // continue
    void stro4();         // finish report

    // Key handlers; they look at the key code only.
    void Edit1KeyDown(int key);
    void Edit2KeyDown(int key);
    void Edit3KeyDown(int key);
    void Button1KeyDown(int key);
    void Button6KeyDown(int key);
    void Button7KeyDown(int key);

private:
    class RefusalGuard;

    // The controls of the run commands and the timer: a finished run shows
    // as an idle one.
    enum class RunState { Idle, Running, Stopped };
    void ShowRunState(RunState state);

    void StartClockOnFirstTick();
    void ChooseOperator(std::u32string_view op, std::u32string_view sign);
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
