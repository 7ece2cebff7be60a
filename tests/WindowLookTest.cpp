#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include "RussianQtTranslator.h"
#include "StatusLayer.h"
#include "StatusTexts.h"
#include "TForm1.h"
#include "TranscriptBox.h"

namespace {

const QColor kSkyBlue(166, 202, 240);

// The width a text of `widget` has for itself inside the control as designed.
int RoomForText(const QWidget* widget) {
    const QStyle* style = widget->style();
    if (qobject_cast<const QPushButton*>(widget)) {
        return widget->width() - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget) -
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    }
    if (qobject_cast<const QCheckBox*>(widget)) {
        return widget->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) -
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
    }
    return widget->width();
}

QString TextOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    return qobject_cast<const QAbstractButton*>(widget)->text();
}

// Counts the pixels of `rect` in `image` that are dark, and those lighter than
// the sky blue background (as a light text on it would be).
struct Ink {
    int dark = 0;
    int lighterThanBackground = 0;
};
Ink InkIn(const QImage& image, const QRect& rect) {
    Ink ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qGray(c.rgb()) < 90) ++ink.dark;
            if (c != kSkyBlue && c.red() >= kSkyBlue.red() && c.green() >= kSkyBlue.green() &&
                c.blue() >= kSkyBlue.blue()) {
                ++ink.lighterThanBackground;
            }
        }
    }
    return ink;
}

QPalette DarkPalette() {
    QPalette dark;
    const QColor window(45, 45, 48), text(235, 235, 235), base(30, 30, 30);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Midlight, QColor(60, 60, 60));
        dark.setColor(group, QPalette::Light, QColor(70, 70, 70));
    }
    return dark;
}

// A desktop style that puts pictograms on dialog buttons, as some platform themes do.
class IconButtonsStyle : public QProxyStyle {
public:
    IconButtonsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Notes the value the progress bar had at its latest paint.
class PaintedValue : public QObject {
public:
    explicit PaintedValue(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    int value = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_ && event->type() == QEvent::Paint) value = bar_->value();
        return false;
    }

private:
    QProgressBar* bar_;
};

QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    delete menu;
    return texts;
}

}  // namespace

class WindowLookTest : public QObject {
    Q_OBJECT

private slots:
    void designedFace();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void transcriptAndCandidateWidths();
    void paintedTextsMeasuredWhole_data();
    void paintedTextsMeasuredWhole();
    void paintedTextsOfOneShapeMeasuredEach();
    void repaintedTextsLeaveNoTrace_data();
    void repaintedTextsLeaveNoTrace();
    void progressShowsEveryValue();
    void darkPaletteKeepsDesignedColours();
    void qtTextsInRussian();
    void messageBoxWithoutPictures();
    void blanksCoverWidestTexts_data();
    void blanksCoverWidestTexts();
    void messageBoxFitsCaption();
};

// A face of the designed widths is chosen, never the wide last resort.
void WindowLookTest::designedFace() {
    TForm1 form;
    const QStringList designed{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")};
    for (const QWidget* widget : {static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.Edit1),
                                  static_cast<QWidget*>(form.Button1), static_cast<QWidget*>(form.Memo1)}) {
        QVERIFY2(designed.contains(QFontInfo(widget->font()).family()), qPrintable(QFontInfo(widget->font()).family()));
    }
    form.DrawText(180, 105, U">1<", status::kDefaultFont);
    QVERIFY(designed.contains(QFontInfo(form.statusLayer()->items().last().font).family()));
}

void WindowLookTest::textsFitTheirControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    for (const char* name : {"Label1", "Label2", "Label3", "Label5", "Label6", "Label8", "Label9", "Button1",
                             "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "CheckBox1"}) {
        QTest::newRow(name) << name << QString();
    }
    // Label4 shows each operator sign in its 13 pixels.
    for (const char* sign : {"+", "--", "x", "/"}) QTest::addRow("Label4 %s", sign) << "Label4" << sign;
}

// Every caption fits its designed width; a narrowed font is narrowed only where the text would not fit otherwise.
void WindowLookTest::textsFitTheirControls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    TForm1 form;
    const auto* widget = form.findChild<QWidget*>(name);
    QVERIFY(widget);
    const bool ownText = text.isEmpty();
    if (ownText) text = TextOf(widget);
    const int room = RoomForText(widget);
    QFont font = widget->font();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 wide in %2").arg(width).arg(room)));
    if (ownText && font.stretch() != QFont::AnyStretch && font.stretch() != QFont::Unstretched) {
        font.setStretch(QFont::Unstretched);
        QVERIFY2(QFontMetrics(font).horizontalAdvance(text) > room, "narrowed without need");
    }
}

