// The fixed parts of the board: the blue screen, the version line, the reminder box and
// the deck picture.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Ends with kCardInkColour on kTableColour active and the text cursor hidden.
void drawBoardFrame(const Game& game);

}  // namespace vorlane
