/*
 * Lines are encoded straight into one buffer, which goes to the stream when the next line might
 * not fit or on Flush. The first failure sets error_, and every later call then returns false.
 */
#include "Utf8StreamWriter.h"

#include <utf8proc.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr std::size_t kMostBytesPerCodePoint = 4;

}  // namespace

Utf8StreamWriter::Utf8StreamWriter(std::FILE* stream) : stream_(stream) {}

bool Utf8StreamWriter::WriteLine(std::u32string_view line) {
    if (error_ != 0) return false;
    // Worst case, so the loop needs no bounds checks: 10 code points reserve 41 bytes, newline
    // included.
    const std::size_t most = line.size() * kMostBytesPerCodePoint + 1;
    if (capacity_ - used_ < most) {
        // Must precede the reallocation, which discards the old buffer's bytes.
        if (!Drain()) return false;
        // A line longer than the whole buffer gets a buffer of its size.
        if (capacity_ < most) {
            capacity_ = std::max(most, kBufferBytes);
            buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
        }
    }
    char* out = buffer_.get() + used_;
    for (const char32_t c : line) {
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else {
            out += utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), reinterpret_cast<utf8proc_uint8_t*>(out));
        }
    }
    *out++ = '\n';
    used_ = static_cast<std::size_t>(out - buffer_.get());
    return true;
}

bool Utf8StreamWriter::Drain() {
    if (error_ != 0) return false;
    if (used_ == 0) return true;
    // Cleared so that a stale errno is not taken for this failure's; EIO stands in when none is
    // set, keeping error_ nonzero.
    errno = 0;
    const std::size_t written = std::fwrite(buffer_.get(), 1, used_, stream_);
    if (written != used_) {
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    used_ = 0;
    return true;
}

bool Utf8StreamWriter::Flush() {
    if (!Drain()) return false;
    errno = 0;
    // ferror also catches an error the stream recorded earlier.
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}
