/*
 * Packs a card's rank and suit into one float and unpacks them again.
 */
#include "core/card.hpp"

#include <cmath>

namespace vorlane {

int decodeRank(CardCode code) { return static_cast<int>(std::floor(code)); }

int decodeSuit(CardCode code, float margin) {
  const float rank = std::floor(code);
  const float tenths = (code - rank) * 10.0f;
  // About 3.999996 tenths plus 0.2 floors to 4, not 3.
  return static_cast<int>(std::floor(tenths + margin));
}

int comparisonRank(int rank) { return rank == 1 ? 14 : rank; }

CardCode encodeCard(int rank, float suitFraction) { return static_cast<float>(rank) + suitFraction; }

// An empty column reads row 0, which is never written and stays 0.
CardCode bottomCard(const GameState& state, int column) { return state.tableau[state.columnCounts[column]][column]; }

}  // namespace vorlane
