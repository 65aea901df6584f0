// Decoding a card code, every step in single precision.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// The margin of the removal rule's comparison and the margin of drawing. Both give every
// card its own suit; without one the king of spades (13.3999996) would read as a club.
inline constexpr float kCompareMargin = 0.2f;
inline constexpr float kDrawMargin = 0.5f;

// INT(code): the largest whole number not above the code.
int decodeRank(CardCode code);
// INT((code - rank) * 10 + margin).
int decodeSuit(CardCode code, float margin);
// Ace high, for comparing ranks only.
int comparisonRank(int rank);
// rank + fraction, as the deck builds it.
CardCode encodeCard(int rank, float suitFraction);

// The bottom card of column c: tableau[columnCounts[c]][c], 0 for an empty column.
CardCode bottomCard(const GameState& state, int column);

}  // namespace vorlane
