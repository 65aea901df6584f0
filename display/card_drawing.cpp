#include "display/card_drawing.hpp"

namespace vorlane {

// Interim: a blank card face. The real picture arrives with the board.
void drawCard(Game& game, int topRow, int leftColumn, int /*rank*/, int /*suit*/) {
  game.console.setColor(0, 7);
  for (int row = topRow; row < topRow + 7; ++row) {
    game.console.locate(row, leftColumn);
    game.console.writeText("       ");
  }
}

}  // namespace vorlane
