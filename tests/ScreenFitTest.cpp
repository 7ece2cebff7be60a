#include <QScreen>
#include <QTest>

#include "ScreenFit.h"
#include "TForm1.h"

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void position_data();
    void position();
    void formOnSmallScreen();
    void scale_data();
    void scale();
};

void ScreenFitTest::position_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect designed = TForm1::kDesignedFrame;
    QTest::newRow("fits: designed place kept") << designed << QRect(0, 0, 1024, 768) << QPoint(320, 240);
    QTest::newRow("fits exactly at the corner") << designed << QRect(0, 0, 836, 667) << QPoint(320, 240);
    // The frame is 516 x 427 at (320, 240), so its right edge would lie at 836: x moves to 800 -
    // 516 = 284 and y to 600 - 427 = 173.
    QTest::newRow("sticks out right and below") << designed << QRect(0, 0, 800, 600) << QPoint(284, 173);
    QTest::newRow("panel on top, frame above it") << QRect(320, 0, 516, 427) << QRect(0, 32, 1024, 736)
                                                  << QPoint(320, 32);
    QTest::newRow("panel on the left") << QRect(-50, 240, 516, 427) << QRect(48, 0, 976, 768) << QPoint(48, 240);
    QTest::newRow("second screen to the right") << QRect(1920 + 320, 240, 516, 427) << QRect(1920, 0, 1280, 1024)
                                                << QPoint(2240, 240);
    // The axes are settled separately: 427 does not fit in 370, so y is the area's top, 14, while
    // x is still 683 - 516 = 167.
    QTest::newRow("scale 2 on 1366 x 768: too low, title bar kept")
        << designed << QRect(0, 14, 683, 370) << QPoint(167, 14);
    QTest::newRow("larger than the screen: top-left on it") << designed << QRect(0, 0, 480, 320) << QPoint(0, 0);
}

// The designed place where the window fits; moved in just enough where it
// would stick out; its top-left corner on the screen when it cannot fit.
void ScreenFitTest::position() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(ScreenFit::Position(frame, available), expected);
}

// On the offscreen platform's 800 x 600 screen the whole designed frame stays on it.
void ScreenFitTest::formOnSmallScreen() {
    TForm1 form;
    const QRect available = form.screen()->availableGeometry();
    // Without this guard a wide screen would let the next check pass for a form that was never
    // moved.
    QVERIFY2(available.width() < TForm1::kDesignedFrame.right(), "the screen is not smaller than the designed place");
    QVERIFY(available.contains(QRect(form.pos(), TForm1::kDesignedFrame.size())));
}

void ScreenFitTest::scale_data() {
    QTest::addColumn<QSize>("available");  // in device pixels
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("expected");
    QTest::newRow("scale 1 on 800 x 600 fits") << QSize(800, 600) << 1.0 << 1.0;
    QTest::newRow("scale 2 on 1920 x 1080 fits") << QSize(1920, 1080) << 2.0 << 2.0;
    QTest::newRow("scale 2 on 800 x 600: the height decides") << QSize(800, 600) << 2.0 << 600.0 / 427;
    QTest::newRow("scale 3 on 1366 x 768") << QSize(1366, 768) << 3.0 << 768.0 / 427;
    QTest::newRow("a narrow screen: the width decides") << QSize(700, 1000) << 2.0 << 700.0 / 516;
    QTest::newRow("never below 1 on a tiny screen") << QSize(480, 320) << 2.0 << 1.0;
    QTest::newRow("an asked scale below 1 stays") << QSize(480, 320) << 0.75 << 0.75;
}

// A scale at which the window would be larger than its screen is lowered to
// the largest at which it fits, but never below 1.
void ScreenFitTest::scale() {
    QFETCH(QSize, available);
    QFETCH(double, asked);
    QFETCH(double, expected);
    QCOMPARE(ScreenFit::Scale(TForm1::kDesignedFrame.size(), available, asked), expected);
}

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
