#pragma once

#include <cstdint>
#include <string_view>

#include "RunWindow.h"

// Where and how the status texts are painted on the window. The x of each is a
// base value to which kShiftX is added.
namespace status {

// The shift added to the base x of every status text.
inline constexpr std::int8_t kShiftX = -63;

inline constexpr std::u32string_view kFace = U"MS Sans Serif";
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kMaroon{128, 0, 0};

inline constexpr TextFont kDefaultFont{kFace, 13, true, kBlack};
inline constexpr TextFont kCounterFont{kFace, 16, true, kNavy};
inline constexpr TextFont kStartTimeFont{kFace, 15, false, kMaroon};
inline constexpr TextFont kClockFont{kFace, 15, false, kBlack};

struct Place {
    int baseX;
    int y;
    const TextFont& font;
};

inline constexpr Place kCandidate{243, 105, kDefaultFont};
inline constexpr Place kCandidateBlank{240, 105, kDefaultFont};
inline constexpr Place kFinishBlank{240, 105, kDefaultFont};
inline constexpr Place kCounter{290, 71, kCounterFont};
inline constexpr Place kCounterBlank{290, 71, kDefaultFont};
inline constexpr Place kStartTime{274, 279, kStartTimeFont};
inline constexpr Place kClock{274, 307, kClockFont};
inline constexpr Place kTopBlank1{341, 8, kDefaultFont};
inline constexpr Place kTopBlank2{341, 32, kDefaultFont};
inline constexpr Place kTopBlank3{341, 56, kDefaultFont};

inline constexpr int kCandidateBlankWidth = 22;
inline constexpr int kFinishBlankWidth = 30;
inline constexpr int kCounterBlankWidth = 7;
inline constexpr int kTopBlank1Width = 28;
inline constexpr int kTopBlank2Width = 32;
inline constexpr int kTopBlank3Width = 41;

}  // namespace status

// Transcript texts.
namespace transcript {
inline constexpr std::u32string_view kStopLine1 = U"решений после";
inline constexpr std::u32string_view kStopLine2 = U"стопа: ";
inline constexpr std::u32string_view kTotalLine = U"всего решений:";
inline constexpr std::u32string_view kTotalIndent = U"  ";
inline constexpr std::u32string_view kNoneLine = U" пусто... ";
}  // namespace transcript
