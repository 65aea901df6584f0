// The end of a game: judged, or cut short by a tenth card; then the play-again question.
// None of these returns.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Yellow: the verdict and "TOO MANY CARDS..." (on black); light cyan on black: the question.
inline constexpr int kVerdictColour = 14;
inline constexpr int kPlayAgainColour = 11;
inline constexpr int kEndBackground = 0;

// Won when the top card of every column is an ace; then askPlayAgain.
[[noreturn]] void endOfGame(Game& game);
// "TOO MANY CARDS... GAME OVER!", then askPlayAgain.
[[noreturn]] void tooManyCards(Game& game);
// "Y" or "y" restarts the program with the sound choice kept; any other key leaves it.
[[noreturn]] void askPlayAgain(Game& game);

}  // namespace vorlane
