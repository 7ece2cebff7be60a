/*
 * Builds equations from a word list and keeps those with exactly the wanted number of solutions.
 * The constructor turns each word into letter weights and a value range; Worker::Run then takes
 * one first word and, by the kind of puzzle, picks the others through Choose, RunLong or FillCell.
 * A successful Add is matched by a Remove in reverse order, which keeps the letters in use, their
 * weights and their leading counts in step. Candidates are pruned by range, then solved by the
 * folded-sum counter or, from their text, by the general solver, and Keep passes the survivors to
 * the sink.
 */
#include "PuzzleGenerator.h"

#include <algorithm>
#include <unordered_map>

#include "GeneralParser.h"
#include "GeneralSolver.h"

namespace {

// Values are kept in 128 bits, saturated here: a word this large is never
// folded by the fast counter, and two saturated ranges are taken to meet.
constexpr __int128 kCap = __int128{1} << 100;
// A word whose value can reach this is solved by the general solver, which
// works in exact arithmetic.
constexpr __int128 kMostNarrow = __int128{1} << 62;

// Difficulty levels: the first ends below kFirstLevelTop digits tried, and
// each next one at kLevelGrowth times the last.
constexpr std::uint64_t kFirstLevelTop = 30;
constexpr std::uint64_t kLevelGrowth = 3;
constexpr int kLevels = 5;

__int128 Saturated(__int128 value) { return std::min(value, kCap); }

// Expects factors that are not negative. Dividing the cap first finds an overflow without forming
// the product, and 0 is taken out before it could divide.
__int128 Times(__int128 a, __int128 b) {
    if (a == 0 || b == 0) return 0;
    if (a > kCap / b) return kCap;
    return Saturated(a * b);
}

}  // namespace

// The tops are 30, 90, 270 and 810: a difficulty of 29 gives level 1, 30 gives 2, and 810 or more
// gives 5.
int PuzzleGenerator::Level(std::uint64_t difficulty) {
    std::uint64_t top = kFirstLevelTop;
    for (int level = 1; level < kLevels; ++level, top *= kLevelGrowth)
        if (difficulty < top) return level;
    return kLevels;
}

PuzzleGenerator::PuzzleGenerator(const std::vector<std::u32string>& words, const GeneratorOptions& options)
    : text_(words), options_(options) {
    std::unordered_map<char32_t, int> number;
    const __int128 base = options.base;
    for (const std::u32string& text : words) {
        Word word;
        std::vector<std::pair<int, std::int64_t>>& letters = word.letters;
        std::vector<__int128> powers(text.size());
        __int128 power = 1;
        // From the units up: for a four-letter word in base 10 the powers are 1000, 100, 10 and 1,
        // and power ends at 10000, one past the largest value.
        for (std::size_t at = text.size(); at-- > 0;) {
            powers[at] = power;
            power = Times(power, base);
        }
        // Base 10 words turn wide at 19 letters, as 10^18 is below 2^62 and 10^19 above. Their
        // weights are stored as 0, so code that folds weights must test wide before it relies on
        // the result.
        word.wide = power >= kMostNarrow;
        // Letters in order of their first place in the word, for the order of a puzzle's letters.
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto [entry, added] = number.emplace(text[at], static_cast<int>(alphabet_.size()));
            if (added) alphabet_ += text[at];
            // A named copy: clang 14, which builds the fuzzers, cannot capture a structured binding.
            const int letterNumber = entry->second;
            const auto known = std::find_if(letters.begin(), letters.end(),
                                            [&](const auto& letter) { return letter.first == letterNumber; });
            const std::int64_t weight = word.wide ? 0 : static_cast<std::int64_t>(powers[at]);
            if (known == letters.end()) {
                letters.emplace_back(entry->second, weight);
            } else {
                // A repeated letter gathers its places: ABA in base 10 gives A 101 and B 10.
                known->second += weight;
            }
        }
        letters.shrink_to_fit();
        // As in the general mode, a one-letter word is a word too: never 0
        // unless leading zeros are allowed.
        const bool mayBeZero = options.leadingZeros;
        if (!mayBeZero) word.leading = number.at(text.front());
        // Four letters in base 10 range from 1000 to 9999, or from 0 with leading zeros. A capped
        // high stands for whatever lies beyond it.
        word.high = power >= kCap ? kCap : power - 1;
        word.low = mayBeZero ? 0 : Saturated(power / base);
        words_.push_back(std::move(word));
    }
    // Suffix bounds with one entry past the end, so looking up i + 1 for the last word is valid
    // and gives the neutral kCap or 0.
    lowestFrom_.assign(words_.size() + 1, kCap);
    highestFrom_.assign(words_.size() + 1, 0);
    for (std::size_t i = words_.size(); i-- > 0;) {
        lowestFrom_[i] = std::min(lowestFrom_[i + 1], words_[i].low);
        highestFrom_[i] = std::max(highestFrom_[i + 1], words_[i].high);
    }
    highest_ = highestFrom_[0];
    for (std::size_t i = 0; i < options.values.size() && i < words.size(); ++i) named_.emplace(options.values[i], i);
}

