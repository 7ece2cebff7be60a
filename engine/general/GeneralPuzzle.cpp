#include "GeneralPuzzle.h"

#include <algorithm>
#include <utility>

GeneralPuzzle::GeneralPuzzle(GeneralOptions options, std::u32string letters, std::vector<GeneralNode> nodes,
                             std::vector<Equation> equations)
    : options_(options),
      letters_(std::move(letters)),
      nodes_(std::move(nodes)),
      equations_(std::move(equations)) {
    // The parse grew them by doubling: a huge system is held for its whole
    // search, so without the room left over.
    nodes_.shrink_to_fit();
    equations_.shrink_to_fit();
}

bool GeneralPuzzle::IsSum() const {
    // A Constant node gives false just as Multiply does, so A + '10' = B fails; an empty node list
    // gives true.
    return std::all_of(nodes_.begin(), nodes_.end(), [](const GeneralNode& node) {
        return node.kind == GeneralNode::Kind::Word || node.kind == GeneralNode::Kind::Add ||
               node.kind == GeneralNode::Kind::Subtract;
    });
}
