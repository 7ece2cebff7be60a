#include "ScreenFit.h"

#include <algorithm>

namespace {

// The start of a span of `length` moved into [low, low + room), the low end
// winning when the span is longer than the room.
int FitSpan(int start, int length, int low, int room) { return std::max(low, std::min(start, low + room - length)); }

}  // namespace

QPoint ScreenFit::Position(const QRect& frame, const QRect& available) {
    return {FitSpan(frame.left(), frame.width(), available.left(), available.width()),
            FitSpan(frame.top(), frame.height(), available.top(), available.height())};
}
