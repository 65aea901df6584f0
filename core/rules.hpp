// The rules of the turn as decisions on the state alone: what the player may do with the
// bottom card of a column, and what the board becomes when it is done. Nothing here draws
// or sounds.
#pragma once

#include <iosfwd>

#include "core/game_state.hpp"

namespace vorlane {

// The bottom card of `column` may be discarded when another column's bottom card of the
// same suit outranks it (aces high).
bool mayRemove(const GameState& state, int column);

// What moving the bottom card of a column up gives.
struct MoveDecision {
  enum class Kind {
    Nothing,   // the column is empty: nothing happens at all
    Illegal,   // a single card, or no empty column to take it
    ToColumn,  // the card goes to the top of `target`
  };
  Kind kind = Kind::Nothing;
  int target = 0;
};
MoveDecision decideMoveUp(const GameState& state, int column);
// How a failed test names a decision ("ToColumn 3"); GoogleTest finds these beside the type.
// The program itself never prints one.
void PrintTo(MoveDecision::Kind kind, std::ostream* out);
void PrintTo(const MoveDecision& decision, std::ostream* out);

// The board changes themselves.
void removeBottomCard(GameState& state, int column);
void moveBottomCardUp(GameState& state, int column, int target);

}  // namespace vorlane
