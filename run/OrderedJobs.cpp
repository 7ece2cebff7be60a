#include "OrderedJobs.h"

#include <algorithm>
#include <cassert>

namespace {

// True when `bytes` more fit beside `held` under `most`; anything fits beside nothing.
bool Fits(std::size_t held, std::size_t bytes, std::size_t most) {
    return held == 0 || bytes <= most - std::min(held, most);
}

}  // namespace

OrderedJobs::OrderedJobs(int threads, std::size_t window, Writer writer, std::size_t mostBytes,
                         std::size_t mostWorking)
    : window_(std::max<std::size_t>(window, 1)),
      mostBytes_(mostBytes),
      mostWorking_(mostWorking),
      mostThreads_(threads > 1 ? static_cast<std::size_t>(threads) : 0),
      writer_(std::move(writer)) {}

OrderedJobs::~OrderedJobs() {
    // Lets the submitted jobs end before the threads are told to stop.
    Finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

OrderedJobs::Slots::iterator OrderedJobs::AddSlot(Slots::iterator at, Job job) {
    const auto slot = slots_.emplace(at);
    slot->job = std::move(job);
    slot->output.jobs_ = this;
    slot->output.slot_ = &*slot;
    slot->self = slot;
    return slot;
}

bool OrderedJobs::Submit(Job job, std::size_t bytes, std::size_t working) {
    std::unique_lock lock(mutex_);
    // One job is taken whatever it holds, so a long line cannot stop the batch.
    advanced_.wait(lock, [&] {
        return failed_ || (submittedUnwritten_ < window_ && Fits(heldBytes_, bytes, mostBytes_) &&
                           (working == 0 || Fits(workingBytes_, working, mostWorking_)));
    });
    if (failed_) return false;
    const auto slot = AddSlot(slots_.end(), std::move(job));
    slot->bytes = bytes;
    slot->working = working;
    slot->submitted = true;
    ++submittedUnwritten_;
    heldBytes_ += bytes;
    workingBytes_ += working;
    waiting_.push_back(&*slot);
    UpdateHungry();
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
    while (!waiting_.empty() && !failed_) {
        Run(NextWaiting(), lock);
        // Written at once, so the next job, when it spills, is the oldest.
        WriteFinished();
    }
    WriteFinished();
}

void OrderedJobs::StartThreads() {
    while (waiting_.size() > idleThreads_ && threads_.size() < mostThreads_) {
        ++idleThreads_;  // counted from its start, so the next job does not start another
        threads_.emplace_back([this] { Work(); });
    }
    UpdateHungry();
}

void OrderedJobs::UpdateHungry() {
    // One thread has nobody to share with; more have someone once one is idle or not yet started.
    hungry_ = mostThreads_ > 0 && waiting_.empty() && (idleThreads_ > 0 || threads_.size() < mostThreads_);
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
        queued_.wait(lock, [this] { return stopping_ || (!failed_ && !waiting_.empty()); });
        if (stopping_) return;
        --idleThreads_;
        Slot& slot = NextWaiting();
        UpdateHungry();
        const bool working = slot.working > 0;
        Run(slot, lock);
        ++idleThreads_;
        UpdateHungry();
        // A job's working bytes are free once it returns, written or not.
        if (WriteFinished() || working) advanced_.notify_all();
    }
}

OrderedJobs::Slot& OrderedJobs::NextWaiting() {
    // Only a slot not started is queued, and the callers waited for one.
    assert(!waiting_.empty());
    Slot& slot = *waiting_.front();
    waiting_.pop_front();
    assert(slot.state == Slot::State::Waiting);
    return slot;
}

void OrderedJobs::Run(Slot& slot, std::unique_lock<std::mutex>& lock) {
    slot.state = Slot::State::Running;
    ++runningJobs_;
    lock.unlock();
    slot.job(slot.output);
    slot.job = nullptr;
    lock.lock();
    slot.state = Slot::State::Done;
    --runningJobs_;
    // A done job's text waits for those before it: it counts with the input held.
    const std::size_t text = slot.output.Size();
    slot.bytes += text;
    heldBytes_ += text;
    workingBytes_ -= slot.working;
    slot.working = 0;
}

bool OrderedJobs::WriteFinished() {
    bool advanced = false;
    while (!slots_.empty() && slots_.front().state == Slot::State::Done) {
        advanced = true;
        Slot& slot = slots_.front();
        if (!failed_) Write(slot.output, std::next(slots_.begin()) == slots_.end());
        if (slot.submitted) --submittedUnwritten_;
        heldBytes_ -= slot.bytes;
        slots_.pop_front();
    }
    if (failed_ && runningJobs_ == 0) {
        slots_.clear();
        waiting_.clear();
        submittedUnwritten_ = 0;
        heldBytes_ = 0;
        workingBytes_ = 0;
        advanced = true;
    }
    return advanced;
}

void OrderedJobs::Write(Output& output, bool idle) {
    for (const auto& [text, message] : output.reported_) {
        if (failed_) return;
        if (!writer_(text, message, false)) failed_ = true;
    }
    output.reported_.clear();
    if (failed_ || (output.text_.empty() && !idle)) return;
    // The writer runs with the mutex held, so it must not call Submit(), Finish() or Idle(). An
    // empty text is still passed on when the queue is empty, to tell the writer so.
    if (!writer_(output.text_, {}, idle)) failed_ = true;
    output.text_.clear();
}

void OrderedJobs::Output::Report(std::string message) {
    // Pairs the message with the text before it, which keeps its place when written.
    reported_.emplace_back(std::move(text_), std::move(message));
    text_.clear();
}

void OrderedJobs::Output::Spill() {
    std::unique_lock lock(jobs_->mutex_);
    jobs_->advanced_.wait(lock, [this] { return jobs_->failed_ || &jobs_->slots_.front().output == this; });
    const bool failed = jobs_->failed_;
    jobs_->Write(*this, false);
    if (jobs_->failed_ && !failed) jobs_->advanced_.notify_all();
}

void OrderedJobs::Output::Defer(std::vector<Job> jobs) {
    std::lock_guard lock(jobs_->mutex_);
    // In order after this job's slot, and first in the queue, ahead of later jobs.
    const auto after = std::next(slot_->self);
    std::vector<Slot*> deferred;
    for (Job& job : jobs) deferred.push_back(&*jobs_->AddSlot(after, std::move(job)));
    jobs_->waiting_.insert(jobs_->waiting_.begin(), deferred.begin(), deferred.end());
    jobs_->UpdateHungry();
    // With no threads of its own, Submit runs them after this job.
    if (jobs_->mostThreads_ == 0) return;
    jobs_->StartThreads();
    // As many threads as there are jobs, not every one.
    for (std::size_t i = 0; i < deferred.size(); ++i) jobs_->queued_.notify_one();
}

bool OrderedJobs::Output::Failed() const { return jobs_->failed_; }

std::size_t OrderedJobs::Output::Size() const {
    std::size_t size = text_.size();
    for (const auto& [text, message] : reported_) size += text.size() + message.size();
    return size;
}

bool OrderedJobs::Output::Hungry() const { return jobs_->hungry_.load(std::memory_order_relaxed); }
