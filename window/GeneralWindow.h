#pragma once

// The window for general puzzles, «Общая задача»: one line in the console's
// grammar (any number of terms, bases 2 to 36, products, powers, systems),
// its settings, a search off the GUI thread that stops and continues where it
// stood, and a table of the solutions, the console's in the console's order.
//
// Open it with GeneralWindow::Open(); GeneralWindow::AddShortcut() gives a
// window Ctrl+G to open it.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "SolutionWriter.h"

class SearchThread;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class SolutionTable;

class GeneralWindow : public QWidget {
    Q_OBJECT

public:
    enum class State { Idle, Running, Stopped, Finished };

    explicit GeneralWindow(QWidget* parent = nullptr);
    ~GeneralWindow() override;

    // Shows the one general window, made on first use and deleted when closed,
    // and raises it; a non-empty `puzzle` goes into its line.
    static GeneralWindow* Open(const QString& puzzle = QString());
    // Ctrl+G anywhere in `window` opens the general window; nothing shows it.
    static void AddShortcut(QWidget* window);

    void setPuzzle(const QString& puzzle);
    State state() const { return state_; }
    const SolutionTable& solutions() const { return *model_; }

    // The run controls' commands, as the buttons and keys give them.
    void start();
    void stop();
    void resume();

    // Writes the solutions so far to `path`; false, with the reason shown,
    // when the file cannot be written.
    bool saveTo(const QString& path, SolutionWriter::Format format);
    // The selected rows as the console's text lines, one a line.
    QString selectedText() const;

signals:
    // The state changed, or a poll brought new solutions.
    void stateChanged(GeneralWindow::State state);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void nameControls();
    void setState(State state);
    void poll();
    void showRefusal(const QString& message, int column);
    void clearRefusal();
    void clearResults();
    void showCount();
    void copySelection();
    void saveWithDialog();
    void fillExample(int index);
    double secondsSearched() const;

    QLineEdit* puzzleEdit_ = nullptr;
    QPushButton* examplesButton_ = nullptr;
    QMenu* examplesMenu_ = nullptr;
    QLabel* refusal_ = nullptr;
    QLabel* baseLabel_ = nullptr;
    QSpinBox* base_ = nullptr;
    QCheckBox* leadingZeros_ = nullptr;
    QCheckBox* digitsAsLetters_ = nullptr;
    QLabel* mostLabel_ = nullptr;
    QSpinBox* most_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* more_ = nullptr;
    QPushButton* save_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* count_ = nullptr;
    QTableView* table_ = nullptr;
    SolutionTable* model_ = nullptr;
    QTimer* poll_ = nullptr;

    std::unique_ptr<SearchThread> search_;
    std::vector<std::uint8_t> taken_;  // digits taken from the search, from takenAt_ not yet in the table
    std::size_t takenAt_ = 0;
    State state_ = State::Idle;
    bool complete_ = false;             // the last search ended by itself
    QElapsedTimer running_;             // since the search last started or resumed
    double secondsBefore_ = 0;          // searched before the last stop
};