// A cross has one size, and a long multiplication takes its terms from the multiplier's length.
// For the rest it probes one more word at a time: dropping a word from a combination that fits
// leaves one that fits, so the first size with none ends the search. When cancelled it returns the
// largest size confirmed so far.
int PuzzleGenerator::MostTerms(const std::atomic<bool>* cancel) const {
    if (options_.kind == GeneratorOptions::Kind::Cross) return options_.gridRows;
    if (options_.kind == GeneratorOptions::Kind::LongMultiply) {
        std::size_t longest = 0;
        for (const std::u32string& word : text_) longest = std::max(longest, word.size());
        return static_cast<int>(longest);
    }
    Worker worker(*this);
    worker.CancelWith(cancel);
    const auto cancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };
    int terms = 0;
    for (int next = 1; next + 1 <= static_cast<int>(words_.size()) && !cancelled(); ++next) {
        bool any = false;
        for (std::size_t first = 0; first < words_.size() && !any && !cancelled(); ++first)
            any = worker.AnyFits(next, first);
        if (!any) break;
        terms = next;
    }
    return terms;
}

// A slot of -1 marks a letter not in use. Letters in use get dense slots in the order they arrive,
// and letterOf_, weight_ and leading_ are all indexed by slot.
PuzzleGenerator::Worker::Worker(const PuzzleGenerator& generator)
    : generator_(generator), base_(generator.options_.base) {
    slotOf_.assign(generator.alphabet_.size(), -1);
    inCombination_.assign(generator.words_.size(), 0);
}

// Adds a word's weights times sign and gives new letters their slots. In base 10, SEND and MORE
// with sign 1 and MONEY with sign -1 fold to E 100 + 1 - 10 = 91 and M 1000 - 10000 = -9000, over
// eight letters. False means more letters than digits; nothing has changed then, so there must be
// no matching Remove.
bool PuzzleGenerator::Worker::Add(std::size_t index, int sign) {
    const Word& word = generator_.words_[index];
    int fresh = 0;
    for (const auto& letter : word.letters) fresh += slotOf_[static_cast<std::size_t>(letter.first)] < 0;
    if (static_cast<int>(letterOf_.size()) + fresh > base_) return false;
    for (const auto& [letter, weight] : word.letters) {
        int& slot = slotOf_[static_cast<std::size_t>(letter)];
        if (slot < 0) {
            slot = static_cast<int>(letterOf_.size());
            letterOf_.push_back(letter);
            weight_.push_back(0);
            leading_.push_back(0);
        }
        weight_[static_cast<std::size_t>(slot)] += sign * weight;
    }
    // Counts words rather than setting a flag, since two words may start with the same letter and
    // one can be removed while the other stays.
    if (word.leading >= 0) ++leading_[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(word.leading)])];
    marks_.push_back(static_cast<int>(letterOf_.size()) - fresh);
    ++inCombination_[index];
    return true;
}

