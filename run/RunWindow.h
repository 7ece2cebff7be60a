#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Preparation.h"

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

// The controls the run commands enable, tick or focus.
enum class Control { Edit1, Edit2, Edit3, Button1, Button6, Button7, CheckBox1 };

// The labels whose captions the program writes.
enum class Label { Label4, Label7, Label8 };

// What the run commands need of the window. Every call happens on the window's
// thread; none of them may run a run command re-entrantly, except
// SetCountdownTicked, which runs the check box's change handler when the tick
// changes, as a click would.
class RunWindow : public PreparationHost {
public:
    // Text of one of the word fields Edit1..Edit3.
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
