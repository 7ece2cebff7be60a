#pragma once

#include <cstdint>
#include <string>

// The one record of search state shared by every routine of the program.
// Text is held as Unicode code points, one code point one character.
struct TSearchState {
    bool HasRepeat = false;
    int I = 0;
    int J = 0;
    int K = 0;
    int P = 0;
    bool Found = false;
    bool Down = false;
    bool SavedDown = false;
    bool Rejected = false;
    bool StopRequested = false;
    // Current holds the run's start bound, not tested yet: the first candidate a
    // run tests is Current itself, every later one the next after Current.
    bool StartPending = false;
    std::int32_t Solutions = 0;
    std::int32_t Progress = 0;
    std::int32_t LetterCount = 0;
    std::int32_t EndValue = 0;
    std::int32_t Tested = 0;
    std::int32_t SliceCount = 0;
    std::int32_t Started = 0;
    std::int8_t XOffset = 0;
    double NowTime = 0.0;
    double StartTime = 0.0;
    std::u32string Word1;
    std::u32string Word2;
    std::u32string Word3;
    std::u32string Scratch;
    std::u32string Letters;
    std::u32string Current;
    std::u32string EndText;
    std::u32string Number1;
    std::u32string Number2;
    std::u32string Number3;
    std::u32string Op;
};
