/*
 * Checks two drawing steps used when columns change: the line that counts the undealt cards and
 * the blanking of a slot, whole or from a given row down. Both run on a board whose frame is
 * already drawn.
 */
#include "display/column_redraw.hpp"

#include <gtest/gtest.h>

#include <string>

#include "display/board_colours.hpp"
#include "display/board_frame.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::cardCode;
using testing::GameFixture;
using testing::rowBytes;
using testing::showsBlankBlue;

TEST(ColumnRedraw, CardsLeftLineIsRightAligned) {
  struct Case {
    int dealt;
    std::string line;
  };
  const Case cases[] = {
      {4, "48 cards left"}, {40, "12 cards left"}, {44, " 8 cards left"}, {48, " 4 cards left"}, {52, " 0 cards left"}};
  for (const Case& c : cases) {
    GameFixture f;
    drawBoardFrame(f.game);
    f.game.state.dealtCount = c.dealt;
    drawCardsLeft(f.game);
    // The count is 52 less the cards dealt, padded to two places: 44 dealt gives " 8". The 13
    // characters fill columns 14 to 26, with a blank on either side.
    EXPECT_EQ(rowBytes(f.console, 17, 13, 15), " " + c.line + " ") << "dealt " << c.dealt;
    EXPECT_EQ(f.console.cell(17, 14).fg, kBoardTextColour);
    EXPECT_EQ(f.console.cell(17, 14).bg, kTableColour);
  }
}

TEST(ColumnRedraw, EraseSlotBlanksFromItsStartRowInInkOnTheTable) {
  GameFixture f;
  drawBoardFrame(f.game);
  GameState& s = f.game.state;
  s.tableau[1][4] = cardCode(3, 3);
  s.tableau[2][4] = cardCode(12, 2);
  s.columnCounts[4] = 2;
  drawSlotCard(f.game, 1, 4);
  drawSlotCard(f.game, 2, 4);
  // Slot 2 starts at row 4, so an offset of 5 blanks rows 9 and 10 and leaves row 8 of the card
  // standing.
  eraseSlot(f.game, 2, 4, 5);
  EXPECT_TRUE(showsBlankBlue(f.console, 9, 67, 2, 7));
  EXPECT_EQ(f.console.cell(8, 67).ch, 0xB3) << f.console.dump();
  EXPECT_EQ(f.console.cell(9, 67).fg, kCardInkColour);
  eraseSlot(f.game, 1, 4, 0);
  EXPECT_TRUE(showsBlankBlue(f.console, 2, 67, 7, 7));
  EXPECT_EQ(f.console.cell(9, 67).ch, ' ');
  EXPECT_EQ(f.console.video().foreground(), kCardInkColour);
  // The blanks are on the table colour, yet the card face is the background left active.
  EXPECT_EQ(f.console.video().background(), kCardFaceColour);
}

}  // namespace
}  // namespace vorlane
