/*
 * Cuts a stream of bytes into lines. Next() searches the buffer that Fill() refills, and Finish()
 * numbers and trims a line once it is whole. A line lying within one read is returned as a view of
 * the buffer, uncopied; one that crosses reads is gathered in held_. The next call may overwrite
 * either. An error is kept, so later calls fail as well.
 */
#include "LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A line is known to be too long, before its end is seen, once it holds more
// than the limit plus what may still be taken off it: a byte-order mark and a CR.
constexpr std::size_t kMostHeldBytes = LineReader::kMostLineBytes + kByteOrderMark.size() + 1;

}  // namespace

LineReader::LineReader(int fd) : fd_(fd) {}

LineReader::Result LineReader::Next() {
    text_ = {};
    held_.clear();
    if (error_ != 0) return Result::Failed;
    try {
        for (;;) {
            if (begin_ == end_ && !Fill()) {
                if (error_ != 0) return Result::Failed;
                // A line too long that the input's end cuts off was already counted and reported,
                // so nothing more is returned for it.
                skipping_ = false;
                if (held_.empty()) return Result::End;
                // The last line, without a line break.
                return Finish(held_);
            }
            const char* start = buffer_.get() + begin_;
            const std::size_t available = end_ - begin_;
            const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
            const std::size_t length = lineFeed ? static_cast<std::size_t>(lineFeed - start) : available;
            begin_ += lineFeed ? length + 1 : length;
            if (skipping_) {
                skipping_ = lineFeed == nullptr;
                continue;
            }
            // Tested before appending, so held_ never grows past the limit. The line is counted
            // here because it does not reach Finish().
            if (held_.size() + length > kMostHeldBytes) {
                ++number_;
                skipping_ = lineFeed == nullptr;
                held_.clear();
                return Result::TooLong;
            }
            if (!lineFeed) {
                held_.append(start, length);
                continue;
            }
            if (held_.empty()) return Finish({start, length});
            held_.append(start, length);
            return Finish(held_);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported in the same way as a failed read.
        return Failure(ENOMEM);
    }
}

LineReader::Result LineReader::Finish(std::string_view line) {
    ++number_;
    if (number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Measured after trimming, so a line of exactly 1048576 bytes followed by CR LF still passes.
    if (line.size() > kMostLineBytes) return Result::TooLong;
    text_ = line;
    return Result::Line;
}

bool LineReader::Fill() {
    // After an end the descriptor is not read again; a terminal could otherwise wait for more
    // input.
    if (ended_) return false;
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kReadBytes);
    if (beforeWaiting_) {
        pollfd input{fd_, POLLIN, 0};
        // With a timeout of 0, poll only asks: a result of 0 means nothing is ready and the read
        // would wait.
        if (poll(&input, 1, 0) == 0) beforeWaiting_();
    }
    for (;;) {
        const ssize_t n = read(fd_, buffer_.get(), kReadBytes);
        if (n > 0) {
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            ended_ = true;
            return false;
        }
        // A read interrupted by a signal has taken nothing, so it is tried again.
        if (errno != EINTR) {
            Failure(errno);
            return false;
        }
    }
}

LineReader::Result LineReader::Failure(int error) {
    error_ = error;
    // The line being read when the input failed; one too long was counted already.
    if (!skipping_) ++number_;
    skipping_ = false;
    held_.clear();
    return Result::Failed;
}
