/*
 * Lets several threads write to two streams while a background thread redraws a progress line. The
 * mutex covers the stream writes, the drawn flag and the error, and Draw, Erase and Put expect
 * their caller to hold it. The first error stays set, so later calls to Write and Flush return
 * false.
 */
#include "ConsoleOutput.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
// Back to the start of the line, and the rest of it cleared.
constexpr std::string_view kLineStart = "\r";
constexpr std::string_view kClearToEnd = "\x1b[K";

}  // namespace

ConsoleOutput::ConsoleOutput(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), outOnTerminal_(isatty(fileno(out)) == 1) {}

ConsoleOutput::~ConsoleOutput() { StopProgress(); }

void ConsoleOutput::StopProgress() {
    if (drawer_.joinable()) {
        {
            // Set under the lock, so the drawer cannot miss it between testing the flag and going
            // to sleep. The lock is released before the join, because the drawer needs it to
            // finish.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        drawer_.join();
        // Lets a later ShowProgress start a new drawer.
        stopping_ = false;
    }
    std::lock_guard lock(mutex_);
    Erase();
}

void ConsoleOutput::ShowProgress(ProgressText text) {
    if (drawer_.joinable() || isatty(fileno(err_)) != 1) return;
    progress_ = std::move(text);
    drawer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        // A timeout yields false and leads to a redraw; a stop request yields true and ends the
        // loop at once.
        while (!stop_.wait_for(lock, kRedrawEvery, [this] { return stopping_; })) {
            // The text may need locks of its own, which writers hold while they wait for this one.
            lock.unlock();
            const std::string line = progress_();
            lock.lock();
            // A stop may have been requested while the text was made without the lock.
            if (!stopping_) Draw(line);
        }
    });
}

void ConsoleOutput::Draw(const std::string& text) {
    // An empty text still goes on when a line is showing, which clears it.
    if (text.empty() && !drawn_) return;
    std::string line(kLineStart);
    line += text;
    line += kClearToEnd;
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
    drawn_ = !text.empty();
}

void ConsoleOutput::Erase() {
    if (!drawn_) return;
    std::string line(kLineStart);
    line += kClearToEnd;
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
    drawn_ = false;
}

bool ConsoleOutput::Put(std::FILE* stream, std::string_view text) {
    if (text.empty() || error_ != 0) return error_ == 0;
    errno = 0;
    // EIO stands in when errno was left at 0, since a zero error_ would mean success.
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
}

bool ConsoleOutput::Write(std::string_view out, std::string_view message) {
    std::lock_guard lock(mutex_);
    // Output that goes elsewhere than a terminal can leave the progress line standing, unless a
    // message follows.
    if (outOnTerminal_ || !message.empty()) Erase();
    if (!Put(out_, out)) return false;
    if (!message.empty()) {
        // The output so far comes first, so a message stands where it belongs.
        errno = 0;
        if (std::fflush(out_) != 0) {
            error_ = errno != 0 ? errno : EIO;
            return false;
        }
        std::fwrite(message.data(), 1, message.size(), err_);
        std::fflush(err_);
    }
    return true;
}

bool ConsoleOutput::Flush() {
    std::lock_guard lock(mutex_);
    if (error_ != 0) return false;
    errno = 0;
    if (std::fflush(out_) != 0 || std::ferror(out_)) error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
}

bool ConsoleOutput::Failed() const {
    std::lock_guard lock(mutex_);
    return error_ != 0;
}

int ConsoleOutput::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}
