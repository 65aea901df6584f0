/*
 * Paints single slots and the count of undealt cards straight from the state. Card codes are
 * decoded just before drawing. The colours left active differ from one function to the next, so a
 * caller must set its own before writing.
 */
#include "display/column_redraw.hpp"

#include <cstdio>
#include <string>

#include "core/card.hpp"
#include "display/board_colours.hpp"
#include "display/board_layout.hpp"
#include "display/card_drawing.hpp"

namespace vorlane {
namespace {

// The number right-aligned in the run of '#' of the pattern, then the rest of the pattern.
std::string formatCardsLeft(const std::string& pattern, int number) {
  const std::size_t first = pattern.find('#');
  if (first == std::string::npos) return pattern;
  std::size_t last = first;
  while (last < pattern.size() && pattern[last] == '#') ++last;
  // The width is a minimum: 7 in a run of two becomes " 7", while 123 would keep all three digits
  // and push the rest right.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%*d", static_cast<int>(last - first), number);
  return pattern.substr(0, first) + digits + pattern.substr(last);
}

}  // namespace

void drawSlotCard(const Game& game, int r, int c) {
  const CardCode code = game.state.tableau[r][c];
  drawCard(game, slotTopRow(r), slotLeftColumn(c), decodeRank(code), decodeSuit(code, kDrawMargin));
}

void drawCardsLeft(const Game& game) {
  const GameState& s = game.state;
  Console& con = game.console;
  con.locate(17, 14);
  con.setColor(kBoardTextColour, kTableColour);
  con.writeText(formatCardsLeft(s.cardsLeftFormat, kDeckSize - s.dealtCount));
  // Tested after the count is written, so an exhausted deck still shows 0.
  if (s.dealtCount < kDeckSize) return;

  // The deck is exhausted: its picture goes.
  con.setColor(kCardInkColour, kTableColour);
  for (int row = 10; row <= 16; ++row) {
    con.locate(row, 17);
    con.writeLine("       ");
  }
  con.setColor(kCardInkColour, kCardFaceColour);
}

void eraseSlot(const Game& game, int r, int c, int eraseStart) {
  Console& con = game.console;
  con.setColor(kCardInkColour, kTableColour);
  // For r = 9 and start 0 this is rows 18 to 24; a start above 6 blanks nothing.
  for (int row = slotTopRow(r) + eraseStart; row <= slotTopRow(r) + 6; ++row) {
    con.locate(row, slotLeftColumn(c));
    con.writeText("       ");
  }
  con.setColor(kCardInkColour, kCardFaceColour);
}

}  // namespace vorlane
