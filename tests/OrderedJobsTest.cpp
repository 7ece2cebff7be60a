#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "OrderedJobs.h"

namespace {

class OrderedJobsTest : public testing::TestWithParam<int> {};

// Jobs of uneven length come out in the order they went in, spilled and deferred ones included, on one thread
// or many.
TEST_P(OrderedJobsTest, WritesInSubmissionOrder) {
    constexpr int kJobs = 400;
    constexpr std::size_t kWindow = 16;
    std::string written;
    std::vector<bool> idle;
    {
        OrderedJobs jobs(GetParam(), kWindow, [&](std::string_view text, std::string_view message, bool isIdle) {
            written.append(text).append(message);
            idle.push_back(isIdle);
            return true;
        });
        std::mt19937 random(5);
        for (int i = 0; i < kJobs; ++i) {
            const int pause = static_cast<int>(random() % 300);
            ASSERT_TRUE(jobs.Submit([i, pause](OrderedJobs::Output& out) {
                std::this_thread::sleep_for(std::chrono::microseconds(pause));
                out.Text() = std::to_string(i) + ",";
                if (i % 50 == 0) {
                    out.Spill();
                    out.Text() = "spilled,";
                }
                out.Report(";");
                if (i % 40 == 7) {
                    std::vector<OrderedJobs::Job> deferred;
                    for (const char* part : {"a", "b"}) {
                        deferred.push_back([i, part](OrderedJobs::Output& later) {
                            later.Text() = std::to_string(i) + part + ",";
                        });
                    }
                    out.Defer(std::move(deferred));
                }
            }));
        }
        EXPECT_TRUE(jobs.Finish());
        EXPECT_TRUE(jobs.Idle());
    }
    std::string expected;
    for (int i = 0; i < kJobs; ++i) {
        expected += std::to_string(i) + (i % 50 == 0 ? ",spilled,;" : ",;");
        if (i % 40 == 7) expected += std::to_string(i) + "a," + std::to_string(i) + "b,";
    }
    EXPECT_EQ(written, expected);
    ASSERT_FALSE(idle.empty());
    EXPECT_TRUE(idle.back());
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedJobsTest, testing::Values(1, 8));

// After a failed write nothing more is written and submitting says so, without hanging.
TEST(OrderedJobsFailureTest, StopsAfterFailedWrite) {
    int writes = 0;
    OrderedJobs jobs(4, 8, [&](std::string_view, std::string_view, bool) { return ++writes < 3; });
    bool accepted = true;
    for (int i = 0; i < 1000 && accepted; ++i) {
        accepted = jobs.Submit([](OrderedJobs::Output& out) { out.Text() = "x"; });
    }
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(jobs.Finish());
    EXPECT_EQ(writes, 3);
}

// While the oldest job runs on, the other threads go on through the window's
// later jobs, and those wait to be written after it.
TEST(OrderedJobsWindowTest, RunsPastASlowOldestJob) {
    constexpr int kJobs = 40;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::condition_variable ran;
    int laterDone = 0;
    std::string written;
    OrderedJobs jobs(2, 64, [&](std::string_view text, std::string_view, bool) {
        written.append(text);
        return true;
    });
    ASSERT_TRUE(jobs.Submit([released](OrderedJobs::Output& out) {
        released.wait();
        out.Text() = "0,";
    }));
    for (int i = 1; i < kJobs; ++i) {
        ASSERT_TRUE(jobs.Submit([&, i](OrderedJobs::Output& out) {
            out.Text() = std::to_string(i) + ",";
            std::lock_guard lock(mutex);
            ++laterDone;
            ran.notify_all();
        }));
    }
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(ran.wait_for(lock, std::chrono::seconds(20), [&] { return laterDone == kJobs - 1; }));
    }
    release.set_value();
    EXPECT_TRUE(jobs.Finish());
    std::string expected;
    for (int i = 0; i < kJobs; ++i) expected += std::to_string(i) + ",";
    EXPECT_EQ(written, expected);
}

