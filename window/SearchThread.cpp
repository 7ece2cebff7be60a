/*
 * Runs the solver on its own thread and passes its results through a buffer guarded by mutex_. The
 * solver's callbacks add digits to pending_ and go through Proceed, which holds them there while a
 * pause is asked for. Take empties the buffer from the polling side, and Resume or the destructor
 * wakes a waiting callback.
 */
#include "SearchThread.h"

#include <exception>
#include <span>
#include <utility>

#include "GeneralSolver.h"

SearchThread::SearchThread(const GeneralPuzzle& puzzle, std::uint64_t pauseEvery, std::function<void()> onFinished)
    : puzzle_(puzzle), pauseEvery_(pauseEvery), onFinished_(std::move(onFinished)), thread_([this] { Run(); }) {}

SearchThread::~SearchThread() {
    {
        // Without the lock the thread could test its wait condition, miss the notification and
        // sleep on, and join() would never return.
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    resumed_.notify_all();
    thread_.join();
}

void SearchThread::Pause() { pauseAsked_ = true; }

void SearchThread::Resume() {
    {
        const std::lock_guard lock(mutex_);
        pauseAsked_ = false;
        // Not paused from now on, though the thread may not have woken yet.
        paused_ = false;
    }
    resumed_.notify_all();
}

SearchThread::Status SearchThread::Take(std::vector<std::uint8_t>& digits) {
    Status status;
    const std::lock_guard lock(mutex_);
    // An empty vector trades places with pending_, so no digits are copied under the lock.
    if (digits.empty()) {
        digits.swap(pending_);
    } else {
        digits.insert(digits.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    status.found = found_;
    status.fraction = fraction_;
    status.paused = paused_;
    status.finished = finished_;
    status.error = error_;
    return status;
}

bool SearchThread::Proceed(std::unique_lock<std::mutex>& lock) {
    if (pauseAsked_ && !ending_) {
        paused_ = true;
        resumed_.wait(lock, [this] { return !pauseAsked_ || ending_; });
        paused_ = false;
    }
    return !ending_;
}

void SearchThread::Run() {
    try {
        GeneralSolver solver(puzzle_);
        solver.Solve(
            {},
            [this](std::span<const std::uint8_t> digits) {
                std::unique_lock lock(mutex_);
                pending_.insert(pending_.end(), digits.begin(), digits.end());
                ++found_;
                // With pauseEvery_ 100 this pauses at 100, 200 and so on, once per Resume.
                if (pauseEvery_ != 0 && found_ % pauseEvery_ == 0) pauseAsked_ = true;
                return Proceed(lock);
            },
            [this](double fraction) {
                fraction_ = fraction;
                if (!pauseAsked_ && !ending_) return true;
                std::unique_lock lock(mutex_);
                return Proceed(lock);
            });
    } catch (const std::exception& error) {
        const std::lock_guard lock(mutex_);
        error_ = error.what();
    }
    {
        const std::lock_guard lock(mutex_);
        if (error_.empty() && !ending_) fraction_ = 1;
        finished_ = true;
    }
    // Called with the lock released, so the callback may call Take; destroying this object there
    // would make the thread join itself.
    if (onFinished_) onFinished_();
}
