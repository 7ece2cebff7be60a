#pragma once

// The program's window: the Qt form with its controls, which forwards clicks,
// keys, the countdown box and timer ticks to the run control and carries out
// what the run control asks of a window.
//
// Create one TForm1, show it, and run the application's event loop.

#include <QColor>
#include <QFont>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QFontMetrics>
#include <QHash>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "RunControl.h"
#include "RunWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class StatusLayer;
class TranscriptBox;

class TForm1 : public QWidget, public RunWindow {
    Q_OBJECT

public:
    static inline const QColor kSkyBlue{166, 202, 240};
    // The window's designed place on the screen, frame included.
    static inline const QRect kDesignedFrame{320, 240, 516, 427};

    explicit TForm1(QWidget* parent = nullptr);

    RunControl& run() { return run_; }
    StatusLayer* statusLayer() const { return layer_; }

    // RunWindow
    std::u32string FieldText(Control edit) const override;
    bool CountdownTicked() const override;
    void ShowMessage(std::u32string_view text, std::u32string_view caption) override;
    void ClearTranscript() override;
    void AppendTranscript(std::u32string_view line) override;
    void DrawText(int x, int y, std::u32string_view text, const TextFont& font) override;
    void SetCaption(Label label, std::u32string_view caption) override;
    void SetProgress(int position) override;
    void SetTimerEnabled(bool enabled) override;
    bool TimerEnabled() const override;
    void SetEnabled(Control control, bool enabled) override;
    void SetCountdownTicked(bool ticked) override;
    void SetFocus(Control control) override;
    void Quit() override;
    double TimeOfDay() const override;
    std::u32string TimeText(double timeOfDay) const override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    TranscriptBox* Memo1;
    QCheckBox* CheckBox1;
    QProgressBar* ProgressBar1;
    QPushButton* Button6;
    QPushButton* Button7;
    QTimer* Timer1;

signals:
    // Emitted when the program is asked to end (Esc on the start button while idle).
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void initialise();
    // Start with the texts of the three fields, the operator chosen and the countdown box.
    void startWithFields();
    void createControls();
    void connectControls();
    template <class Handler>
    void handle(Handler handler);
    void finishHandler();
    void nameShownCandidate();
    void flushTranscript();
    int captionWidth(const QString& caption) const;
    QRect blankCover(int x, int y) const;
    void applyPendingCaptions();
    QLabel* labelOf(Label label) const;
    QString operatorName(const QString& sign) const;
    QWidget* widgetOf(Control control) const;
    std::optional<Control> controlOf(const QObject* widget) const;

    void nameControls();
    void fixTextColours();

    // A status font with its metrics. The run control paints with four fixed
    // fonts, made once when the window is created.
    struct StatusFont {
        TextFont key;
        QFont font;
        QFontMetrics metrics;
        // The digits that can stand as '0' in a text without changing its width.
        std::array<bool, 10> digitsLikeZero;
        // Widths of whole texts, keyed by the text with those digits made '0': a
        // run paints thousands of distinct candidates and counts, and shaping
        // each one anew would cost more than the search.
        mutable QHash<QString, int> widths;
        int widthOf(const QString& text) const;
    };
    static StatusFont makeStatusFont(const TextFont& font);
    const StatusFont* knownStatusFont(const TextFont& font) const;

    StatusLayer* layer_ = nullptr;
    RunControl run_;
    QMap<Label, QString> pendingCaptions_;   // label captions shown once the handler is done
    const std::vector<StatusFont> statusFonts_;
    bool wasMinimized_ = false;
};