// The input the unwritten jobs hold is bounded: a job that would pass the bound
// waits for those before it to be written; one alone is taken whatever it holds.
TEST(OrderedJobsWindowTest, BoundsTheInputHeld) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstWritten = false;
    OrderedJobs jobs(2, 64, [&](std::string_view text, std::string_view, bool) {
        if (text == "first") firstWritten = true;
        return true;
    }, 10);
    ASSERT_TRUE(jobs.Submit([released](OrderedJobs::Output& out) {
        released.wait();
        out.Text() = "first";
    }, 25));
    std::atomic<bool> writtenBeforeSecond = false;
    std::thread submitter([&] {
        ASSERT_TRUE(jobs.Submit([](OrderedJobs::Output& out) { out.Text() = "second"; }, 6));
        writtenBeforeSecond = firstWritten.load();
    });
    // Time for a Submit that does not wait to return before the first job ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.set_value();
    submitter.join();
    EXPECT_TRUE(writtenBeforeSecond);
    EXPECT_TRUE(jobs.Finish());
}

// The text of jobs done and waiting behind a slow one counts as held too, so a
// batch of long answers cannot pile up behind it.
TEST(OrderedJobsWindowTest, BoundsTheTextWaiting) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstWritten = false;
    std::promise<void> secondDone;
    OrderedJobs jobs(2, 64, [&](std::string_view text, std::string_view, bool) {
        if (text == "first") firstWritten = true;
        return true;
    }, 10);
    ASSERT_TRUE(jobs.Submit([released](OrderedJobs::Output& out) {
        released.wait();
        out.Text() = "first";
    }, 1));
    ASSERT_TRUE(jobs.Submit([&](OrderedJobs::Output& out) {
        out.Text() = std::string(20, 'x');
        secondDone.set_value();
    }, 1));
    secondDone.get_future().wait();
    // The pool counts the second job's text once the job has returned, a
    // moment after this; no call tells when, so the test gives it time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::atomic<bool> writtenBeforeThird = false;
    std::thread submitter([&] {
        ASSERT_TRUE(jobs.Submit([](OrderedJobs::Output& out) { out.Text() = "third"; }, 1));
        writtenBeforeThird = firstWritten.load();
    });
    // Time for a Submit that does not wait to return before the first job ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.set_value();
    submitter.join();
    EXPECT_TRUE(writtenBeforeThird);
    EXPECT_TRUE(jobs.Finish());
}

// Working bytes bound the jobs that run at once, not those written: with a
// bound of 10, jobs of 4 run two at a time, one of 25 runs alone, and all of
// them finish while an older job still holds up the writing.
TEST(OrderedJobsWindowTest, BoundsTheWorkingBytesRunning) {
    constexpr int kWorkingJobs = 12;
    constexpr std::size_t kMostWorking = 10;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::condition_variable ran;
    int running = 0;
    int mostRunning = 0;
    int mostBesideLarge = 0;  // jobs running while the large one ran, itself included
    int done = 0;
    std::string written;
    OrderedJobs jobs(4, 64, [&](std::string_view text, std::string_view, bool) {
        written.append(text);
        return true;
    }, std::numeric_limits<std::size_t>::max(), kMostWorking);
    ASSERT_TRUE(jobs.Submit([released](OrderedJobs::Output& out) {
        released.wait();
        out.Text() = "0,";
    }));
    std::thread submitter([&] {
        for (int i = 1; i <= kWorkingJobs; ++i) {
            const bool large = i == kWorkingJobs / 2;
            const std::size_t working = large ? 25 : 4;
            ASSERT_TRUE(jobs.Submit([&, i, large](OrderedJobs::Output& out) {
                {
                    std::lock_guard lock(mutex);
                    mostRunning = std::max(mostRunning, ++running);
                    if (large) mostBesideLarge = running;
                }
                // Long enough for a job let through beside it to overlap.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                out.Text() = std::to_string(i) + ",";
                std::lock_guard lock(mutex);
                if (large) mostBesideLarge = std::max(mostBesideLarge, running);
                --running;
                ++done;
                ran.notify_all();
            }, working, working));
        }
    });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(ran.wait_for(lock, std::chrono::seconds(20), [&] { return done == kWorkingJobs; }));
        EXPECT_LE(mostRunning, 2);
        EXPECT_EQ(mostBesideLarge, 1);
    }
    release.set_value();
    submitter.join();
    EXPECT_TRUE(jobs.Finish());
    std::string expected;
    for (int i = 0; i <= kWorkingJobs; ++i) expected += std::to_string(i) + ",";
    EXPECT_EQ(written, expected);
}

}  // namespace