// Undoes the latest Add and needs the same word and sign: marks_ is a stack, and the slots from
// the popped mark on are the ones this word brought in. Out of order, it would free letters
// another word still uses.
void PuzzleGenerator::Worker::Remove(std::size_t index, int sign) {
    const Word& word = generator_.words_[index];
    for (const auto& [letter, weight] : word.letters)
        weight_[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(letter)])] -= sign * weight;
    if (word.leading >= 0) --leading_[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(word.leading)])];
    const auto keep = static_cast<std::size_t>(marks_.back());
    marks_.pop_back();
    for (std::size_t slot = keep; slot < letterOf_.size(); ++slot)
        slotOf_[static_cast<std::size_t>(letterOf_[slot])] = -1;
    letterOf_.resize(keep);
    weight_.resize(keep);
    leading_.resize(keep);
    --inCombination_[index];
}

// Runs Choose with probing_ set, so it stops at the first full combination that keeps within the
// base's digits, without closing or solving it; value ranges play no part. The one word beyond
// terms stands for the right side.
bool PuzzleGenerator::Worker::AnyFits(int terms, std::size_t first) {
    probing_ = true;
    found_ = false;
    counts_.stopped = false;
    wanted_ = terms + 1;
    terms_ = terms;
    if (Add(first, 1)) {
        chosen_.assign(1, first);
        Choose(1);
        chosen_.clear();
        Remove(first, 1);
    }
    probing_ = false;
    return found_;
}

// Covers the combinations that start from `first`: the lowest index chosen, the corner of a grid
// or the multiplicand. Calling it for every index covers the whole list. For terms below 1 or an
// index past the list the counts stay empty.
PuzzleGenerator::Counts PuzzleGenerator::Worker::Run(int terms, std::size_t first, const PuzzleSink& sink) {
    const GeneratorOptions& options = generator_.options_;
    terms_ = terms;
    // A sum with one word on the right closes a combination of the left
    // words with each word that may stand on the right; the others split a
    // combination of all the words into the two sides.
    wanted_ = options.kind == GeneratorOptions::Kind::Add && options.rightFree ? terms + 1 : terms;
    sink_ = &sink;
    counts_ = {};
    if (terms < 1 || first >= generator_.words_.size()) return counts_;
    if (options.kind == GeneratorOptions::Kind::Cross) {
        grid_.assign(static_cast<std::size_t>(options.gridRows * options.gridColumns), 0);
        if (Add(first, 1)) {
            grid_[0] = first;
            FillCell(1);
            Remove(first, 1);
        }
        sink_ = nullptr;
        return counts_;
    }
    if (options.kind == GeneratorOptions::Kind::LongMultiply) {
        RunLong(first);
        sink_ = nullptr;
        return counts_;
    }
    const Word& word = generator_.words_[first];
    if (Add(first, 1)) {
        chosen_.assign(1, first);
        low_ = word.low;
        high_ = word.high;
        value_ = options.values.empty() ? 0 : options.values[first];
        Choose(1);
        chosen_.clear();
        Remove(first, 1);
    }
    sink_ = nullptr;
    return counts_;
}

void PuzzleGenerator::Worker::Choose(int chosen) {
    if (chosen == wanted_) {
        if (probing_) {
            found_ = true;
        } else {
            Close();
        }
        return;
    }
    const GeneratorOptions& options = generator_.options_;
    const bool sum = options.kind == GeneratorOptions::Kind::Add;
    const bool bounded = !probing_ && !options.rightFree;
    const std::size_t count = generator_.words_.size();
    const auto remaining = static_cast<std::size_t>(wanted_ - chosen);
    // Doubly-true sums may repeat a word (TEN + TEN + FORTY = SIXTY).
    const bool repeat = !options.values.empty();
    // Starting from the last chosen word keeps a combination in list order, so none comes twice.
    // The bound leaves room for the rest: with 10 words and 3 still to pick, i ends at 7. With
    // repeats the same word may be taken again, so no room is needed.
    for (std::size_t i = chosen_.back() + (repeat ? 0 : 1); i + (repeat ? 1 : remaining) <= count; ++i) {
        if (counts_.stopped || found_) return;
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            counts_.stopped = true;
            // The callers up the recursion still remove their own words, so the tables end
            // balanced.
            return;
        }
        const Word& word = generator_.words_[i];
        const __int128 low = sum ? low_ + word.low : Times(low_, word.low);
        const __int128 high = sum ? high_ + word.high : Times(high_, word.high);
        if (bounded) {
            // The left side's least value only grows with the words still to
            // come: past the largest word, no right side can match it.
            const __int128 least =
                sum ? low + static_cast<__int128>(remaining - 1) * generator_.lowestFrom_[i + 1]
                    : (remaining == 1 || generator_.lowestFrom_[i + 1] > 0 ? low : 0);
            // Goes on rather than ending the loop, as the list is not sorted by size here and a
            // later word may be smaller. A product's bound is 0 while a later factor may still be
            // 0.
            if (least > generator_.highest_) continue;
        }
        if (!Add(i, 1)) continue;
        // Saved rather than worked back, since a product cut off at kCap cannot be divided back.
        const __int128 savedLow = low_, savedHigh = high_, savedValue = value_;
        low_ = low;
        high_ = high;
        if (repeat) value_ = sum ? value_ + options.values[i] : Times(value_, options.values[i]);
        chosen_.push_back(i);
        Choose(chosen + 1);
        chosen_.pop_back();
        low_ = savedLow;
        high_ = savedHigh;
        value_ = savedValue;
        Remove(i, 1);
    }
}