// "всего решений:" is one line of the transcript, and a nine-letter candidate ends before the transcript box.
void WindowLookTest::transcriptAndCandidateWidths() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    constexpr int kTextMargin = 4;  // a text document's margin on each side
    const int room = form.Memo1->viewport()->width() - 2 * kTextMargin;
    QVERIFY(QFontMetrics(form.Memo1->font()).horizontalAdvance(QStringLiteral("всего решений:")) <= room);

    form.DrawText(180, 105, U">987654321<", status::kDefaultFont);
    const StatusLayer::Item& painted = form.statusLayer()->items().last();
    QCOMPARE(painted.position, QPoint(180, 105));
    QVERIFY2(painted.area.right() < 304, qPrintable(QString::number(painted.area.right())));
    QVERIFY(QFontMetrics(form.Label7->font()).horizontalAdvance(QStringLiteral(">987654321<")) < 304 - 180);
}

void WindowLookTest::paintedTextsMeasuredWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font");
    QTest::newRow("candidate") << ">987654321<" << 0;
    QTest::newRow("counter") << "161280    " << 1;
    QTest::newRow("start time") << "11:47:07" << 2;
    QTest::newRow("kerned pairs") << "AVATAR To" << 3;
}

// A painted text's cell is the text's whole advance, kerning included.
void WindowLookTest::paintedTextsMeasuredWhole() {
    QFETCH(QString, text);
    QFETCH(int, font);
    const TextFont fonts[] = {status::kDefaultFont, status::kCounterFont, status::kStartTimeFont, status::kClockFont};
    TForm1 form;
    form.DrawText(10, 10, text.toStdU32String(), fonts[font]);
    const StatusLayer::Item& painted = form.statusLayer()->items().last();
    QCOMPARE(painted.area.width(), QFontMetrics(painted.font).horizontalAdvance(text));
    QCOMPARE(painted.area.height(), QFontMetrics(painted.font).height());
}

// Widths kept from earlier texts never stand for a later text that measures otherwise ("11" is kerned).
void WindowLookTest::paintedTextsOfOneShapeMeasuredEach() {
    const TextFont fonts[] = {status::kDefaultFont, status::kCounterFont, status::kStartTimeFont};
    const QStringList texts = {">10234<", ">12034<", ">98765<", "1    ", "11    ", "10    ", "111    ",
                               "211    ", "121    ", "11:11:11", "10:01:10", "9:05:07", "19:59:59"};
    TForm1 form;
    for (const TextFont& font : fonts) {
        for (int round = 0; round < 2; ++round) {
            for (const QString& text : texts) {
                form.DrawText(10, 10, text.toStdU32String(), font);
                const StatusLayer::Item& painted = form.statusLayer()->items().last();
                QCOMPARE(painted.area.width(), QFontMetrics(painted.font).horizontalAdvance(text));
            }
        }
    }
}

void WindowLookTest::repaintedTextsLeaveNoTrace_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");  // as long, but narrower: "11" is kerned
    QTest::addColumn<int>("font");
    QTest::newRow("clock") << "16:33:09" << "16:33:11" << 3;
    QTest::newRow("start time") << "16:33:09" << "16:33:11" << 2;
    QTest::newRow("candidate") << ">987654320<" << ">987654311<" << 0;
    QTest::newRow("counter") << "1088    " << "1111    " << 1;
}

// A text painted again in its place, as long as before, leaves nothing of the old one beside it.
void WindowLookTest::repaintedTextsLeaveNoTrace() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, font);
    const TextFont fonts[] = {status::kDefaultFont, status::kCounterFont, status::kStartTimeFont, status::kClockFont};
    TForm1 form;
    form.DrawText(211, 279, before.toStdU32String(), fonts[font]);
    const QRect old = form.statusLayer()->items().last().area;
    form.DrawText(211, 279, after.toStdU32String(), fonts[font]);
    QVERIFY(!form.statusLayer()->items().last().area.contains(old));
    QCOMPARE(form.statusLayer()->items().size(), 1);
    QCOMPARE(form.statusLayer()->items().last().text, after);
}

// Each position set, one step at a time up and down, is painted.
void WindowLookTest::progressShowsEveryValue() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintedValue painted(form.ProgressBar1);
    for (int value = 1; value <= 20; ++value) {
        form.SetProgress(value);
        QTRY_COMPARE(painted.value, value);
    }
    for (int value = 19; value >= 0; --value) {
        form.SetProgress(value);
        QTRY_COMPARE(painted.value, value);
    }
}

// Under a dark desktop palette the texts stay dark on sky blue, and the edits keep their light face.
void WindowLookTest::darkPaletteKeepsDesignedColours() {
    const QPalette original = QApplication::palette();
    TForm1 before;  // made before the palette changes: the change reaches it later
    QApplication::setPalette(DarkPalette());
    TForm1 after;
    for (TForm1* form : {&before, &after}) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->SetCaption(Label::LastCandidate, U">98765<");
        QTRY_COMPARE(form->Label7->text(), QStringLiteral(">98765<"));
        const QImage image = form->grab().toImage();
        QCOMPARE(image.pixelColor(490, 380), kSkyBlue);
        for (const QWidget* label : {static_cast<QWidget*>(form->Label1), static_cast<QWidget*>(form->Label5),
                                     static_cast<QWidget*>(form->Label9), static_cast<QWidget*>(form->Label7)}) {
            const Ink ink = InkIn(image, label->geometry());
            QVERIFY2(ink.dark > 0 && ink.lighterThanBackground == 0, qPrintable(label->objectName()));
        }
        const QRect checkText = form->CheckBox1->geometry().adjusted(24, 0, 0, 0);
        const Ink checkInk = InkIn(image, checkText);
        QVERIFY(checkInk.dark > 0 && checkInk.lighterThanBackground == 0);
        const QRect edit = form->Edit2->geometry();  // Edit1 has the focus and its text selected
        QCOMPARE(image.pixelColor(edit.right() - 12, edit.center().y()), QColor(227, 227, 227));
        QVERIFY(InkIn(image, edit.adjusted(3, 3, -3, -3)).dark > 0);
    }
    QApplication::setPalette(original);
}

