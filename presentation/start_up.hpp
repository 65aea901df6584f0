// The two start-up questions and the four instruction pages.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Light grey on black, as DOS leaves the screen: the questions and the instructions, and the
// screen the game leaves behind.
inline constexpr int kPlainTextColour = 7;
inline constexpr int kPlainBackground = 0;

// The sound question (asked again until Y, y, N or n) and the instructions question.
void startUpPrompts(Game& game);
// The four pages, each ended by a key; leaves the screen cleared.
void showInstructions(Game& game);
// A blank row, "PRESS ANY KEY TO CONTINUE" from column 25, a key, a cleared screen.
void pageBreak(Game& game);

}  // namespace vorlane