void PuzzleGenerator::Worker::Close() {
    const GeneratorOptions& options = generator_.options_;
    if (options.kind == GeneratorOptions::Kind::Multiply) {
        CloseWithOneRight(true);
    } else if (options.rightFree) {
        CloseFree();
    } else {
        CloseWithOneRight(false);
    }
}

// One list word on the right: a sum's, or with `product` a product's.
void PuzzleGenerator::Worker::CloseWithOneRight(bool product) {
    std::size_t right = 0, end = generator_.words_.size();
    if (!generator_.options_.values.empty()) {
        // Doubly-true: the one word that names the left side's number, if any.
        const auto named = generator_.named_.find(static_cast<std::int64_t>(value_));
        // For TEN + TEN + FORTY, value_ is 60, and only the word listed for 60 is tried.
        if (value_ >= kCap || named == generator_.named_.end()) return;
        right = named->second;
        end = right + 1;
    }
    for (; right < end && !counts_.stopped; ++right) {
        if (inCombination_[right]) continue;
        const Word& word = generator_.words_[right];
        // Without leading zeros, three four-letter words in base 10 add up to 3000 to 29997, so a
        // total of three or six letters is passed over before any search.
        if (word.low > high_ || word.high < low_) continue;
        // Sign -1 folds a sum to left minus right equal to 0. For a product the weights mean
        // nothing and only the letters count.
        if (!Add(right, -1)) continue;
        // Each letter has its own digit, so as many letters as the base has digits means that
        // every digit is used.
        if (!generator_.options_.everyDigit || static_cast<int>(letterOf_.size()) == base_) {
            ++counts_.candidates;
            right_.assign(1, right);
            if (product) {
                SolveGeneral(chosen_, right_, U'*');
            } else {
                Solve(chosen_, right_, U'+');
            }
        }
        Remove(right, -1);
    }
}

void PuzzleGenerator::Worker::CloseFree() {
    if (generator_.options_.everyDigit && static_cast<int>(letterOf_.size()) != base_) return;
    // The first word stays on the left, so no equation comes also mirrored.
    const std::size_t words = chosen_.size();
    const std::uint32_t all = (std::uint32_t{1} << words) - 1;
    // Bit j puts word j on the left. Odd masks below `all` keep the first word there and leave at
    // least one on the right: four words give 1, 3 and so on to 13, seven splits. The shift needs
    // fewer than 32 words.
    for (std::uint32_t split = 1; split < all && !counts_.stopped; split += 2) {
        __int128 leftLow = 0, leftHigh = 0, rightLow = 0, rightHigh = 0;
        left_.clear();
        right_.clear();
        for (std::size_t j = 0; j < words; ++j) {
            const Word& word = generator_.words_[chosen_[j]];
            if (split >> j & 1) {
                leftLow += word.low;
                leftHigh += word.high;
                left_.push_back(chosen_[j]);
            } else {
                rightLow += word.low;
                rightHigh += word.high;
                right_.push_back(chosen_[j]);
            }
        }
        if (leftLow > rightHigh || rightLow > leftHigh) continue;
        ++counts_.candidates;
        // The combination was added all on the left: the right side's words count twice over.
        for (const std::size_t word : right_) {
            for (const auto& [letter, weight] : generator_.words_[word].letters)
                weight_[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(letter)])] -= 2 * weight;
        }
        Solve(left_, right_, U'+');
        // Puts the weights back for the next split and for the Remove calls still to come.
        for (const std::size_t word : right_) {
            for (const auto& [letter, weight] : generator_.words_[word].letters)
                weight_[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(letter)])] += 2 * weight;
        }
    }
}

