// Drawing the columns' slots and the count of cards left under the deck picture.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Blanks slot (r, c) from row 2r + eraseStart to 2r + 6 in kCardInkColour on kTableColour.
void eraseSlot(const Game& game, int r, int c, int eraseStart);
// The card of slot (r, c) drawn whole at its place.
void drawSlotCard(const Game& game, int r, int c);
// "nn cards left" under the deck picture; the picture goes once the deck is exhausted.
void drawCardsLeft(const Game& game);

}  // namespace vorlane
