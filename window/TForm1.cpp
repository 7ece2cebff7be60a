#include "TForm1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "CountLabel.h"
#include "GeneralWindow.h"
#include "ScreenFit.h"
#include "StatusLayer.h"
#include "StatusTexts.h"
#include "TranscriptBox.h"

namespace {

constexpr int kTimerIntervalMs = 2;
constexpr int kProgressMaximum = 20;
constexpr double kMsPerDay = 86400000.0;
// The widest decimal text of a count or a candidate: an int's ten digits.
constexpr int kWidestNumberDigits = 10;
// Room in a title bar beside its caption, in title-bar heights: the window
// menu's icon and the buttons to minimise, maximise and close.
constexpr int kTitleBarButtonRoom = 5;
// The edits' designed cl3DLight, and the grey of a disabled text.
const QColor kLight3D(227, 227, 227);
const QColor kDisabledText(109, 109, 109);

// The window is a frame to screen readers, as other programs' main windows are,
// not the filler a plain widget would be.
QAccessibleInterface* FormAccessible(const QString& className, QObject* object) {
    auto* form = qobject_cast<TForm1*>(object);
    return className == QLatin1String("TForm1") && form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

QString FromU32(std::u32string_view s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

QColor ColourOf(const Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

bool IsBlank(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

// The widest number of kWidestNumberDigits digits in `metrics`, between `before` and `after`.
QString WidestNumber(const QFontMetrics& metrics, const QString& before, const QString& after) {
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) widest = QChar(digit);
    }
    return before + QString(kWidestNumberDigits, widest) + after;
}

// The designed face first, so that a machine with it or a fontconfig alias for
// it gets it; then Liberation Sans, which has Arial's widths and Cyrillic and so
// keeps the designed layout; DejaVu Sans, a quarter wider, only as a last resort.
QStringList FontFamilies(const QString& designed) {
    return {designed, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

// A font of the given character height in pixels.
QFont PixelFont(int pixels, bool bold) {
    QFont font;
    font.setFamilies(FontFamilies(FromU32(status::kFace)));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Point sizes of the status texts are for 96 pixels per inch.
int PointsToPixels(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

// Narrows a font until `text` fits into `width` pixels, for the few texts that
// are wider than their designed place even in a face of the designed widths.
QFont FittedFont(QFont font, const QString& text, int width) {
    for (int stretch = 100; stretch >= 50 && QFontMetrics(font).horizontalAdvance(text) > width; stretch -= 2) {
        font.setStretch(stretch);
    }
    return font;
}

template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height, const QFont& font) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    widget->setFont(font);
    return widget;
}

template <class L>
L* PlaceLabel(L* label, const char* name, int left, int top, int width, int height, int pixels, bool bold) {
    const QString text = label->text();
    const QFont font = text.isEmpty() ? PixelFont(pixels, bold) : FittedFont(PixelFont(pixels, bold), text, width);
    Place(label, name, left, top, width, std::max(height, QFontMetrics(font).height()), font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
                  int pixels, bool bold) {
    return PlaceLabel(new QLabel(text, parent), name, left, top, width, height, pixels, bold);
}

// Sets one colour role of a widget for every state, so that the desktop's
// palette, a dark one too, no longer reaches it.
void FixColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour, const QColor& disabled) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    palette.setColor(QPalette::Disabled, role, disabled);
    widget->setPalette(palette);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                        int height, int pixels) {
    auto* button = new QPushButton(text, parent);
    const QStyle* style = button->style();
    const int room = width - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) -
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    Place(button, name, left, top, width, height, FittedFont(PixelFont(pixels, true), text, room));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int top) {
    auto* edit = Place(new QLineEdit(text, parent), name, 16, top, 177, 28, PixelFont(17, true));
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      run_(*this),
      statusFonts_{makeStatusFont(status::kDefaultFont), makeStatusFont(status::kCounterFont),
                   makeStatusFont(status::kStartTimeFont), makeStatusFont(status::kClockFont)} {
    static const bool accessible = [] {
        QAccessible::installFactory(&FormAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Решение вычислительной головоломки.."));
    setLayoutDirection(Qt::LeftToRight);
    setFont(PixelFont(11, false));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kSkyBlue);
    setPalette(palette);
    setAutoFillBackground(true);
    // Moved in where the designed place would put part of the window off its
    // screen (a small screen, a large scale factor).
    const QScreen* target = QGuiApplication::screenAt(kDesignedFrame.topLeft());
    move(ScreenFit::Position(kDesignedFrame, (target ? target : screen())->availableGeometry()));
    resize(500, 389);

    createControls();
    fixTextColours();
    nameControls();
    connectControls();
    initialise();
    // Ctrl+G opens the window for general puzzles; nothing on the form shows it.
    GeneralWindow::AddShortcut(this);
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

void TForm1::createControls() {
    // Labels first, then the status layer, then every other control: the layer
    // lies over the background and the labels and under the rest.
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Впишите символы a, b, с... в поля ввода."), 16, 16, 255, 16, 15, false);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("программа заменит их на математически"), 16, 40, 272, 16, 13, false);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("правильные выражения"), 16, 64, 156, 16, 15, false);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("+"), 18, 170, 13, 24, 19, true);
    Label5 = MakeLabel(this, "Label5", QStringLiteral("="), 17, 218, 13, 24, 21, true);
    Label6 = MakeLabel(this, "Label6", QStringLiteral("Решение числовых ребусов перебором цифр"), 16, 341, 272, 16, 13, true);
    Label7 = MakeLabel(this, "Label7", QString(), 180, 105, 6, 20, 17, true);
    Label8 = PlaceLabel(new CountLabel(QStringLiteral("число решений"), QStringLiteral("0"), this), "Label8", 226, 71,
                        12, 24, 21, true);
    Label9 = MakeLabel(this, "Label9", QStringLiteral("Свободная программа, 2026 г., ver 1.1"), 16, 362, 274, 16, 13, true);

    layer_ = new StatusLayer(kSkyBlue, this);
    layer_->setGeometry(rect());

    Edit1 = MakeEdit(this, "Edit1", QStringLiteral("удар"), 144);
    Edit2 = MakeEdit(this, "Edit2", QStringLiteral("удар"), 192);
    Edit3 = MakeEdit(this, "Edit3", QStringLiteral("драка"), 240);
    Button1 = MakeButton(this, "Button1", QStringLiteral("СТАРТ"), 208, 142, 81, 33, 16);
    Button2 = MakeButton(this, "Button2", QStringLiteral("+"), 16, 104, 33, 25, 17);
    Button3 = MakeButton(this, "Button3", QStringLiteral("--"), 56, 104, 33, 25, 17);
    Button4 = MakeButton(this, "Button4", QStringLiteral("x"), 96, 104, 33, 25, 17);
    Button5 = MakeButton(this, "Button5", QStringLiteral("/"), 136, 104, 33, 25, 17);
    // Wraps at its width; Tab and Shift+Tab move the focus on, as it takes no tabs.
    Memo1 = Place(new TranscriptBox(this), "Memo1", 304, 64, 169, 313, PixelFont(16, true));
    Memo1->appendLine(u"Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QString countdown = QStringLiteral("обратный отсчёт");
    CheckBox1 = new QCheckBox(countdown, this);
    const int checkMarkWidth = CheckBox1->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, CheckBox1) +
                               CheckBox1->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, CheckBox1);
    Place(CheckBox1, "CheckBox1", 16, 288, 161, 33, FittedFont(PixelFont(13, true), countdown, 161 - checkMarkWidth));
    ProgressBar1 = Place(new QProgressBar(this), "ProgressBar1", 304, 23, 169, 25, font());
    ProgressBar1->setRange(0, kProgressMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Button6 = MakeButton(this, "Button6", QStringLiteral("СТОП"), 208, 190, 81, 33, 16);
    Button7 = MakeButton(this, "Button7", QStringLiteral("дальше"), 208, 238, 81, 33, 16);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerIntervalMs);
    Timer1->setTimerType(Qt::PreciseTimer);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Button5);
    setTabOrder(Button5, Memo1);
    setTabOrder(Memo1, CheckBox1);
    setTabOrder(CheckBox1, Button6);
    setTabOrder(Button6, Button7);
}

// The background is a fixed sky blue, so the texts on it and the edits keep
// their designed colours whatever the desktop's palette: under a dark theme they
// would turn white on light blue.
void TForm1::fixTextColours() {
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label9}) {
        FixColour(label, QPalette::WindowText, Qt::black, Qt::black);
    }
    FixColour(Label8, QPalette::WindowText, ColourOf(status::kNavy), ColourOf(status::kNavy));
    for (QLineEdit* edit : {Edit1, Edit2, Edit3}) {
        FixColour(edit, QPalette::Base, kLight3D, kLight3D);
        FixColour(edit, QPalette::Text, Qt::black, kDisabledText);
    }
    FixColour(CheckBox1, QPalette::WindowText, Qt::black, kDisabledText);
    FixColour(CheckBox1, QPalette::Base, Qt::white, kLight3D);
    FixColour(CheckBox1, QPalette::Text, Qt::black, kDisabledText);
}

// Names for screen readers where a control's own text says too little or nothing.
void TForm1::nameControls() {
    Edit1->setAccessibleName(QStringLiteral("первое слово"));
    Edit2->setAccessibleName(QStringLiteral("второе слово"));
    Edit3->setAccessibleName(QStringLiteral("результат"));
    Button2->setAccessibleName(QStringLiteral("плюс"));
    Button3->setAccessibleName(QStringLiteral("минус"));
    Button4->setAccessibleName(QStringLiteral("умножить"));
    Button5->setAccessibleName(QStringLiteral("разделить"));
    Label4->setAccessibleName(Button2->accessibleName());
    Label7->setAccessibleDescription(QStringLiteral("последний проверенный вариант"));
    Memo1->setAccessibleName(QStringLiteral("протокол решения"));
    ProgressBar1->setAccessibleName(QStringLiteral("ход перебора"));
    layer_->setAccessibleName(QStringLiteral("состояние перебора"));
    layer_->nameRow(status::kCandidate.y, QStringLiteral("вариант"));
    layer_->nameRow(status::kCounter.y, QStringLiteral("решений"));
    layer_->nameRow(status::kStartTime.y, QStringLiteral("начало"));
    layer_->nameRow(status::kClock.y, QStringLiteral("время"));
}

// Every run command runs inside handle(): afterwards the transcript lines it
// wrote reach Memo1 in one piece, and the labels whose captions changed show
// their new values, as a label repaints once the current handler is done.
template <class Handler>
void TForm1::handle(Handler handler) {
    handler();
    finishHandler();
}

void TForm1::finishHandler() {
    flushTranscript();
    applyPendingCaptions();
    layer_->flushUpdates();
    nameShownCandidate();
}

// Label7 reads as the candidate shown, painted over it or its own caption.
void TForm1::nameShownCandidate() {
    const QString shown = layer_->shownAt(status::kCandidate.y);
    const QString name = shown.isEmpty() ? Label7->text() : shown;
    if (Label7->accessibleName() != name) Label7->setAccessibleName(name);
}

void TForm1::connectControls() {
    connect(Button1, &QPushButton::clicked, this, [this] { handle([this] { startWithFields(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { handle([this] { run_.ChooseOperator(Operator::Plus); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { handle([this] { run_.ChooseOperator(Operator::Minus); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { handle([this] { run_.ChooseOperator(Operator::Times); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { handle([this] { run_.ChooseOperator(Operator::Divide); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { handle([this] { run_.Stop(); }); });
    connect(Button7, &QPushButton::clicked, this, [this] { handle([this] { run_.Continue(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { handle([this] { run_.Tick(); }); });
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
                       static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button3),
                       static_cast<QWidget*>(Button4), static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button6),
                       static_cast<QWidget*>(Button7)}) {
        w->installEventFilter(this);
    }
}

void TForm1::initialise() {
    run_.Initialise();
    flushTranscript();
}

void TForm1::startWithFields() {
    run_.Start({FieldText(Control::FirstWord), FieldText(Control::SecondWord), FieldText(Control::ResultWord)},
               run_.ChosenOperator(), CountdownTicked());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int qtKey = static_cast<QKeyEvent*>(event)->key();
    const bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    const int key = enter ? RunControl::kKeyEnter : qtKey == Qt::Key_Escape ? RunControl::kKeyEscape : 0;
    if (key != 0) {
        handle([&] {
            if (const std::optional<Control> control = controlOf(watched)) run_.KeyDown(*control, key);
        });
        // Enter on a focused push button presses it, as Space does.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (enter && button && button->isEnabled() && button->hasFocus()) button->click();
    }
    return false;  // the key goes on to the control as usual
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layer_->clearAll();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // Coming back from the taskbar repaints the window: painted texts are gone.
    if (wasMinimized_ && !isMinimized()) layer_->clearAll();
    wasMinimized_ = isMinimized();
}

// A window that goes away takes its search with it: no tick runs for a closed window.
void TForm1::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    QWidget::closeEvent(event);
}

std::u32string TForm1::FieldText(Control edit) const {
    const QLineEdit* field = edit == Control::FirstWord ? Edit1 : edit == Control::SecondWord ? Edit2 : Edit3;
    // One letter is one character as the user sees it: "й" typed as и and a
    // combining breve is the same letter as the precomposed one.
    return field->text().normalized(QString::NormalizationForm_C).toStdU32String();
}

bool TForm1::CountdownTicked() const { return CheckBox1->isChecked(); }

void TForm1::ShowMessage(std::u32string_view text, std::u32string_view caption) {
    finishHandler();
    QMessageBox box(QMessageBox::NoIcon, FromU32(caption), FromU32(text), QMessageBox::Ok, this);
    // A window manager puts the caption in a title bar beside its buttons:
    // the box is made wide enough to show it whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(captionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.setObjectName(QStringLiteral("MessageBox"));
    // Some desktop styles put a pictogram on dialog buttons; the designed box has none.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void TForm1::ClearTranscript() { Memo1->clear(); }

// The box stores a line in well under a microsecond and lays out only the
// lines in view, so a slice's lines go straight in; the view follows once the
// handler is done.
void TForm1::AppendTranscript(std::u32string_view line) { Memo1->appendLine(line); }

void TForm1::flushTranscript() { Memo1->syncView(); }

// A title bar's caption in a bold face, as title bars commonly show it, with the room for its buttons.
int TForm1::captionWidth(const QString& caption) const {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) +
           kTitleBarButtonRoom * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

// The key keeps the run control's own font: its face views static text.
TForm1::StatusFont TForm1::makeStatusFont(const TextFont& font) {
    QFont qfont = PixelFont(PointsToPixels(font.points), font.bold);
    qfont.setFamilies(FontFamilies(FromU32(font.face)));
    StatusFont made{font, qfont, QFontMetrics(qfont), {}, {}};
    // A digit may stand as '0' when it measures as '0' does beside every
    // character status texts put next to a digit: Liberation Sans has tabular
    // figures, but kerns "11", so '1' keeps its own place in the keys.
    const QString neighbours = QStringLiteral(" <>:0123456789");
    const auto width = [&made](QChar a, QChar b) {
        const QChar pair[2] = {a, b};
        return made.metrics.horizontalAdvance(QString(pair, 2));
    };
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        bool likeZero = width(digit, digit) == width(u'0', u'0');
        for (qsizetype i = 0; likeZero && i < neighbours.size(); ++i) {
            const QChar next = neighbours[i];
            const QChar zeroNext = next == QChar(digit) ? QChar(u'0') : next;
            likeZero = width(digit, next) == width(u'0', zeroNext) && width(next, digit) == width(zeroNext, u'0');
        }
        made.digitsLikeZero[digit - u'0'] = likeZero;
    }
    return made;
}

int TForm1::StatusFont::widthOf(const QString& text) const {
    QString shape = text;
    for (QChar& c : shape) {
        if (c >= u'1' && c <= u'9' && digitsLikeZero[c.unicode() - u'0']) c = u'0';
    }
    if (const auto it = widths.constFind(shape); it != widths.cend()) return *it;
    // The texts of a run are few in shape; a bound keeps odd input from growing it.
    constexpr qsizetype kMostWidths = 4096;
    if (widths.size() >= kMostWidths) widths.clear();
    const int width = metrics.horizontalAdvance(shape);
    widths.insert(shape, width);
    return width;
}

const TForm1::StatusFont* TForm1::knownStatusFont(const TextFont& font) const {
    for (const StatusFont& known : statusFonts_) {
        if (known.key == font) return &known;
    }
    return nullptr;
}

void TForm1::DrawText(int x, int y, std::u32string_view text, const TextFont& font) {
    const StatusFont* known = knownStatusFont(font);
    const std::optional<StatusFont> made = known ? std::nullopt : std::optional(makeStatusFont(font));
    const StatusFont& f = known ? *known : *made;
    const QString qtext = FromU32(text);
    // The whole text is measured, kerning included, so its cell is its real width.
    QRect area(x, y, f.widthOf(qtext), f.metrics.height());
    if (IsBlank(qtext)) area = area.united(blankCover(x, y));
    layer_->drawText(QPoint(x, y), qtext, f.font, f.metrics.ascent(), area, ColourOf(font.colour));
}

// What a blank at (x, y) is there to erase, measured in the faces used: on
// the candidate's row the widest candidate; on the counter's row the widest
// count painted there and Label8's widest caption.
QRect TForm1::blankCover(int x, int y) const {
    const auto widest = [this](const TextFont& font, const QString& before, const QString& after, QPoint at) {
        const QFontMetrics& metrics = knownStatusFont(font)->metrics;
        return QRect(at, QSize(metrics.horizontalAdvance(WidestNumber(metrics, before, after)), metrics.height()));
    };
    static const QString kCounterTail(4, u' ');
    if (y == status::kCandidateBlank.y) {
        return widest(status::kCandidate.font, QStringLiteral(">"), QStringLiteral("<"),
                      QPoint(x + status::kCandidate.baseX - status::kCandidateBlank.baseX, y));
    }
    if (y == status::kCounterBlank.y) {
        const QFontMetrics label(Label8->font());
        const QRect caption(Label8->pos(), QSize(label.horizontalAdvance(WidestNumber(label, {}, {})), label.height()));
        return caption.united(widest(status::kCounter.font, QString(), kCounterTail,
                                     QPoint(x + status::kCounter.baseX - status::kCounterBlank.baseX, y)));
    }
    return QRect();
}

// The spoken name of an operator sign, as its button carries it.
QString TForm1::operatorName(const QString& sign) const {
    for (const QPushButton* button : {Button2, Button3, Button4, Button5}) {
        if (button->text() == sign) return button->accessibleName();
    }
    return sign;
}

QLabel* TForm1::labelOf(Label label) const {
    return label == Label::OperatorSign ? Label4 : label == Label::LastCandidate ? Label7 : Label8;
}

void TForm1::SetCaption(Label label, std::u32string_view caption) {
    if (pendingCaptions_.isEmpty()) QTimer::singleShot(0, this, &TForm1::applyPendingCaptions);
    pendingCaptions_[label] = FromU32(caption);
}

// A label takes the size of its text, its corner staying, and repaints its old
// and new area: the status texts reaching into them are gone.
void TForm1::applyPendingCaptions() {
    for (auto it = pendingCaptions_.cbegin(); it != pendingCaptions_.cend(); ++it) {
        QLabel* target = labelOf(it.key());
        if (target->text() == it.value()) continue;
        const QRect before = target->geometry();
        target->setText(it.value());
        target->adjustSize();
        if (target == Label4) Label4->setAccessibleName(operatorName(it.value()));
        if (target == Label8 && QAccessible::isActive()) {
            QAccessibleValueChangeEvent changed(Label8, Label8->text().toLongLong());
            QAccessible::updateAccessibility(&changed);
        }
        layer_->clearArea(before.united(target->geometry()));
    }
    pendingCaptions_.clear();
}

// A bar without text skips repainting a change smaller than its chunk width
// (one step of 20 on this bar), so it is asked to repaint every time.
void TForm1::SetProgress(int position) {
    const int value = std::clamp(position, 0, kProgressMaximum);
    if (value == ProgressBar1->value()) return;
    ProgressBar1->setValue(value);
    ProgressBar1->update();
}

void TForm1::SetTimerEnabled(bool enabled) {
    if (enabled == Timer1->isActive()) return;
    if (enabled) {
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

bool TForm1::TimerEnabled() const { return Timer1->isActive(); }

QWidget* TForm1::widgetOf(Control control) const {
    switch (control) {
        case Control::FirstWord: return Edit1;
        case Control::SecondWord: return Edit2;
        case Control::ResultWord: return Edit3;
        case Control::StartButton: return Button1;
        case Control::StopButton: return Button6;
        case Control::ContinueButton: return Button7;
        case Control::Countdown: return CheckBox1;
    }
    return nullptr;
}

std::optional<Control> TForm1::controlOf(const QObject* widget) const {
    for (Control control : {Control::FirstWord, Control::SecondWord, Control::ResultWord, Control::StartButton,
                            Control::StopButton, Control::ContinueButton, Control::Countdown}) {
        if (widgetOf(control) == widget) return control;
    }
    return std::nullopt;
}

void TForm1::SetEnabled(Control control, bool enabled) { widgetOf(control)->setEnabled(enabled); }

void TForm1::SetCountdownTicked(bool ticked) { CheckBox1->setChecked(ticked); }

// The run control moves the focus on from a word field on Enter: as a move by
// Tab, so that the next field's own focus-in selects its text.
void TForm1::SetFocus(Control control) { widgetOf(control)->setFocus(Qt::TabFocusReason); }

void TForm1::Quit() {
    emit quitRequested();
    QCoreApplication::exit(0);
}

double TForm1::TimeOfDay() const { return QTime::currentTime().msecsSinceStartOfDay() / kMsPerDay; }

// The locale's long time format without a time-zone name, and with hours
// written without a leading zero (9:05:07).
std::u32string TForm1::TimeText(double timeOfDay) const {
    static const QString format = [] {
        QString f = QLocale::system().timeFormat(QLocale::LongFormat);
        f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
        f.replace(QStringLiteral("HH"), QStringLiteral("H")).replace(QStringLiteral("hh"), QStringLiteral("h"));
        return f.trimmed();
    }();
    const auto ms = static_cast<int>(std::llround(timeOfDay * kMsPerDay) % static_cast<long long>(kMsPerDay));
    return QLocale::system().toString(QTime::fromMSecsSinceStartOfDay(ms), format).toStdU32String();
}
