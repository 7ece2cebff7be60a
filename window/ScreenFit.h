#pragma once

// Where a top-level window goes so that it stays on its screen: the designed
// position wherever the window fits there, moved in just far enough where it
// would stick out, and with its top-left corner (the title bar) on the screen
// where the window is larger than the screen. A scale factor asked for (such
// as QT_SCALE_FACTOR=2) that would make the window larger than its screen is
// lowered to the largest that fits.

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

class ScreenFit {
public:
    // The scale (device pixels per pixel) at which a window of `frame` pixels
    // fits on a screen of `available` device pixels: `scale` where it fits
    // there, else the largest that fits, though never below 1 nor above `scale`.
    static double Scale(const QSize& frame, const QSize& available, double scale);

    // The scale factor to ask of Qt for a window of `frame` pixels to fit on
    // `screen`, which Qt shows at `factor`; `factor` itself where it fits.
    static double FittingFactor(const QSize& frame, const QScreen& screen, double factor);

    // The top-left corner for the outer rectangle `frame` (its designed place)
    // within `available`, the screen's area free of panels.
    static QPoint Position(const QRect& frame, const QRect& available);
};
