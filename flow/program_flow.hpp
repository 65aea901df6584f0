// The order of everything: the three entries, the title and the questions, the set-up of a
// game and the main loop of deal, redraw and turn.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Runs the program from its start entry. It ends only by throwing ProgramEnded (the
// player declined another game); restarts are handled inside.
[[noreturn]] void runVorlane(Console& console);
// The same on a game the caller holds, so that its state can be watched.
[[noreturn]] void runVorlane(Game& game);

// One row dealt; a card asked of the exhausted deck ends the game (endOfGame), and then the
// call does not return.
void dealNextRow(Game& game);

// Abandons everything in progress and enters the flow again with a fresh state,
// restartFlag true and soundAnswer "Y" or "N".
[[noreturn]] void restartProgram(Game& game, bool soundOn);

// Steps 2 onwards of the flow from the entry the state already holds: display check,
// title values, title and questions (unless restarting), game set-up, shuffle, board
// frame and the main loop. Never returns.
[[noreturn]] void enterProgram(Game& game);

}  // namespace vorlane