void PuzzleGenerator::Worker::Solve(const std::vector<std::size_t>& left, const std::vector<std::size_t>& right,
                                    char32_t op) {
    const GeneratorOptions& options = generator_.options_;
    const bool wide = std::any_of(left.begin(), left.end(), [&](std::size_t w) { return generator_.words_[w].wide; }) ||
                      std::any_of(right.begin(), right.end(), [&](std::size_t w) { return generator_.words_[w].wide; });
    if (wide || !FoldedSumCounter::Fits(weight_, base_)) {
        SolveGeneral(left, right, op);
        return;
    }
    const std::size_t letters = letterOf_.size();
    narrow_.resize(letters);
    lowest_.resize(letters);
    digits_.resize(letters);
    for (std::size_t slot = 0; slot < letters; ++slot) {
        narrow_[slot] = static_cast<std::int64_t>(weight_[slot]);
        lowest_[slot] = leading_[slot] > 0 ? 1 : 0;
    }
    // Asking for one solution more than wanted shows a surplus: for puzzles with one solution the
    // limit is 2, and a count of 2 rejects the candidate.
    const FoldedSumCounter::Outcome outcome = counter_.Count(narrow_, lowest_, base_, options.solutions + 1, digits_);
    if (outcome.count != options.solutions || !outcome.complete) return;
    GeneratedPuzzle puzzle;
    puzzle.text = Text(left, right, op);
    // Slots follow the order of Add, which can differ from the order in the text after a split, so
    // letters and digits are gathered again from the words, left side first.
    for (const std::vector<std::size_t>* side : {&left, &right}) {
        for (const std::size_t w : *side) {
            for (const auto& letter : generator_.words_[w].letters) {
                const char32_t c = generator_.alphabet_[static_cast<std::size_t>(letter.first)];
                if (puzzle.letters.find(c) != std::u32string::npos) continue;
                puzzle.letters += c;
                puzzle.digits.push_back(digits_[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(letter.first)])]);
            }
        }
    }
    puzzle.difficulty = outcome.nodes;
    puzzle.level = Level(outcome.nodes);
    Keep(left, right, std::move(puzzle));
}

// Works from the text alone, without weight_, so it also serves products and wide words.
// Difficulty and level keep their defaults.
void PuzzleGenerator::Worker::SolveGeneral(const std::vector<std::size_t>& left,
                                           const std::vector<std::size_t>& right, char32_t op) {
    const GeneratorOptions& options = generator_.options_;
    GeneratedPuzzle puzzle;
    puzzle.text = Text(left, right, op);
    if (!SolvedExactly(puzzle, options.base)) return;
    Keep(left, right, std::move(puzzle));
}

// Parses puzzle.text and counts its solutions, taking digits from the first one found and letters
// in the matching order. False means that the text did not parse or the count was not the wanted
// one; digits may already be set by then, so callers drop the puzzle.
bool PuzzleGenerator::Worker::SolvedExactly(GeneratedPuzzle& puzzle, int base) const {
    const GeneratorOptions& options = generator_.options_;
    GeneralOptions rules;
    rules.base = base;
    rules.leadingZeros = options.leadingZeros;
    const GeneralParser::Outcome parsed = GeneralParser::Parse(puzzle.text, rules);
    if (!parsed.puzzle) return false;
    GeneralSolver solver(*parsed.puzzle);
    const GeneralSolver::Outcome outcome =
        solver.Solve({options.solutions + 1}, [&](std::span<const std::uint8_t> digits) {
            if (puzzle.digits.empty()) puzzle.digits.assign(digits.begin(), digits.end());
            return true;
        });
    if (outcome.count != options.solutions || !outcome.complete) return false;
    puzzle.letters = parsed.puzzle->Letters();
    return true;
}

