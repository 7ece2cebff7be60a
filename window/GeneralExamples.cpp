/*
 * Holds the fixed list of puzzles offered in the examples menu. GeneralExamples() builds the list
 * on its first call and returns the same one from then on; the window makes a menu entry of each
 * item and finds it again by its position. The titles are only marked for translation here, so the
 * caller has to pass them through tr() before showing them.
 */
#include "GeneralExamples.h"

namespace {

// The ten-letter sum of 199 terms from Exercism's alphametics cases (MIT
// licence, see tests/data/exercism/LICENSE).
constexpr const char* kTerms199 =
    "THIS + A + FIRE + THEREFORE + FOR + ALL + HISTORIES + I + TELL + A + TALE + THAT + FALSIFIES + "
    "ITS + TITLE + TIS + A + LIE + THE + TALE + OF + THE + LAST + FIRE + HORSES + LATE + AFTER + "
    "THE + FIRST + FATHERS + FORESEE + THE + HORRORS + THE + LAST + FREE + TROLL + TERRIFIES + THE + "
    "HORSES + OF + FIRE + THE + TROLL + RESTS + AT + THE + HOLE + OF + LOSSES + IT + IS + THERE + "
    "THAT + SHE + STORES + ROLES + OF + LEATHERS + AFTER + SHE + SATISFIES + HER + HATE + OFF + "
    "THOSE + FEARS + A + TASTE + RISES + AS + SHE + HEARS + THE + LEAST + FAR + HORSE + THOSE + "
    "FAST + HORSES + THAT + FIRST + HEAR + THE + TROLL + FLEE + OFF + TO + THE + FOREST + THE + "
    "HORSES + THAT + ALERTS + RAISE + THE + STARES + OF + THE + OTHERS + AS + THE + TROLL + "
    "ASSAILS + AT + THE + TOTAL + SHIFT + HER + TEETH + TEAR + HOOF + OFF + TORSO + AS + THE + "
    "LAST + HORSE + FORFEITS + ITS + LIFE + THE + FIRST + FATHERS + HEAR + OF + THE + HORRORS + "
    "THEIR + FEARS + THAT + THE + FIRES + FOR + THEIR + FEASTS + ARREST + AS + THE + FIRST + "
    "FATHERS + RESETTLE + THE + LAST + OF + THE + FIRE + HORSES + THE + LAST + TROLL + HARASSES + "
    "THE + FOREST + HEART + FREE + AT + LAST + OF + THE + LAST + TROLL + ALL + OFFER + THEIR + "
    "FIRE + HEAT + TO + THE + ASSISTERS + FAR + OFF + THE + TROLL + FASTS + ITS + LIFE + SHORTER + "
    "AS + STARS + RISE + THE + HORSES + REST + SAFE + AFTER + ALL + SHARE + HOT + FISH + AS + "
    "THEIR + AFFILIATES + TAILOR + A + ROOFS + FOR + THEIR + SAFE == FORTRESSES";

}  // namespace

const std::vector<GeneralExample>& GeneralExamples() {
    // A local static is built once, even when threads race to the first call. The entries point at
    // string literals, so nothing has to be freed. The first puzzle is solved by 9567 + 1085 =
    // 10652, and the last by A = 1, B = 2, C = 4, D = 8.
    static const std::vector<GeneralExample> examples = {
        {QT_TRANSLATE_NOOP("GeneralWindow", "Сумма трёх слов"), "SEND + MORE = MONEY", 10, false},
        {QT_TRANSLATE_NOOP("GeneralWindow", "Сумма 199 слагаемых"), kTerms199, 10, false},
        {QT_TRANSLATE_NOOP("GeneralWindow", "Сумма по основанию 16"), "CAFE + BABE = FACED", 16, false},
        {QT_TRANSLATE_NOOP("GeneralWindow", "Произведение"), "SEE * SO = EMPTY", 10, false},
        {QT_TRANSLATE_NOOP("GeneralWindow", "Система равенств"), "A + A = B; B + B = C; C + C = D", 10, false},
    };
    return examples;
}
