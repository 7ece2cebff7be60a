#pragma once

// The most distinct characters a puzzle may have, and the longest word that can
// still be a number of at most 2147483647 without a leading zero.
inline constexpr int kMaxLetters = 9;
inline constexpr int kMaxWordLength = 10;
