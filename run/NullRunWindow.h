#pragma once

#include <string>
#include <string_view>

#include "RunWindow.h"

// A window with nothing to show: every call is taken and dropped, fields are
// empty, the countdown box unticked, the clock at midnight. A front end without
// a screen overrides what it needs.
class NullRunWindow : public RunWindow {
public:
    std::u32string FieldText(Control) const override { return {}; }
    bool CountdownTicked() const override { return false; }
    void ShowMessage(std::u32string_view, std::u32string_view) override {}
    void ClearTranscript() override {}
    void AppendTranscript(std::u32string_view) override {}
    void DrawText(int, int, std::u32string_view, const TextFont&) override {}
    void SetCaption(Label, std::u32string_view) override {}
    void SetProgress(int) override {}
    void SetTimerEnabled(bool) override {}
    bool TimerEnabled() const override { return false; }
    void SetEnabled(Control, bool) override {}
    void SetCountdownTicked(bool) override {}
    void SetFocus(Control) override {}
    void Quit() override {}
    double TimeOfDay() const override { return 0.0; }
    std::u32string TimeText(double) const override { return {}; }
};
