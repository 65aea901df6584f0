#include "flow/column_update.hpp"

#include <gtest/gtest.h>

#include "core/deck.hpp"
#include "display/board_colours.hpp"
#include "display/board_frame.hpp"
#include "flow/program_flow.hpp"
#include "platform/keys.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::cardCode;
using testing::columnShowsItsCards;
using testing::GameFixture;
using testing::layOutColumns;
using testing::rowBytes;
using testing::showsBlankBlue;
using testing::showsCard;
using testing::toneLog;

// A board with its frame drawn and sound on.
struct Board : GameFixture {
  Board() {
    game.state.soundAnswer = "Y";
    drawBoardFrame(game);
  }
};

TEST(ColumnUpdate, FirstDealShowsFourCardsWithFourCuesAndFortyEightLeft) {
  Board b;
  GameState& s = b.game.state;
  const int ranks[4] = {10, 13, 1, 8};
  const int suits[4] = {1, 4, 3, 2};
  for (int i = 0; i < 4; ++i) s.dealOrder[i + 1] = cardCode(ranks[i], suits[i]);
  dealNextRow(b.game);

  // Each cue comes before its card: at the k-th cue, columns before k are drawn, k is not.
  int cues = 0;
  b.console.onSound = [&](VirtualConsole& con, const SoundEvent& event) {
    if (event.hz != 44) return;
    ++cues;
    for (int c = 1; c <= 4; ++c) {
      const bool drawn = con.cell(2, 8 * c + 35).ch == 0xDA;
      EXPECT_EQ(drawn, c < cues) << "cue " << cues << " column " << c;
    }
  };
  redrawColumns(b.game);

  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(showsCard(b.console, 2, 8 * c + 35, ranks[c - 1], suits[c - 1]));
  EXPECT_EQ(toneLog(b.console), (std::vector<int>{44, 48, 44, 48, 44, 48, 44, 48}));
  EXPECT_EQ(rowBytes(b.console, 17, 14, 13), "48 cards left");
  for (int column = 14; column <= 26; ++column) {
    EXPECT_EQ(b.console.cell(17, column).fg, kBoardTextColour);
    EXPECT_EQ(b.console.cell(17, column).bg, kTableColour);
  }
  // Nothing between the columns, nothing below the cards.
  for (const int column : {50, 58, 66}) EXPECT_TRUE(showsBlankBlue(b.console, 1, column, 25, 1));
  EXPECT_TRUE(showsBlankBlue(b.console, 9, 43, 17, 31));
  EXPECT_EQ(b.console.video().foreground(), kBoardTextColour);
  EXPECT_EQ(b.console.video().background(), kTableColour);
}

TEST(ColumnUpdate, DeckPictureGoesAfterTheThirteenthRow) {
  Board b;
  layOutColumns(b.game, {{cardCode(2, 1)}, {cardCode(3, 2)}, {}, {cardCode(5, 4), cardCode(7, 4)}}, 48);
  EXPECT_EQ(b.console.cell(10, 17).ch, 0xDA);
  EXPECT_EQ(b.console.video().foreground(), kBoardTextColour);
  EXPECT_EQ(b.console.video().background(), kTableColour);

  b.game.state.dealtCount = 52;
  redrawColumns(b.game);
  for (int row = 10; row <= 16; ++row) {
    for (int column = 17; column <= 23; ++column) {
      EXPECT_EQ(b.console.cell(row, column), (Cell{' ', kCardInkColour, kTableColour})) << row << ", " << column << "\n"
                                                                                        << b.console.dump();
    }
  }
  EXPECT_EQ(rowBytes(b.console, 17, 14, 13), " 0 cards left");
  // The frame around it is untouched.
  EXPECT_EQ(rowBytes(b.console, 1, 5, 21), "VORLANE - VER881121QR");
  EXPECT_EQ(b.console.cell(8, 37).ch, 0xD9);
  EXPECT_EQ(b.console.video().foreground(), kCardInkColour);
  EXPECT_EQ(b.console.video().background(), kCardFaceColour);
  EXPECT_EQ(b.console.video().scrollCount(), 0);

  // A later removal redraws the blank deck again, with nothing to see.
  b.game.state.pointerColumn = 4;
  b.game.state.tableau[2][4] = 0;
  b.game.state.columnCounts[4] = 1;
  redrawPointerColumn(b.game);
  EXPECT_TRUE(showsBlankBlue(b.console, 10, 17, 7, 7));
  EXPECT_TRUE(columnShowsItsCards(b.console, b.game.state, 4));
}

TEST(ColumnUpdate, RemovalFromAColumnOfThree) {
  Board b;
  layOutColumns(b.game, {{cardCode(9, 1)}, {cardCode(13, 3), cardCode(10, 1), cardCode(4, 2)}, {}, {}}, 12);
  GameState& s = b.game.state;
  // Scribble over the cards-left line to see that it is written again.
  b.console.locate(17, 14);
  b.console.writeText("XXXXXXXXXXXXX");
  b.console.clearSounds();

  s.pointerColumn = 2;
  s.tableau[3][2] = 0;
  s.columnCounts[2] = 2;
  redrawPointerColumn(b.game);

  EXPECT_EQ(testing::blockText(b.console, 2, 51, 2, 7), (std::vector<std::string>{"┌─────┐", "│K♣   │"}));
  EXPECT_TRUE(showsCard(b.console, 4, 51, 10, 1));
  EXPECT_TRUE(showsBlankBlue(b.console, 11, 51, 2, 7));
  EXPECT_TRUE(columnShowsItsCards(b.console, s, 2));
  EXPECT_EQ(toneLog(b.console), (std::vector<int>{44, 48}));
  EXPECT_EQ(rowBytes(b.console, 17, 14, 13), "40 cards left");
  EXPECT_TRUE(showsCard(b.console, 2, 43, 9, 1));
}

