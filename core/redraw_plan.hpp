// Which slots of the columns a redraw blanks and which it draws, decided on the state alone.
// The redraw itself (flow) carries the steps out in order, sounding each drawn card.
#pragma once

#include <iosfwd>
#include <vector>

#include "core/game_state.hpp"

namespace vorlane {

// Nine cards fit on the screen: slot 9 ends on row 24.
inline constexpr int kShownSlots = 9;

struct RedrawStep {
  enum class Kind {
    EraseSlot,  // no card: blank the slot from row 2r + eraseStart down
    DrawCard,   // the column's bottom card: draw it whole
    TenthCard,  // a tenth slot was reached: the game ends here, nothing after is done
  };
  Kind kind = Kind::EraseSlot;
  int row = 0;
  int column = 0;
  int eraseStart = 0;
  friend bool operator==(const RedrawStep&, const RedrawStep&) = default;
};

// Columns firstColumn..lastColumn, slots 1..rowsToScan of each, in that order. A slot
// covered by the card below keeps the picture it has and gives no step.
std::vector<RedrawStep> planRedraw(const GameState& state, int firstColumn, int lastColumn, int rowsToScan);

// How a failed test names a step ("EraseSlot row 3 column 1 from 5"); GoogleTest finds these
// beside the type. The program itself never prints one.
void PrintTo(RedrawStep::Kind kind, std::ostream* out);
void PrintTo(const RedrawStep& step, std::ostream* out);

}  // namespace vorlane