// With the Russian translator, the edits' and the transcript's context menus are in Russian.
void WindowLookTest::qtTextsInRussian() {
    RussianQtTranslator translator;
    QVERIFY(!translator.isEmpty());
    QApplication::installTranslator(&translator);
    TForm1 form;
    const QStringList expected{QStringLiteral("Отменить действие"), QStringLiteral("Вырезать"),
                               QStringLiteral("Копировать"), QStringLiteral("Вставить"),
                               QStringLiteral("Выделить всё")};
    const QStringList edit = MenuTexts(form.Edit1->createStandardContextMenu());
    const QStringList memo = MenuTexts(form.Memo1->createStandardContextMenu());
    for (const QString& text : expected) {
        QVERIFY2(edit.contains(text), qPrintable(edit.join(QLatin1Char('|'))));
        QVERIFY2(memo.contains(text), qPrintable(memo.join(QLatin1Char('|'))));
    }
    QApplication::removeTranslator(&translator);
}

// A refusal's box has no icon, and its one button no pictogram even where the style adds them.
void WindowLookTest::messageBoxWithoutPictures() {
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new IconButtonsStyle);
    TForm1 form;
    form.show();
    form.Edit2->clear();
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<bool> buttonPictures;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icon = box->icon();
            for (const QAbstractButton* button : box->buttons()) buttonPictures << !button->icon().isNull();
            box->accept();
        }
    });
    form.Button1->click();
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttonPictures, QList<bool>{false});
    QApplication::setStyle(QStyleFactory::create(styleName));
}

void WindowLookTest::blanksCoverWidestTexts_data() {
    QTest::addColumn<QString>("widest");  // painted first, at the place it has in a run
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("blankWidth");
    QTest::newRow("candidate blank, nine digits") << ">999999999<" << 0 << status::kCandidateBlankWidth;
    QTest::newRow("candidate blank, ten digits") << ">9999999999<" << 0 << status::kCandidateBlankWidth;
    QTest::newRow("finish blank, ten digits") << ">9999999999<" << 0 << status::kFinishBlankWidth;
    QTest::newRow("counter blank, seven digits") << "3628800    " << 1 << status::kCounterBlankWidth;
}

// A blank covers the widest text it is there to erase, as measured in the
// face used, and on the counter's row Label8's widest caption too.
void WindowLookTest::blanksCoverWidestTexts() {
    QFETCH(QString, widest);
    QFETCH(int, font);
    QFETCH(int, blankWidth);
    const status::Place& text = font == 0 ? status::kCandidate : status::kCounter;
    const status::Place& blank = font == 0 ? status::kCandidateBlank : status::kCounterBlank;
    constexpr int kXOffset = -63;
    TForm1 form;
    form.DrawText(text.baseX + kXOffset, text.y, widest.toStdU32String(), text.font);
    const QRect widestArea = form.statusLayer()->items().last().area;
    form.DrawText(blank.baseX + kXOffset, blank.y, std::u32string(static_cast<size_t>(blankWidth), U' '), blank.font);
    const QRect blankArea = form.statusLayer()->items().last().area;
    QVERIFY2(blankArea.contains(widestArea), qPrintable(QStringLiteral("blank %1..%2, text %3..%4")
                                                            .arg(blankArea.left()).arg(blankArea.right())
                                                            .arg(widestArea.left()).arg(widestArea.right())));
    QCOMPARE(form.statusLayer()->items().size(), 1);  // the text is gone under it
    if (font == 1) {
        const QFontMetrics label(form.Label8->font());
        const QRect caption(form.Label8->pos(), QSize(label.horizontalAdvance(QStringLiteral("3628800")), label.height()));
        QVERIFY(blankArea.contains(caption));
    }
}

// The refusal's box is wide enough for its caption and the title bar's buttons.
void WindowLookTest::messageBoxFitsCaption() {
    TForm1 form;
    form.show();
    form.Edit2->clear();
    int width = 0;
    QString caption;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            caption = box->windowTitle();
            box->accept();
        }
    });
    form.Button1->click();
    QCOMPARE(caption, QStringLiteral("Повторите ввод.."));
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setBold(true);
    const int buttons = 3 * form.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &form);
    QVERIFY2(width >= QFontMetrics(title).horizontalAdvance(caption) + buttons, qPrintable(QString::number(width)));
}

QTEST_MAIN(WindowLookTest)
#include "WindowLookTest.moc"