TEST(ColumnUpdate, RemovingTheOnlyCardBlanksTheWholeTopSlotWithoutACue) {
  Board b;
  layOutColumns(b.game, {{cardCode(9, 1)}, {cardCode(5, 3)}, {cardCode(6, 2)}, {cardCode(7, 4)}});
  b.console.clearSounds();
  GameState& s = b.game.state;
  s.pointerColumn = 3;
  s.tableau[1][3] = 0;
  s.columnCounts[3] = 0;
  redrawPointerColumn(b.game);
  EXPECT_TRUE(showsBlankBlue(b.console, 2, 59, 7, 7));
  EXPECT_TRUE(toneLog(b.console).empty());
  EXPECT_TRUE(showsCard(b.console, 2, 51, 5, 3));
  EXPECT_TRUE(showsCard(b.console, 2, 67, 7, 4));
}

TEST(ColumnUpdate, ShorterColumnsAreBlankedDownToTheTallest) {
  Board b;
  // A column that lost its cards to removals: its old picture is blanked by the next deal.
  layOutColumns(b.game, {{cardCode(2, 1), cardCode(3, 1), cardCode(4, 1)}, {cardCode(5, 2)}, {}, {}}, 16);
  GameState& s = b.game.state;
  s.pointerColumn = 1;
  for (int n = 3; n >= 2; --n) {
    s.tableau[n][1] = 0;
    s.columnCounts[1] = n - 1;
    redrawPointerColumn(b.game);
  }
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(columnShowsItsCards(b.console, s, c)) << "column " << c;
}

// A board whose column `tall` holds nine cards and the others three, then a row dealt
// that gives it its tenth card. The play-again answer "N" ends the program.
struct TenthCard : Board {
  explicit TenthCard(int tall) {
    std::vector<std::vector<CardCode>> columns(4);
    int next = 0;
    for (int c = 1; c <= 4; ++c) {
      const int count = c == tall ? 9 : 3;
      for (int i = 0; i < count; ++i, ++next) columns[c - 1].push_back(cardCode(next % 13 + 1, next % 4 + 1));
    }
    layOutColumns(game, columns, 36);
    for (int c = 1; c <= 4; ++c) game.state.dealOrder[37 + c - 1] = cardCode(c, 1);
    before = console.video();
    console.clearSounds();
    console.type("N");
    dealNextRow(game);
  }
  // The screen is looked at where the play-again question waits for its answer.
  void redrawExpectingTheEnd() {
    console.onPoll = [this](VirtualConsole& con) { promptScreen.video() = con.video(); };
    EXPECT_THROW(redrawColumns(game), ProgramEnded);
  }
  VideoMemory before;
  VirtualConsole promptScreen;
};

TEST(ColumnUpdate, TenthCardInColumnOneEndsTheGameBeforeAnythingIsDrawn) {
  TenthCard t(1);
  EXPECT_EQ(t.game.state.tallestColumn, 10);
  t.redrawExpectingTheEnd();
  EXPECT_TRUE(toneLog(t.console).empty());
  EXPECT_EQ(rowBytes(t.promptScreen, 19, 8, 28), "TOO MANY CARDS... GAME OVER!");
  // Every column and the cards-left line as they were before the deal.
  for (int row = 1; row <= 18; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(t.promptScreen.cell(row, column), t.before.cell(row, column)) << row << ", " << column;
    }
  }
  for (int row = 20; row <= 24; ++row) {
    for (int column = 43; column <= 73; ++column)
      EXPECT_EQ(t.promptScreen.cell(row, column), t.before.cell(row, column));
  }
  EXPECT_EQ(rowBytes(t.promptScreen, 17, 14, 13), "16 cards left");
}

TEST(ColumnUpdate, TenthCardInColumnThreeRedrawsColumnOneOnly) {
  TenthCard t(3);
  t.redrawExpectingTheEnd();
  GameState& s = t.game.state;
  // Column 1 got its fourth card, drawn with its cue; columns 2 to 4 do not show theirs.
  EXPECT_EQ(toneLog(t.console), (std::vector<int>{44, 48}));
  EXPECT_TRUE(columnShowsItsCards(t.promptScreen, s, 1));
  EXPECT_TRUE(showsCard(t.promptScreen, 8, 43, 1, 1));
  EXPECT_TRUE(showsBlankBlue(t.promptScreen, 13, 51, 12, 7)) << "column 2's fourth card must not show";
  for (int row = 1; row <= 24; ++row) {
    for (int column = 51; column <= 73; ++column) {
      EXPECT_EQ(t.promptScreen.cell(row, column), t.before.cell(row, column)) << row << ", " << column;
    }
  }
  EXPECT_EQ(rowBytes(t.promptScreen, 17, 14, 13), "16 cards left");
  EXPECT_EQ(rowBytes(t.promptScreen, 19, 8, 28), "TOO MANY CARDS... GAME OVER!");
}

}  // namespace
}  // namespace vorlane
