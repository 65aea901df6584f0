#include "input/player_turn.hpp"

#include <string>

#include "core/end_of_game.hpp"

namespace vorlane {

// Interim: Enter deals, Q or q quits; the pointer arrives with the board.
void playerTurn(Game& game) {
  game.state.pointerScreenColumn = 46;
  game.state.pointerColumn = 1;
  for (;;) {
    while (!game.console.pollKey().empty()) {
    }
    std::string key;
    while (key.empty()) key = game.console.pollKey();
    if (key == "Q" || key == "q") endOfGame(game);
    if (key == "\r") return;
  }
}

void drawPointer(Game&) {}
void erasePointer(Game&) {}

}  // namespace vorlane