// The puzzle is counted before the sink sees it, so the one on which the sink returns false is
// included.
void PuzzleGenerator::Worker::Keep(const std::vector<std::size_t>& left, const std::vector<std::size_t>& right,
                                   GeneratedPuzzle puzzle) {
    puzzle.terms = terms_;
    puzzle.left = left;
    puzzle.right = right;
    ++counts_.puzzles;
    if (!(*sink_)(puzzle)) counts_.stopped = true;
}

std::u32string PuzzleGenerator::Worker::Text(const std::vector<std::size_t>& left,
                                             const std::vector<std::size_t>& right, char32_t op) const {
    std::u32string text;
    for (std::size_t j = 0; j < left.size(); ++j) {
        if (j > 0) (text += U' ', text += op) += U' ';
        text += generator_.text_[left[j]];
    }
    text += U" = ";
    for (std::size_t j = 0; j < right.size(); ++j) {
        if (j > 0) (text += U' ', text += op) += U' ';
        text += generator_.text_[right[j]];
    }
    return text;
}

// Tries as multiplier the words of terms_ letters, the multiplicand itself included. A digit that
// repeats in the multiplier has the same partial product each time, so partial_ holds one word per
// distinct letter, in the order of digitLetters_.
void PuzzleGenerator::Worker::RunLong(std::size_t multiplicand) {
    const std::size_t count = generator_.words_.size();
    if (!Add(multiplicand, 1)) return;
    for (std::size_t multiplier = 0; multiplier < count && !counts_.stopped; ++multiplier) {
        const std::u32string& digits = generator_.text_[multiplier];
        if (static_cast<int>(digits.size()) != terms_) continue;
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            counts_.stopped = true;
            // Leaves by break, not return, so that the multiplicand is still removed below.
            break;
        }
        if (!Add(multiplier, 1)) continue;
        digitLetters_.clear();
        for (const char32_t c : digits)
            if (digitLetters_.find(c) == std::u32string::npos) digitLetters_ += c;
        partial_.assign(digitLetters_.size(), 0);
        ChoosePartial(multiplicand, multiplier, 0);
        Remove(multiplier, 1);
    }
    Remove(multiplicand, 1);
}

// Each distinct digit of the multiplier gets a list word as its partial
// product: a word whose range meets the multiplicand's times 1 to base - 1.
void PuzzleGenerator::Worker::ChoosePartial(std::size_t multiplicand, std::size_t multiplier, std::size_t at) {
    if (at == digitLetters_.size()) {
        CloseLong(multiplicand, multiplier);
        return;
    }
    const Word& factor = generator_.words_[multiplicand];
    // With a multiplicand of 100 to 999 in base 10, high is 999 * 9 = 8991, so partial products of
    // three and four letters pass.
    const __int128 low = factor.low, high = Times(factor.high, base_ - 1);
    const std::size_t count = generator_.words_.size();
    for (std::size_t word = 0; word < count && !counts_.stopped; ++word) {
        const Word& partial = generator_.words_[word];
        if (partial.low > high || partial.high < low) continue;
        if (!Add(word, 1)) continue;
        partial_[at] = word;
        ChoosePartial(multiplicand, multiplier, at + 1);
        Remove(word, 1);
    }
}

// Picks the product word. Its Add only claims letters and leading digits, as LinearHolds folds
// weights of its own. In base 10, three letters times two range from 1000 to 98901, so products of
// four or five letters pass.
void PuzzleGenerator::Worker::CloseLong(std::size_t multiplicand, std::size_t multiplier) {
    const Word& a = generator_.words_[multiplicand];
    const Word& b = generator_.words_[multiplier];
    const __int128 low = Times(a.low, b.low), high = Times(a.high, b.high);
    const std::size_t count = generator_.words_.size();
    for (std::size_t product = 0; product < count && !counts_.stopped; ++product) {
        const Word& c = generator_.words_[product];
        if (c.low > high || c.high < low) continue;
        if (!Add(product, 1)) continue;
        if (!generator_.options_.everyDigit || static_cast<int>(letterOf_.size()) == base_) {
            ++counts_.candidates;
            // The sum of the shifted partial products alone is a folded sum:
            // most candidates fail it, and it costs far less than the system.
            if (LinearHolds(multiplier, product)) {
                GeneratedPuzzle puzzle;
                puzzle.text = LongText(multiplicand, multiplier, product);
                if (SolvedExactly(puzzle, base_)) {
                    left_.assign({multiplicand, multiplier});
                    right_.assign(1, product);
                    Keep(left_, right_, std::move(puzzle));
                }
            }
        }
        Remove(product, 1);
    }
}

