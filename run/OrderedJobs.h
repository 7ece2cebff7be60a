#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Runs jobs on up to a fixed number of threads and writes what they print in
// the order they were submitted. At most `window` jobs are submitted and not
// yet written, holding at most `mostBytes` between them (their input, as
// Submit is told, and the text of those done; one job alone may hold more), so
// memory stays bounded however many jobs come, while the threads may run well
// ahead of a slow job. Apart from that, the jobs submitted and not yet done
// hold at most `mostWorking` of what Submit calls working bytes (input whose
// work takes much memory while it runs; one such job alone is taken whatever it
// holds), so that only a few memory-hungry jobs run at once. A job that
// prints much spills it as soon as it is the oldest, waiting for that if it
// must, and a job may hand work of its own back as jobs to run right after it.
// Threads start only as jobs wait for them, and with one thread the jobs run
// in Submit itself, so a short batch pays for no threads it does not use.
class OrderedJobs {
    struct Slot;

public:
    class Output;
    using Job = std::function<void(Output&)>;

    // What a job has printed and not yet handed over.
    class Output {
    public:
        std::string& Text() { return text_; }
        // A line for standard error, written after the text so far and
        // before the text to come.
        void Report(std::string message);
        // Writes what the job has printed so far, once every job submitted
        // before has been written; for jobs whose text grows large.
        void Spill();
        // Queues `jobs` to run, on any thread, right after this one and in
        // this order: work a job would rather share.
        void Defer(std::vector<Job> jobs);
        // True once a write has failed: the job may as well stop.
        bool Failed() const;
        // True while a thread waits for work and none is queued: the moment
        // for Defer. Read without the lock, so only a hint.
        bool Hungry() const;

    private:
        friend class OrderedJobs;
        std::size_t Size() const;
        OrderedJobs* jobs_ = nullptr;
        Slot* slot_ = nullptr;  // the slot this output is part of
        std::vector<std::pair<std::string, std::string>> reported_;  // text, then a message
        std::string text_;
    };

    // Writes a job's text and a message; `idle` tells that no job is left
    // unwritten. False on a write error, after which nothing more is written.
    using Writer = std::function<bool(std::string_view text, std::string_view message, bool idle)>;

    OrderedJobs(int threads, std::size_t window, Writer writer,
                std::size_t mostBytes = std::numeric_limits<std::size_t>::max(),
                std::size_t mostWorking = std::numeric_limits<std::size_t>::max());
    // Waits for every job submitted.
    ~OrderedJobs();
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    // Queues a job that holds `bytes` of input, `working` of them costly to
    // work on, first waiting while `window` jobs are unwritten, the bytes would
    // pass `mostBytes` or the working bytes `mostWorking`; false (and the job
    // dropped) once a write has failed.
    bool Submit(Job job, std::size_t bytes = 0, std::size_t working = 0);
    // Waits until every job submitted has been written; false if a write failed.
    bool Finish();

    // True when every job submitted has been written.
    bool Idle() const;

private:
    using Slots = std::list<Slot>;
    struct Slot {
        enum class State { Waiting, Running, Done };
        Job job;
        Output output;
        State state = State::Waiting;
        std::size_t bytes = 0;   // input held, as Submit was told, and once done its text
        std::size_t working = 0; // working bytes, as Submit was told, until the job returns
        bool submitted = false;  // counts in the window: not deferred
        Slots::iterator self;    // its place in slots_
    };

    // Takes the next slot to start off the queue; there must be one.
    Slot& NextWaiting();
    // A new slot for `job` before `at`, queued to start after those queued.
    Slots::iterator AddSlot(Slots::iterator at, Job job);
    // Sets hungry_ from the queue and the threads; called with the lock held.
    void UpdateHungry();
    void Work();
    void Run(Slot& slot, std::unique_lock<std::mutex>& lock);
    void RunHere(std::unique_lock<std::mutex>& lock);
    void StartThreads();
    // Writes the oldest jobs that are done; true when any went, or the rest were dropped.
    bool WriteFinished();
    void Write(Output& output, bool idle);

    const std::size_t window_;
    const std::size_t mostBytes_;
    const std::size_t mostWorking_;
    const std::size_t mostThreads_;  // 0: jobs run in Submit
    Writer writer_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;    // a job to start, or stopping_: for the threads
    std::condition_variable advanced_;  // jobs written, or failed_: for Submit, Finish and Spill
    // Unwritten slots, oldest first: a list, so that a job's deferred work goes
    // in after it at once and outputs keep their place.
    Slots slots_;
    // The slots not started, in the order they start: deferred work first.
    // Kept apart so that starting a job never walks the window.
    std::deque<Slot*> waiting_;
    std::size_t submittedUnwritten_ = 0;  // slots_ that count in the window
    std::size_t heldBytes_ = 0;           // what the unwritten slots hold, see Slot::bytes
    std::size_t workingBytes_ = 0;        // what the slots not done hold, see Slot::working
    std::size_t runningJobs_ = 0;
    std::size_t idleThreads_ = 0;              // threads waiting for a job, or starting
    std::atomic<bool> failed_ = false;         // read without the lock by running jobs
    std::atomic<bool> hungry_ = false;         // see Output::Hungry; kept by UpdateHungry
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
