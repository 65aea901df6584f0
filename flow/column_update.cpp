/*
 * Carries out a redraw plan in order and then refreshes the count of cards left; the state must
 * already be changed, since both plan and drawing read it.
 */
#include "flow/column_update.hpp"

#include "core/redraw_plan.hpp"
#include "display/column_redraw.hpp"
#include "flow/end_of_game.hpp"
#include "presentation/sound_cues.hpp"

namespace vorlane {
namespace {

void redrawRange(Game& game, int firstColumn, int lastColumn, int rowsToScan) {
  for (const RedrawStep& step : planRedraw(game.state, firstColumn, lastColumn, rowsToScan)) {
    switch (step.kind) {
      case RedrawStep::Kind::EraseSlot: eraseSlot(game, step.row, step.column, step.eraseStart); break;
      case RedrawStep::Kind::DrawCard:
        playCardCue(game);
        drawSlotCard(game, step.row, step.column);
        break;
      // No break: tooManyCards does not return, so the count is not redrawn either.
      case RedrawStep::Kind::TenthCard: tooManyCards(game);
    }
  }
  drawCardsLeft(game);
}

}  // namespace

void redrawColumns(Game& game) { redrawRange(game, 1, kColumnsOfCards, game.state.tallestColumn); }

void redrawPointerColumn(Game& game) {
  const int p = game.state.pointerColumn;
  // The extra row is the slot just emptied: with 4 cards cut to 3, slot 4 is blanked and card 3
  // drawn.
  redrawRange(game, p, p, game.state.columnCounts[p] + 1);
}

}  // namespace vorlane
