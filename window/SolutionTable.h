#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "GeneralConsoleOptions.h"

class GeneralOutput;

// The solutions of one general puzzle as a table: a column for each letter,
// in code-point order as the console lists them, and one for the equation
// with its digits. Only the digits are stored, one byte a letter; every text
// is made when a view asks for it, so a million rows take a few megabytes.
class SolutionTable : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SolutionTable(QObject* parent = nullptr);
    ~SolutionTable() override;

    // Empties the table for a new puzzle: its text as typed, its letters in
    // the order the solver gives their digits, and its base.
    void Reset(std::u32string_view puzzle, std::u32string_view letters, int base);
    // Appends solutions, each one digit per letter in the solver's order.
    void Append(std::span<const std::uint8_t> digits);

    std::uint64_t Count() const { return rows_; }
    std::size_t LetterCount() const { return letters_.size(); }
    // One solution's digits, in the solver's letter order.
    std::span<const std::uint8_t> Digits(std::uint64_t row) const;
    // The console's text line of a solution, without its line break.
    QString Line(std::uint64_t row) const;
    // The equation with the solution's digits put in, in UTF-8.
    std::string Equation(std::uint64_t row) const;
    // The puzzle as typed and its letters, in the solver's order.
    const std::u32string& Puzzle() const { return puzzle_; }
    const std::u32string& Letters() const { return letters_; }
    int Base() const { return base_; }
    // Bytes the rows' digits take, for the memory benchmark.
    std::size_t StoredBytes() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::string TextLine(std::uint64_t row) const;

    std::u32string puzzle_;
    std::u32string letters_;
    int base_ = 10;
    std::vector<int> columnLetter_;  // by column: the letter's index in letters_
    // The digits in blocks of kBlockRows rows: a block once full never moves,
    // so appending copies no earlier row and needs no room twice.
    static constexpr std::uint64_t kBlockRows = 65536;
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::uint64_t rows_ = 0;
    GeneralConsoleOptions textOptions_;
    std::unique_ptr<GeneralOutput> text_;  // writes a row as the console does
    std::size_t equationAt_ = 0;           // where the equation begins in a text line
};
