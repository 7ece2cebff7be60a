#include "ScreenFit.h"

#include <QScreen>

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

double ScreenFit::Scale(const QSize& frame, const QSize& available, double scale) {
    const double fitting = std::min(static_cast<double>(available.width()) / frame.width(),
                                    static_cast<double>(available.height()) / frame.height());
    return scale <= fitting ? scale : std::min(scale, std::max(1.0, fitting));
}

double ScreenFit::FittingFactor(const QSize& frame, const QScreen& screen, double factor) {
    const double shown = screen.devicePixelRatio();
    const QSize available = screen.availableGeometry().size() * shown;
    return factor * Scale(frame, available, shown) / shown;
}
