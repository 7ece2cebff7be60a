#include "OrderedJobs.h"

#include <algorithm>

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
    Slot& added = *slot;
    slots_.push_back(std::move(slot));
    if (mostThreads_ == 0) {
        ++started_;
        lock.unlock();
        added.job(added.output);
        added.job = nullptr;
        lock.lock();
        added.done = true;
        WriteFinished();
        return !failed_;
    }
    if (slots_.size() - started_ > waiting_ && threads_.size() < mostThreads_) {
        ++waiting_;  // counted from its start, so the next job does not start another
        threads_.emplace_back([this] { Work(); });
    }
    queued_.notify_one();
    return true;
}

bool OrderedJobs::Finish() {
    std::unique_lock lock(mutex_);
    // After a failed write the jobs still running end on their own; the rest are dropped.
    advanced_.wait(lock, [this] { return slots_.empty() || (failed_ && started_ == 0); });
    return !failed_;
}

std::uint64_t OrderedJobs::Written() const { return written_; }

bool OrderedJobs::Idle() const {
    std::lock_guard lock(mutex_);
    return slots_.empty();
}

void OrderedJobs::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || (!failed_ && started_ < slots_.size()); });
        if (stopping_) return;
        --waiting_;
        Slot& slot = *slots_[started_++];
        lock.unlock();
        slot.job(slot.output);
        slot.job = nullptr;
        lock.lock();
        slot.done = true;
        ++waiting_;
        WriteFinished();
        advanced_.notify_all();
    }
}

void OrderedJobs::WriteFinished() {
    while (!slots_.empty() && slots_.front()->done) {
        std::unique_ptr<Slot> slot = std::move(slots_.front());
        slots_.pop_front();
        --started_;
        if (!failed_) {
            Write(slot->output, slots_.empty());
            ++written_;
        }
    }
    if (failed_ && started_ == 0) slots_.clear();
}

void OrderedJobs::Write(Output& output, bool idle) {
    if (failed_ || (output.text_.empty() && output.message_.empty() && !idle)) return;
    if (!writer_(output.text_, output.message_, idle)) failed_ = true;
    output.text_.clear();
    output.message_.clear();
}

void OrderedJobs::Output::Spill() {
    std::unique_lock lock(jobs_->mutex_);
    jobs_->advanced_.wait(lock, [this] { return jobs_->failed_ || &jobs_->slots_.front()->output == this; });
    // The message waits for the end of the job.
    if (jobs_->failed_ || text_.empty()) return;
    if (!jobs_->writer_(text_, {}, false)) {
        jobs_->failed_ = true;
        jobs_->advanced_.notify_all();
    }
    text_.clear();
}

bool OrderedJobs::Output::Failed() const { return jobs_->failed_; }
