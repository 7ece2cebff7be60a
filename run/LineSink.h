#pragma once

#include <string_view>

// Where a console run sends its transcript, one line at a time.
class LineSink {
public:
    virtual ~LineSink() = default;

    // Returns false when the line could not be written; once that has happened,
    // later lines are lost as well.
    virtual bool WriteLine(std::u32string_view line) = 0;
};
