#include "display/column_redraw.hpp"

#include <cstdio>
#include <string>

#include "core/card.hpp"
#include "core/end_of_game.hpp"
#include "display/card_drawing.hpp"
#include "presentation/sound_cues.hpp"

namespace vorlane {
namespace {

// Slot (r, c) of the tableau has its top-left corner at screen row 2r, column 8c + 35.
int slotTopRow(int r) { return 2 * r; }
int slotLeftColumn(int c) { return 8 * c + 35; }

// Nine cards fit on the screen: slot 9 ends on row 24.
constexpr int kShownSlots = 9;

// The number right-aligned in the run of '#' of the pattern, then the rest of the pattern.
std::string formatCardsLeft(const std::string& pattern, int number) {
  const std::size_t first = pattern.find('#');
  if (first == std::string::npos) return pattern;
  std::size_t last = first;
  while (last < pattern.size() && pattern[last] == '#') ++last;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%*d", static_cast<int>(last - first), number);
  return pattern.substr(0, first) + digits + pattern.substr(last);
}

void redrawRange(Game& game, int firstColumn, int lastColumn, int rowsToScan) {
  GameState& s = game.state;
  Console& con = game.console;
  for (int c = firstColumn; c <= lastColumn; ++c) {
    for (int r = 1; r <= rowsToScan; ++r) {
      // Checked first for every slot, so nothing is ever written for a tenth card.
      if (r > kShownSlots) tooManyCards(game);
      const CardCode code = s.tableau[r][c];
      if (code == 0 && r == 1) {
        eraseSlot(game, r, c, 0);
      } else if (code == 0) {
        // Only the two rows that the card above does not reach.
        eraseSlot(game, r, c, 5);
      } else if (s.tableau[r + 1][c] > 0) {
        // Covered by the card below: it keeps the picture it already has.
      } else {
        const int rank = decodeRank(code);
        const int suit = decodeSuit(code, kDrawMargin);
        playCardCue(game);
        drawCard(game, slotTopRow(r), slotLeftColumn(c), rank, suit);
      }
    }
  }

  con.locate(17, 14);
  con.setColor(7, 1);
  con.writeText(formatCardsLeft(s.cardsLeftFormat, kDeckSize - s.dealtCount));
  if (s.dealtCount < kDeckSize) return;

  // The deck is exhausted: its picture goes.
  con.setColor(0, 1);
  for (int row = 10; row <= 16; ++row) {
    con.locate(row, 17);
    con.writeLine("       ");
  }
  con.setColor(0, 7);
}

}  // namespace

void redrawColumns(Game& game) { redrawRange(game, 1, kColumnsOfCards, game.state.tallestColumn); }

void redrawPointerColumn(Game& game) {
  const int p = game.state.pointerColumn;
  redrawRange(game, p, p, game.state.columnCounts[p] + 1);
}

void eraseSlot(Game& game, int r, int c, int eraseStart) {
  Console& con = game.console;
  con.setColor(0, 1);
  for (int row = slotTopRow(r) + eraseStart; row <= slotTopRow(r) + 6; ++row) {
    con.locate(row, slotLeftColumn(c));
    con.writeText("       ");
  }
  con.setColor(0, 7);
}

}  // namespace vorlane
