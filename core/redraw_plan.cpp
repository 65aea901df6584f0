#include "core/redraw_plan.hpp"

namespace vorlane {

std::vector<RedrawStep> planRedraw(const GameState& state, int firstColumn, int lastColumn, int rowsToScan) {
  std::vector<RedrawStep> steps;
  for (int c = firstColumn; c <= lastColumn; ++c) {
    for (int r = 1; r <= rowsToScan; ++r) {
      // Checked first for every slot, so nothing is ever written for a tenth card.
      if (r > kShownSlots) {
        steps.push_back({RedrawStep::Kind::TenthCard, r, c, 0});
        return steps;
      }
      const CardCode code = state.tableau[r][c];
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

}  // namespace vorlane