// Folds the partial products, each shifted to its place, minus the product. With multiplier CDC in
// base 10 the partial product of C counts 1 + 100 = 101 times and that of D 10 times. True may
// also mean undecided, since SolvedExactly has the last word; false rules the candidate out.
bool PuzzleGenerator::Worker::LinearHolds(std::size_t multiplier, std::size_t product) {
    const std::u32string& digits = generator_.text_[multiplier];
    std::vector<__int128> weight(letterOf_.size(), 0);
    __int128 shift = 1;
    bool wide = generator_.words_[product].wide;
    for (std::size_t j = digits.size(); j-- > 0; shift = Times(shift, base_)) {
        const std::size_t word = partial_[digitLetters_.find(digits[j])];
        wide = wide || generator_.words_[word].wide;
        for (const auto& [letter, w] : generator_.words_[word].letters)
            weight[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(letter)])] += shift * w;
    }
    for (const auto& [letter, w] : generator_.words_[product].letters)
        weight[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(letter)])] -= w;
    if (wide || shift >= kCap || !FoldedSumCounter::Fits(weight, base_)) return true;  // the system decides
    narrow_.resize(weight.size());
    lowest_.resize(weight.size());
    for (std::size_t slot = 0; slot < weight.size(); ++slot) {
        narrow_[slot] = static_cast<std::int64_t>(weight[slot]);
        lowest_[slot] = leading_[slot] > 0 ? 1 : 0;
    }
    return counter_.Count(narrow_, lowest_, base_, 1).count > 0;
}

// Writes the long multiplication as one system. For ABC times DE equal to FGHI, with JKL for E and
// MNOP for D, it gives ABC * DE = FGHI && JKL * '1' + MNOP * '10' = FGHI && ABC * D = MNOP && ABC
// * E = JKL. A digit that repeats in the multiplier has its last equation written again.
std::u32string PuzzleGenerator::Worker::LongText(std::size_t multiplicand, std::size_t multiplier,
                                                 std::size_t product) const {
    const std::vector<std::u32string>& text = generator_.text_;
    const std::u32string& digits = text[multiplier];
    std::u32string out = text[multiplicand] + U" * " + digits + U" = " + text[product] + U" && ";
    // The partial products from the units up, each times its power of the base.
    std::u32string power = U"1";
    for (std::size_t j = digits.size(); j-- > 0; power += U'0') {
        if (j + 1 < digits.size()) out += U" + ";
        out += text[partial_[digitLetters_.find(digits[j])]] + U" * '" + power + U"'";
    }
    out += U" = " + text[product];
    for (const char32_t digit : digits)
        out += U" && " + text[multiplicand] + U" * " + digit + U" = " + text[partial_[digitLetters_.find(digit)]];
    return out;
}

