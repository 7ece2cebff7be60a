#pragma once

#include <cstdint>
#include <string>
#include <string_view>


// A colour of the status texts.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The font of a status text drawn on the window.
struct TextFont {
    std::u32string_view face;
    int points = 0;
    bool bold = false;
    Rgb colour;
    friend bool operator==(const TextFont&, const TextFont&) = default;
};

// The form's controls keep their object names (tests and screen readers find
// them by those); the run control knows them by what they do. The one map
// between the two, with the command each control gives:
//
//   object name   RunWindow name            command (RunControl)
//   Edit1         Control::FirstWord        Enter: focus SecondWord; Esc: RequestStop
//   Edit2         Control::SecondWord       Enter: focus ResultWord; Esc: RequestStop
//   Edit3         Control::ResultWord       Enter: Start; Esc: RequestStop
//   Button1       Control::StartButton      click: Start; Esc: Quit when idle, else RequestStop
//   Button2..5    (none)                    click: ChooseOperator(Plus, Minus, Times, Divide)
//   Button6       Control::StopButton       click: Stop; Esc: RequestStop
//   Button7       Control::ContinueButton   click: Continue; Esc: RequestStop
//   CheckBox1     Control::Countdown        read by Start and Stop, ticked by Continue
//   Timer1        (SetTimerEnabled)         timeout: Tick
//   Label4        Label::OperatorSign       the operator chosen
//   Label7        Label::LastCandidate      the last candidate of a finished run
//   Label8        Label::SolutionCount      the solutions found
//
// The controls the run commands read, enable, tick or focus.
enum class Control { FirstWord, SecondWord, ResultWord, StartButton, StopButton, ContinueButton, Countdown };

// The labels whose captions the program writes.
enum class Label { OperatorSign, LastCandidate, SolutionCount };

// What the run commands need of the window. Every call happens on the window's
// thread; none of them may run a run command re-entrantly.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    // The tick of the countdown box.
    virtual bool CountdownTicked() const = 0;
    // A modal message box with one OK button.
    virtual void ShowMessage(std::u32string_view text, std::u32string_view caption) = 0;

    // Text of one of the word fields FirstWord, SecondWord, ResultWord.
    virtual std::u32string FieldText(Control edit) const = 0;

    virtual void ClearTranscript() = 0;
    virtual void AppendTranscript(std::u32string_view line) = 0;

    // Paints a text at client point (x, y), its character cells filled with the
    // window's background colour.
    virtual void DrawText(int x, int y, std::u32string_view text, const TextFont& font) = 0;

    virtual void SetCaption(Label label, std::u32string_view caption) = 0;

    // Positions outside the bar's range 0..20 show as the nearest end.
    virtual void SetProgress(int position) = 0;

    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual bool TimerEnabled() const = 0;

    virtual void SetEnabled(Control control, bool enabled) = 0;
    virtual void SetCountdownTicked(bool ticked) = 0;
    virtual void SetFocus(Control control) = 0;

    // Ends the program at once with exit status 0.
    virtual void Quit() = 0;

    // The time of day as a fraction of a day, and its text in the system's long
    // time format.
    virtual double TimeOfDay() const = 0;
    virtual std::u32string TimeText(double timeOfDay) const = 0;
};
