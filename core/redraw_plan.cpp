/*
 * Turns the tableau into an ordered list of blank and draw steps, without touching the screen.
 * Each column is scanned downwards before the next one. Reaching row 10 cuts the list short.
 */
#include "core/redraw_plan.hpp"

#include <ostream>

namespace vorlane {

std::vector<RedrawStep> planRedraw(const GameState& state, int firstColumn, int lastColumn, int rowsToScan) {
  std::vector<RedrawStep> steps;
  for (int c = firstColumn; c <= lastColumn; ++c) {
    for (int r = 1; r <= rowsToScan; ++r) {
      // Checked first for every slot, so nothing is ever written for a tenth card.
      if (r > kShownSlots) {
        steps.push_back({RedrawStep::Kind::TenthCard, r, c, 0});
        // Steps already gathered stay in the list, ahead of the one that ends the game.
        return steps;
      }
      const CardCode code = state.tableau[r][c];
      // Row 1 has no card above, so all of it goes. Slot 3 spans screen rows 6 to 12 and a card in
      // slot 2 reaches row 10, leaving 11 and 12: start 5.
      if (code == 0 && r == 1) {
        steps.push_back({RedrawStep::Kind::EraseSlot, r, c, 0});
      } else if (code == 0) {
        // Only the two rows that the card above does not reach.
        steps.push_back({RedrawStep::Kind::EraseSlot, r, c, 5});
      } else if (!(state.tableau[r + 1][c] > 0)) {
        steps.push_back({RedrawStep::Kind::DrawCard, r, c, 0});
      }
    }
  }
  return steps;
}

void PrintTo(RedrawStep::Kind kind, std::ostream* out) {
  switch (kind) {
    case RedrawStep::Kind::EraseSlot: *out << "EraseSlot"; return;
    case RedrawStep::Kind::DrawCard: *out << "DrawCard"; return;
    case RedrawStep::Kind::TenthCard: *out << "TenthCard"; return;
  }
  *out << "RedrawStep::Kind(" << static_cast<int>(kind) << ")";
}

void PrintTo(const RedrawStep& step, std::ostream* out) {
  PrintTo(step.kind, out);
  *out << " row " << step.row << " column " << step.column;
  if (step.kind == RedrawStep::Kind::EraseSlot) *out << " from " << step.eraseStart;
}

}  // namespace vorlane
