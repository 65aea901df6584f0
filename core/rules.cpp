#include "core/rules.hpp"

#include <ostream>

#include "core/card.hpp"

namespace vorlane {

bool mayRemove(const GameState& state, int column) {
  const CardCode selected = bottomCard(state, column);
  const int selectedRank = comparisonRank(decodeRank(selected));
  const int selectedSuit = decodeSuit(selected, kCompareMargin);
  // The column itself is scanned too but never qualifies: its rank is equal, not greater.
  // An empty column reads as suit 0, which no card has.
  for (int k = 1; k <= kColumnsOfCards; ++k) {
    const CardCode other = bottomCard(state, k);
    if (decodeSuit(other, kCompareMargin) == selectedSuit && comparisonRank(decodeRank(other)) > selectedRank) {
      return true;
    }
  }
  return false;
}

MoveDecision decideMoveUp(const GameState& state, int column) {
  const int n = state.columnCounts[column];
  if (n == 0) return {};
  // A single card is already at the top of its column.
  if (n == 1) return {MoveDecision::Kind::Illegal, 0};
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    if (state.tableau[1][c] == 0) return {MoveDecision::Kind::ToColumn, c};
  }
  return {MoveDecision::Kind::Illegal, 0};
}

void removeBottomCard(GameState& state, int column) {
  state.tableau[state.columnCounts[column]][column] = 0;
  state.columnCounts[column] -= 1;
}

void moveBottomCardUp(GameState& state, int column, int target) {
  const int n = state.columnCounts[column];
  state.tableau[1][target] = state.tableau[n][column];
  state.tableau[n][column] = 0;
  state.columnCounts[column] = n - 1;
  state.columnCounts[target] += 1;
}

void PrintTo(MoveDecision::Kind kind, std::ostream* out) {
  switch (kind) {
    case MoveDecision::Kind::Nothing: *out << "Nothing"; return;
    case MoveDecision::Kind::Illegal: *out << "Illegal"; return;
    case MoveDecision::Kind::ToColumn: *out << "ToColumn"; return;
  }
  *out << "MoveDecision::Kind(" << static_cast<int>(kind) << ")";
}

void PrintTo(const MoveDecision& decision, std::ostream* out) {
  PrintTo(decision.kind, out);
  if (decision.kind == MoveDecision::Kind::ToColumn) *out << " " << decision.target;
}

}  // namespace vorlane