// The grid is filled row by row; a row is checked as soon as it is full, and
// a column as soon as its last cell is placed: first by the words' ranges,
// then by counting its sum alone, which most partial grids fail.
void PuzzleGenerator::Worker::FillCell(std::size_t cell) {
    const GeneratorOptions& options = generator_.options_;
    const auto columns = static_cast<std::size_t>(options.gridColumns);
    const auto rows = static_cast<std::size_t>(options.gridRows);
    if (cell == grid_.size()) {
        CloseGrid();
        return;
    }
    const std::size_t row = cell / columns, column = cell % columns;
    const std::size_t count = generator_.words_.size();
    for (std::size_t word = 0; word < count && !counts_.stopped; ++word) {
        if (inCombination_[word]) continue;
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            counts_.stopped = true;
            return;
        }
        // Grids that differ by the order of the addend columns or rows, or
        // (square) by a transpose, are one puzzle: the one kept has its first
        // row's and first column's addends in list order, and a lower word to
        // the right of the corner than below it.
        if (row == 0 && column > 0 && column + 1 < columns && word < grid_[column - 1]) continue;
        if (column == 0 && row > 0 && row + 1 < rows && word < grid_[(row - 1) * columns]) continue;
        // In a 3 by 3 grid this compares cell 3, below the corner, with cell 1, its mirror image
        // under a transpose.
        if (rows == columns && cell == columns && word < grid_[1]) continue;
        if (!Add(word, 1)) continue;
        grid_[cell] = word;
        const bool rowDone = column + 1 == columns;
        const bool columnDone = row + 1 == rows;
        // A row's cells lie 1 apart and a column's `columns` apart; the last cell of the grid ends
        // both lines and must pass both.
        if ((!rowDone || LineCanHold(row * columns, 1, columns)) &&
            (!columnDone || LineCanHold(column, columns, rows)))
            FillCell(cell + 1);
        Remove(word, 1);
    }
}

// Whether the line of `count` cells from `first`, `step` apart, can read
// w1 + ... = wk: its ranges meet, and its sum alone has a solution.
bool PuzzleGenerator::Worker::LineCanHold(std::size_t first, std::size_t step, std::size_t count) {
    __int128 low = 0, high = 0;
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const Word& word = generator_.words_[grid_[first + k * step]];
        low += word.low;
        high += word.high;
    }
    const Word& total = generator_.words_[grid_[first + (count - 1) * step]];
    if (total.low > high || total.high < low) return false;
    std::vector<__int128>& weight = lineWeight_;
    // Covers all letters placed so far, with weight 0 for those outside this line, so its slots
    // match leading_.
    weight.assign(letterOf_.size(), 0);
    bool wide = false;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = grid_[first + k * step];
        wide = wide || generator_.words_[index].wide;
        // The last cell is the total and counts negative: a line of A, B and C folds to A + B - C.
        for (const auto& [letter, w] : generator_.words_[index].letters)
            weight[static_cast<std::size_t>(slotOf_[static_cast<std::size_t>(letter)])] += k + 1 < count ? w : -w;
    }
    if (wide || !FoldedSumCounter::Fits(weight, base_)) return true;  // the system decides
    narrow_.resize(weight.size());
    lowest_.resize(weight.size());
    for (std::size_t slot = 0; slot < weight.size(); ++slot) {
        narrow_[slot] = static_cast<std::int64_t>(weight[slot]);
        lowest_[slot] = leading_[slot] > 0 ? 1 : 0;
    }
    return counter_.Count(narrow_, lowest_, base_, 1).count > 0;
}

// Solves all rows and columns as one system, six equations for a 3 by 3 grid, because lines that
// hold one by one may still need different digits for a shared letter.
void PuzzleGenerator::Worker::CloseGrid() {
    const GeneratorOptions& options = generator_.options_;
    if (options.everyDigit && static_cast<int>(letterOf_.size()) != base_) return;
    ++counts_.candidates;
    const auto columns = static_cast<std::size_t>(options.gridColumns);
    const auto rows = static_cast<std::size_t>(options.gridRows);
    const std::vector<std::u32string>& text = generator_.text_;
    GeneratedPuzzle puzzle;
    const auto line = [&](std::size_t first, std::size_t step, std::size_t count) {
        if (!puzzle.text.empty()) puzzle.text += U" && ";
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0) puzzle.text += k + 1 < count ? U" + " : U" = ";
            puzzle.text += text[grid_[first + k * step]];
        }
    };
    for (std::size_t row = 0; row < rows; ++row) line(row * columns, 1, columns);
    for (std::size_t column = 0; column < columns; ++column) line(column, columns, rows);
    if (!SolvedExactly(puzzle, base_)) return;
    // The sink gets the whole grid, row by row, as the left side, with the right side empty.
    left_ = grid_;
    right_.clear();
    Keep(left_, right_, std::move(puzzle));
}
