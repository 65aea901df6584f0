// Bringing the columns on the screen up to date with the tableau, and the count of cards
// left under the deck picture.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// All four columns, scanning tallestColumn rows; after every dealt row. A tenth card in a
// column enters tooManyCards and the call does not return.
void redrawColumns(Game& game);
// The column under the pointer alone, scanning its count plus one; after a removal.
void redrawPointerColumn(Game& game);

}  // namespace vorlane
