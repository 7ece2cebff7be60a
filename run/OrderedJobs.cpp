#include "OrderedJobs.h"

#include <algorithm>
#include <cassert>

OrderedJobs::OrderedJobs(int threads, std::size_t window, Writer writer)
    : window_(std::max<std::size_t>(window, 1)),
      mostThreads_(threads > 1 ? static_cast<std::size_t>(threads) : 0),
      writer_(std::move(writer)) {}

OrderedJobs::~OrderedJobs() {
    Finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

bool OrderedJobs::Submit(Job job) {
    std::unique_lock lock(mutex_);
    advanced_.wait(lock, [this] { return failed_ || slots_.size() < window_; });
    if (failed_) return false;
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    slot->output.jobs_ = this;
    slots_.push_back(std::move(slot));
    ++waitingJobs_;
    if (mostThreads_ == 0) {
        RunHere(lock);
        return !failed_;
    }
    StartThreads();
    queued_.notify_one();
    return true;
}

void OrderedJobs::RunHere(std::unique_lock<std::mutex>& lock) {
    // The jobs in order, those a job defers included.
    while (waitingJobs_ > 0 && !failed_) {
        Run(FirstWaiting(), lock);
        // Written at once, so the next job, when it spills, is the oldest.
        WriteFinished();
    }
    WriteFinished();
}

void OrderedJobs::StartThreads() {
    while (waitingJobs_ > idleThreads_ && threads_.size() < mostThreads_) {
        ++idleThreads_;  // counted from its start, so the next job does not start another
        threads_.emplace_back([this] { Work(); });
    }
}

bool OrderedJobs::Finish() {
    std::unique_lock lock(mutex_);
    // After a failed write the jobs running end on their own; the rest are dropped.
    advanced_.wait(lock, [this] { return slots_.empty() || (failed_ && runningJobs_ == 0); });
    return !failed_;
}

bool OrderedJobs::Idle() const {
    std::lock_guard lock(mutex_);
    return slots_.empty();
}

void OrderedJobs::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || (!failed_ && waitingJobs_ > 0); });
        if (stopping_) return;
        --idleThreads_;
        Run(FirstWaiting(), lock);
        ++idleThreads_;
        WriteFinished();
        advanced_.notify_all();
    }
}

OrderedJobs::Slot& OrderedJobs::FirstWaiting() {
    const auto next = std::find_if(slots_.begin(), slots_.end(),
                                   [](const auto& slot) { return slot->state == Slot::State::Waiting; });
    // waitingJobs_ counts the slots in that state, and it was not 0.
    assert(next != slots_.end());
    return **next;
}

void OrderedJobs::Run(Slot& slot, std::unique_lock<std::mutex>& lock) {
    slot.state = Slot::State::Running;
    --waitingJobs_;
    ++runningJobs_;
    lock.unlock();
    slot.job(slot.output);
    slot.job = nullptr;
    lock.lock();
    slot.state = Slot::State::Done;
    --runningJobs_;
}

void OrderedJobs::WriteFinished() {
    while (!slots_.empty() && slots_.front()->state == Slot::State::Done) {
        std::unique_ptr<Slot> slot = std::move(slots_.front());
        slots_.pop_front();
        if (!failed_) Write(slot->output, slots_.empty());
    }
    if (failed_ && runningJobs_ == 0) {
        slots_.clear();
        waitingJobs_ = 0;
    }
}

void OrderedJobs::Write(Output& output, bool idle) {
    for (const auto& [text, message] : output.reported_) {
        if (failed_) return;
        if (!writer_(text, message, false)) failed_ = true;
    }
    output.reported_.clear();
    if (failed_ || (output.text_.empty() && !idle)) return;
    if (!writer_(output.text_, {}, idle)) failed_ = true;
    output.text_.clear();
}

void OrderedJobs::Output::Report(std::string message) {
    reported_.emplace_back(std::move(text_), std::move(message));
    text_.clear();
}

void OrderedJobs::Output::Spill() {
    std::unique_lock lock(jobs_->mutex_);
    jobs_->advanced_.wait(lock, [this] { return jobs_->failed_ || &jobs_->slots_.front()->output == this; });
    const bool failed = jobs_->failed_;
    jobs_->Write(*this, false);
    if (jobs_->failed_ && !failed) jobs_->advanced_.notify_all();
}

void OrderedJobs::Output::Defer(std::vector<Job> jobs) {
    std::lock_guard lock(jobs_->mutex_);
    auto& slots = jobs_->slots_;
    auto at = std::find_if(slots.begin(), slots.end(), [this](const auto& slot) { return &slot->output == this; });
    for (Job& job : jobs) {
        auto slot = std::make_unique<Slot>();
        slot->job = std::move(job);
        slot->output.jobs_ = jobs_;
        at = slots.insert(at + 1, std::move(slot));
        ++jobs_->waitingJobs_;
    }
    // With no threads of its own, Submit runs them after this job.
    if (jobs_->mostThreads_ == 0) return;
    jobs_->StartThreads();
    jobs_->queued_.notify_all();
}

bool OrderedJobs::Output::Failed() const { return jobs_->failed_; }
