#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

#include "LineSink.h"

// Writes transcript lines as UTF-8, each ended by '\n', into a stdio stream
// through a buffer of its own, so a line costs no stdio call. The first write
// error is kept (as an errno value) and everything after it is dropped. The
// buffer is taken at the first line, so a writer that never writes (the one for
// messages, mostly) costs nothing at start-up.
class Utf8StreamWriter : public LineSink {
public:
    explicit Utf8StreamWriter(std::FILE* stream);

    bool WriteLine(std::u32string_view line) override;

    // Hands what is buffered to the stream and flushes the stream; false on a
    // write error, now or earlier.
    bool Flush();

    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

private:
    bool Drain();

    std::FILE* stream_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    int error_ = 0;
};
