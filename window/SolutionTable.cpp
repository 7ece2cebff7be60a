/*
 * Holds the solutions as raw digits, one byte per letter, in blocks of kBlockRows rows, and shows
 * them as a Qt table model. Reset fixes the letters, base and column order, and must come before
 * Append, which adds whole rows. Cell texts are made only when a view asks: a letter's cell
 * straight from its digit, the last column by formatting the row through text_ and cutting off the
 * letters' part.
 */
#include "SolutionTable.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "GeneralOutput.h"

namespace {

constexpr std::string_view kDigitNames = "0123456789abcdefghijklmnopqrstuvwxyz";

QString FromU32(std::u32string_view s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

SolutionTable::SolutionTable(QObject* parent) : QAbstractTableModel(parent) {}

SolutionTable::~SolutionTable() = default;

void SolutionTable::Reset(std::u32string_view puzzle, std::u32string_view letters, int base) {
    beginResetModel();
    puzzle_ = puzzle;
    letters_ = letters;
    base_ = base;
    columnLetter_.resize(letters_.size());
    std::iota(columnLetter_.begin(), columnLetter_.end(), 0);
    // Columns go by code point while the digits keep the puzzle's letter order: for letters "BA"
    // columnLetter_ becomes {1, 0}, so column 0 shows the second digit.
    std::sort(columnLetter_.begin(), columnLetter_.end(),
              [this](int a, int b) { return letters_[static_cast<std::size_t>(a)] < letters_[static_cast<std::size_t>(b)]; });
    blocks_.clear();
    rows_ = 0;
    textOptions_ = GeneralConsoleOptions{};
    textOptions_.base = base;
    text_ = std::make_unique<GeneralOutput>(textOptions_, puzzle_, letters_, 0);
    // A text line is "A=1 B=2  equation": each letter, '=', its digit and a
    // space, then one more space.
    equationAt_ = 1;
    // Counted in UTF-8 bytes because Equation cuts a std::string: for A and B it is 1 + 4 + 4 = 9,
    // and a Cyrillic letter adds 5 instead of 4.
    for (const char32_t letter : letters_) equationAt_ += FromU32(std::u32string_view(&letter, 1)).toUtf8().size() + 3;
    endResetModel();
}

void SolutionTable::Append(std::span<const std::uint8_t> digits) {
    const std::size_t width = std::max<std::size_t>(letters_.size(), 1);
    const std::uint64_t added = letters_.empty() ? 0 : digits.size() / width;
    if (added == 0) return;
    // A view counts rows in an int; rows past that stay stored, not shown.
    const auto shownBefore = static_cast<int>(std::min<std::uint64_t>(rows_, std::numeric_limits<int>::max()));
    const auto shownAfter = static_cast<int>(std::min<std::uint64_t>(rows_ + added, std::numeric_limits<int>::max()));
    // Qt takes the last row inclusively, hence the - 1. Once the int limit is reached no rows are
    // announced, though they are still stored.
    if (shownAfter > shownBefore) beginInsertRows(QModelIndex(), shownBefore, shownAfter - 1);
    // Each pass fills at most the rest of the last block. If blocks held 100 rows, 25 rows added
    // to 90 would go in as 10 and then 15 in a new block.
    for (std::uint64_t row = 0; row < added;) {
        // Reserving the full block up front means that appending never moves the digits already in
        // it.
        if (rows_ % kBlockRows == 0) blocks_.emplace_back().reserve(kBlockRows * width);
        const std::uint64_t rows = std::min(added - row, kBlockRows - rows_ % kBlockRows);
        const auto* from = digits.data() + row * width;
        blocks_.back().insert(blocks_.back().end(), from, from + rows * width);
        rows_ += rows;
        row += rows;
    }
    if (shownAfter > shownBefore) endInsertRows();
}

// The row must be below rows_, as nothing checks it. The span points into the block itself, so it
// must not be used after Reset.
std::span<const std::uint8_t> SolutionTable::Digits(std::uint64_t row) const {
    const std::vector<std::uint8_t>& block = blocks_[static_cast<std::size_t>(row / kBlockRows)];
    return {block.data() + (row % kBlockRows) * letters_.size(), letters_.size()};
}

// Counts capacity, so the unfilled part of the last block is included.
std::size_t SolutionTable::StoredBytes() const {
    std::size_t bytes = blocks_.capacity() * sizeof blocks_[0];
    for (const std::vector<std::uint8_t>& block : blocks_) bytes += block.capacity();
    return bytes;
}

std::string SolutionTable::TextLine(std::uint64_t row) const {
    std::string line;
    text_->Solution(line, Digits(row));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

QString SolutionTable::Line(std::uint64_t row) const { return QString::fromStdString(TextLine(row)); }

std::string SolutionTable::Equation(std::uint64_t row) const {
    std::string line = TextLine(row);
    // The min keeps a line shorter than the prefix from being cut past its end; it becomes empty.
    line.erase(0, std::min(equationAt_, line.size()));
    return line;
}

int SolutionTable::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(std::min<std::uint64_t>(rows_, std::numeric_limits<int>::max()));
}

int SolutionTable::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || letters_.empty()) return 0;
    return static_cast<int>(letters_.size()) + 1;
}

QVariant SolutionTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    const auto row = static_cast<std::uint64_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    // The columns past the letters' own, here just the one that columnCount adds, fall through to
    // the equation.
    if (column < columnLetter_.size()) {
        const std::uint8_t digit = Digits(row)[static_cast<std::size_t>(columnLetter_[column])];
        return QString(QChar(kDigitNames[digit]));
    }
    return QString::fromStdString(Equation(row));
}

QVariant SolutionTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const auto column = static_cast<std::size_t>(section);
    if (column < columnLetter_.size()) {
        const char32_t letter = letters_[static_cast<std::size_t>(columnLetter_[column])];
        return FromU32(std::u32string_view(&letter, 1));
    }
    return tr("Равенство");
}
