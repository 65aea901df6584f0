// The deck of a game: built in a fixed order, shuffled by draw-and-replace, dealt by rows.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Seeds the generator from the seconds of the time of day, builds the 52 cards into
// buildDeck and draws them at random into dealOrder.
void shuffleDeck(Game& game);

// One card to the bottom of each column, then tallestColumn. Returns false, at once, when a
// card is asked of the exhausted deck: the game is over.
[[nodiscard]] bool dealRow(GameState& state);

}  // namespace vorlane
