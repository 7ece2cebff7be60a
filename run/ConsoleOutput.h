#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Standard output and standard error of the general mode, shared by the
// threads of a batch, with a progress line on standard error while that is a
// terminal. The progress line is taken off the screen before anything else is
// written, so it never mixes with the output or the messages. The first write
// error is kept (as an errno value) and everything after it is dropped.
class ConsoleOutput {
public:
    // The progress to show, or an empty text for none yet.
    using ProgressText = std::function<std::string()>;

    ConsoleOutput(std::FILE* out, std::FILE* err);
    // Takes the progress line away.
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    // Redraws the progress line every so often from `text`, when standard
    // error is a terminal; otherwise does nothing. `text` is called without
    // this object's lock, from a thread of its own.
    void ShowProgress(ProgressText text);
    // Stops redrawing and takes the line away; before what `text` reads goes.
    void StopProgress();

    // Writes `out` to standard output and `message` to standard error; false
    // on a write error, now or earlier.
    bool Write(std::string_view out, std::string_view message = {});
    // Flushes standard output.
    bool Flush();

    bool Failed() const;
    int Error() const;

private:
    void Draw(const std::string& text);
    void Erase();
    bool Put(std::FILE* stream, std::string_view text);

    std::FILE* out_;
    std::FILE* err_;
    bool outOnTerminal_;  // the output shares the screen with the progress line
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool drawn_ = false;
    int error_ = 0;
    ProgressText progress_;
    std::thread drawer_;
};
