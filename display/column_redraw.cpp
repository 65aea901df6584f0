#include "display/column_redraw.hpp"

#include "core/end_of_game.hpp"

namespace vorlane {

// Interim: only the tenth-card check; the real redraw arrives with the board.
void redrawColumns(Game& game) {
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    if (game.state.columnCounts[c] > 9) tooManyCards(game);
  }
}

void redrawPointerColumn(Game&) {}

void eraseSlot(Game&, int, int, int) {}

}  // namespace vorlane
