#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GeneralPuzzle.h"

// A general puzzle's search on a thread of its own. Stopping it does not
// cancel the solver: the thread waits inside the solver's next callback, so
// resuming goes on from that very place, with no solution found twice and
// none lost. Plain C++, so that the window only polls it.
class SearchThread {
public:
    // What the search has come to, as last polled.
    struct Status {
        std::uint64_t found = 0;  // solutions found so far
        double fraction = 0;      // share of the search done, 0 to 1
        bool paused = false;      // the thread is waiting inside a callback
        bool finished = false;    // the solver has returned
        std::string error;        // set when the solver failed (out of memory)
    };

    // Starts at once. `pauseEvery` > 0 pauses the search after every that
    // many solutions, as if asked to stop. `onFinished`, if given, is called
    // on the search's thread once the solver has returned, so that the last
    // rows need not wait for the next poll.
    SearchThread(const GeneralPuzzle& puzzle, std::uint64_t pauseEvery, std::function<void()> onFinished = {});
    // Ends the search at its next callback and waits for the thread.
    ~SearchThread();
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;

    // Asks the thread to wait at its next callback; at most one more solution
    // comes before it does.
    void Pause();
    void Resume();

    // Appends the digits of the solutions found since the last call to
    // `digits` (one per letter, in the puzzle's letter order) and tells
    // where the search stands.
    Status Take(std::vector<std::uint8_t>& digits);

private:
    void Run();
    // Called inside the solver's callbacks with the lock held: waits while a
    // pause is asked for; false once the search is to end.
    bool Proceed(std::unique_lock<std::mutex>& lock);

    const GeneralPuzzle puzzle_;
    const std::uint64_t pauseEvery_;
    const std::function<void()> onFinished_;

    std::mutex mutex_;
    std::condition_variable resumed_;
    std::vector<std::uint8_t> pending_;  // digits not yet taken
    std::uint64_t found_ = 0;
    bool paused_ = false;
    bool finished_ = false;
    std::string error_;
    // Read without the lock on the solver's progress calls, the frequent ones.
    std::atomic<bool> pauseAsked_ = false;
    std::atomic<bool> ending_ = false;
    std::atomic<double> fraction_ = 0;

    std::thread thread_;  // last: started once everything above exists
};
