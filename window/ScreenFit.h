#pragma once

// Where a top-level window goes so that it stays on its screen: the designed
// position wherever the window fits there, moved in just far enough where it
// would stick out, and with its top-left corner (the title bar) on the screen
// where the window is larger than the screen.

#include <QPoint>
#include <QRect>

class ScreenFit {
public:
    // The top-left corner for the outer rectangle `frame` (its designed place)
    // within `available`, the screen's area free of panels.
    static QPoint Position(const QRect& frame, const QRect& available);
};
