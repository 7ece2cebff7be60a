/*
 * Stands in for the run window in tests by holding its state in plain public members. A test sets
 * the word fields and the countdown tick, starts the run control it owns, and drives time by hand
 * through ticks; the run control calls back into the overrides, which store what they are given.
 * Ticking goes on only while the timer flag is on, so switching the timer off is what ends the
 * tick loop. The log takes messages, transcript clears and timer changes, which lets a test check
 * their order relative to each other.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "RunControl.h"
#include "RunWindow.h"

// A recording window for the run commands: it keeps what a real window would
// show, logs every call in order, and runs timer ticks synchronously.
class FakeWindow : public RunWindow {
public:
    struct Draw {
        int x, y;
        std::u32string text;
        TextFont font;
        std::int32_t tested;  // Tested when it was drawn
    };
    struct Message {
        std::u32string text, caption;
        bool timerWasOn;
    };

    // The body runs after every member is initialised, so calls back into this window during
    // Initialise find its maps, vectors and flags ready, although run is declared before them.
    FakeWindow() : run(*this) { run.Initialise(); }

    std::u32string FieldText(Control edit) const override {
        // Any control other than the first two words reads the third field.
        return fields[edit == Control::FirstWord ? 0 : edit == Control::SecondWord ? 1 : 2];
    }
    bool CountdownTicked() const override { return countdown; }
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override {
        messages.push_back({std::u32string(text), std::u32string(caption), timer});
        log.push_back("message");
    }
    void ClearTranscript() override {
        transcript.clear();
        log.push_back("clear");
    }
    void AppendTranscript(std::u32string_view line) override { transcript.emplace_back(line); }
    void DrawText(int x, int y, std::u32string_view text, const TextFont& font) override {
        draws.push_back({x, y, std::u32string(text), font, run.Search().Tested()});
    }
    void SetCaption(Label label, std::u32string_view caption) override { captions[label] = caption; }
    void SetProgress(int position) override { progress.push_back({run.Search().Tested(), position}); }
    void SetTimerEnabled(bool on) override {
        // Only a change is logged; setting the timer to the state it already has leaves no entry.
        if (on != timer) log.push_back(on ? "timer on" : "timer off");
        timer = on;
    }
    bool TimerEnabled() const override { return timer; }
    void SetEnabled(Control control, bool on) override { enabled[control] = on; }
    void SetCountdownTicked(bool ticked) override { countdown = ticked; }
    void SetFocus(Control control) override { focus = control; }
    void Quit() override { quit = true; }
    double TimeOfDay() const override { return clock; }
    std::u32string TimeText(double t) const override {
        // Adding half a second rounds to the nearest second, since a day fraction times 86400 can
        // land just under a whole number. The starting clock gives 32707 seconds, shown as
        // 9:05:07, with the hours unpadded.
        const int seconds = static_cast<int>(t * 86400.0 + 0.5);
        const auto two = [](int v) { return std::u32string{char32_t(U'0' + v / 10), char32_t(U'0' + v % 10)}; };
        std::u32string hours;
        for (char c : std::to_string(seconds / 3600)) hours += static_cast<char32_t>(c);
        return hours + U":" + two(seconds / 60 % 60) + U":" + two(seconds % 60);
    }

    // One tick of the timer; like a real timer, it does nothing while off.
    void Tick() {
        if (!timer) return;
        ++ticks;
        run.Tick();
        // The clock moves on after the run's tick, so that tick still reads the earlier time.
        clock += 1.0 / 86400.0;
    }
    // Ticks until the timer goes off; returns how many ticks that took.
    int TickUntilOff(int most = 1000000) {
        // The limit keeps a timer that never goes off from hanging the test; a caller tells the
        // two endings apart by the timer flag.
        const int before = ticks;
        while (timer && ticks - before < most) Tick();
        return ticks - before;
    }
    // Starts a run of the given puzzle and lets it finish.
    void Solve(std::u32string w1, std::u32string w2, std::u32string w3, bool down = false) {
        fields[0] = std::move(w1);
        fields[1] = std::move(w2);
        fields[2] = std::move(w3);
        SetCountdownTicked(down);
        run.Start();
        TickUntilOff();
    }
    bool Enabled(Control c) const {
        auto it = enabled.find(c);
        // A control whose state was never set counts as enabled.
        return it == enabled.end() || it->second;
    }

    RunControl run;
    std::u32string fields[3] = {U"удар", U"удар", U"драка"};
    bool countdown = false;
    bool timer = false;
    bool quit = false;
    int ticks = 0;
    double clock = (9 * 3600 + 5 * 60 + 7) / 86400.0;
    Control focus = Control::FirstWord;
    std::map<Control, bool> enabled;
    std::map<Label, std::u32string> captions;
    std::vector<std::u32string> transcript;
    std::vector<Draw> draws;
    std::vector<std::pair<std::int32_t, int>> progress;  // (Tested, position)
    std::vector<Message> messages;
    std::vector<std::string> log;
};
