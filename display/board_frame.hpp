// The fixed parts of the board: the blue screen, the version line, the reminder box and
// the deck picture.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Ends with 0 on 1 active and the text cursor hidden.
void drawBoardFrame(Game& game);

}  // namespace vorlane
