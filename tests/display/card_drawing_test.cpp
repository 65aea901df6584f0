/*
 * Draws cards on a console and reads the cells back to pin down their pictures, colours and
 * extent. Full pictures cover a few telling cards, a pip table covers ranks 1 to 10 in each suit,
 * and a screen filled with another pattern shows that a card writes its own 49 cells and no
 * others. The remaining tests fix the colour left active after drawing and the way a lower card
 * overlaps the one above. Positions inside a card are offsets 0 to 6 from its top left corner.
 */
#include "display/card_drawing.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "display/board_colours.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::blockColours;
using testing::blockText;
using testing::GameFixture;

// Slot r of column c starts at row 2r and column 8c + 35, so row 4, column 51 is the second slot
// of column 2.
constexpr int kTop = 4;
constexpr int kLeft = 51;
// Colours no card is drawn in, active before a card is drawn.
constexpr int kOtherInk = 5;
constexpr int kOtherPaper = 3;

// One string per card row in each list, so a mismatch names the row that differs.
struct Drawn {
  std::vector<std::string> text;
  std::vector<std::string> colours;
};

// Reads back just the 7 by 7 block at the given corner; cells written outside it go unnoticed here
// and are covered by the test that fills the screen.
Drawn draw(GameFixture& f, int rank, int suit, int top = kTop, int left = kLeft) {
  drawCard(f.game, top, left, rank, suit);
  return {blockText(f.console, top, left, 7, 7), blockColours(f.console, top, left, 7, 7)};
}

// Each pair gives a cell's foreground digit and then its background digit: 07 is ink on the card
// face, 47 is red on the same face.
const char* const kFrameOnly = "07 07 07 07 07 07 07";

// Whole pictures, text and colours: pips in the suit colour, red and black faces, the ten's
// label, the centres of the ace and the eight.
TEST(CardDrawing, PicturesOfTheCards) {
  struct Case {
    const char* name;
    int rank;
    int suit;
    std::vector<std::string> text;
    std::vector<std::string> colours;
  };
  // The black suits share the frame's ink, so labels, pips and frame all read 07 in each of the
  // seven rows.
  const std::vector<std::string> black(7, kFrameOnly);
  const Case cases[] = {
      // The ten's label is the digit one and the letter O, not a zero.
      {"ten of hearts",
       10,
       1,
       {
           "┌─────┐",
           "│1O♥  │",
           "│ ♥♥♥ │",
           "│♥♥ ♥♥│",
           "│ ♥♥♥ │",
           "│  ♥1O│",
           "└─────┘",
       },
       // Labels and pips red; the frame and the blank face in their own colour.
       {
           kFrameOnly,
           "07 47 47 47 07 07 07",
           "07 07 47 47 47 07 07",
           "07 47 47 47 47 47 07",
           "07 07 47 47 47 07 07",
           "07 07 07 47 47 47 07",
           kFrameOnly,
       }},
      {"king of spades",
       13,
       4,
       {
           "┌─────┐",
           "│K♠   │",
           "│ ╔═╗ │",
           "│ ║☺║ │",
           "│ ╚═╝ │",
           "│   ♠K│",
           "└─────┘",
       },
       black},
      {"ace of spades",
       1,
       4,
       {
           "┌─────┐",
           "│A♠   │",
           "│     │",
           "│  ♠  │",
           "│     │",
           "│   ♠A│",
           "└─────┘",
       },
       black},
      // The eight's centre blank is written in the suit colour: red on light grey.
      {"eight of diamonds",
       8,
       2,
       {
           "┌─────┐",
           "│8♦   │",
           "│ ♦♦♦ │",
           "│ ♦ ♦ │",
           "│ ♦♦♦ │",
           "│   ♦8│",
           "└─────┘",
       },
       {
           kFrameOnly,
           "07 47 47 07 07 07 07",
           "07 07 47 47 47 07 07",
           "07 07 47 47 47 07 07",
           "07 07 47 47 47 07 07",
           "07 07 07 07 47 47 07",
           kFrameOnly,
       }},
      {"queen of hearts",
       12,
       1,
       {
           "┌─────┐",
           "│Q♥   │",
           "│ ╔═╗ │",
           "│ ║☺║ │",
           "│ ╚═╝ │",
           "│   ♥Q│",
           "└─────┘",
       },
       {
           kFrameOnly,
           "07 47 47 07 07 07 07",
           "07 07 47 47 47 07 07",
           "07 07 47 47 47 07 07",
           "07 07 47 47 47 07 07",
           "07 07 07 07 47 47 07",
           kFrameOnly,
       }},
  };
  for (const Case& c : cases) {
    GameFixture f;
    const Drawn card = draw(f, c.rank, c.suit);
    EXPECT_EQ(card.text, c.text) << c.name << "\n" << f.console.dump();
    EXPECT_EQ(card.colours, c.colours) << c.name << "\n" << f.console.dump();
  }
}

TEST(CardDrawing, JackQueenAndKingDifferOnlyInTheirLetter) {
  for (int suit = 1; suit <= 4; ++suit) {
    // The three cards are drawn over one another at the same place, so each block has to be read
    // before the next card replaces it.
    GameFixture f;
    const Drawn jack = draw(f, 11, suit);
    const Drawn queen = draw(f, 12, suit);
    const Drawn king = draw(f, 13, suit);
    EXPECT_EQ(jack.colours, king.colours);
    EXPECT_EQ(queen.colours, king.colours);
    for (std::size_t row = 0; row < 7; ++row) {
      // Rows 1 and 5 hold the rank letters, the one place where the three pictures may differ.
      if (row == 1 || row == 5) continue;
      EXPECT_EQ(jack.text[row], king.text[row]) << "suit " << suit << " row " << row;
      EXPECT_EQ(queen.text[row], king.text[row]) << "suit " << suit << " row " << row;
    }
    // The king was drawn last, so its letter must have replaced the queen's in both corners.
    EXPECT_EQ(f.console.cell(kTop + 1, kLeft + 1).ch, 'K');
    EXPECT_EQ(f.console.cell(kTop + 5, kLeft + 5).ch, 'K');
  }
}

// The glyph cells of the face (rows 2..4 of the card, every face column), by rank.
TEST(CardDrawing, PipPatternOfEveryRank) {
  struct Case {
    int rank;
    // Pairs of (row, column) offsets in the card. The single pip of the ace at {3, 3} is the exact
    // centre of the 7 by 7 picture.
    std::set<std::pair<int, int>> pips;
  };
  const Case cases[] = {
      {1, {{3, 3}}},
      {2, {{2, 3}, {4, 3}}},
      {3, {{2, 3}, {3, 3}, {4, 3}}},
      {4, {{2, 2}, {2, 4}, {4, 2}, {4, 4}}},
      {5, {{2, 2}, {2, 4}, {3, 3}, {4, 2}, {4, 4}}},
      {6, {{2, 2}, {2, 4}, {3, 2}, {3, 4}, {4, 2}, {4, 4}}},
      {7, {{2, 2}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 4}}},
      {8, {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}},
      {9, {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}},
      {10, {{2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 4}, {3, 5}, {4, 2}, {4, 3}, {4, 4}}},
  };
  for (int suit = 1; suit <= 4; ++suit) {
    for (const Case& c : cases) {
      const int rank = c.rank;
      GameFixture f;
      drawCard(f.game, kTop, kLeft, rank, suit);
      std::set<std::pair<int, int>> shown;
      // Rows 1 and 5 are left out because their labels also contain the suit glyph and would be
      // counted as pips.
      for (int row = 2; row <= 4; ++row) {
        for (int column = 1; column <= 5; ++column) {
          const Cell& cell = f.console.cell(kTop + row, kLeft + column);
          // The suit glyphs are character codes 3 to 6 in suit order, so suit 1, hearts, is code 3
          // and suit 4, spades, is code 6.
          if (cell.ch == suit + 2) {
            shown.insert({row, column});
            EXPECT_EQ(cell.fg, suit < 3 ? kRedSuitColour : kCardInkColour) << "rank " << rank << " suit " << suit;
            EXPECT_EQ(cell.bg, kCardFaceColour);
          } else {
            // A cell without a pip must hold a space, so a stray character fails even when the set
            // of pips is right.
            EXPECT_EQ(cell.ch, ' ') << "rank " << rank << " suit " << suit << " (" << row << ", " << column << ")";
          }
        }
      }
      EXPECT_EQ(shown, c.pips) << "rank " << rank << " suit " << suit << "\n" << f.console.dump();
    }
  }
}

// Drawn over anything, a card replaces all 49 of its cells and touches nothing else.
TEST(CardDrawing, EveryCardWritesExactlyItsFortyNineCells) {
  for (int rank = 1; rank <= 13; ++rank) {
    for (int suit = 1; suit <= 4; ++suit) {
      // The reference picture for this rank and suit, to show that what lay under the card does
      // not affect the result.
      const testing::CardPicture clean = testing::cardPicture(rank, suit);
      GameFixture f;
      f.console.setColor(kOtherInk, kOtherPaper);
      f.console.clearScreen();
      // Row 25 is not filled and keeps the spaces from clearScreen, which is why the count below
      // expects a different character there.
      for (int row = 1; row <= 24; ++row) {
        f.console.locate(row, 1);
        f.console.writeText(std::string(80, 'X'));
      }
      // This is the ninth slot of column 4, the lowest and right-most place for a card: rows 18 to
      // 24, columns 67 to 73.
      const Drawn card = draw(f, rank, suit, 18, 67);
      EXPECT_EQ(card.text, clean.text) << "rank " << rank << " suit " << suit;
      EXPECT_EQ(card.colours, clean.colours) << "rank " << rank << " suit " << suit;
      int untouched = 0;
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
          const bool inside = row >= 18 && row <= 24 && column >= 67 && column <= 73;
          const Cell& cell = f.console.cell(row, column);
          const std::uint8_t written = row == 25 ? ' ' : 'X';
          // A cell counts only if its character and both colours survived, so a blank or a
          // recolouring outside the card lowers the total.
          if (!inside && cell.fg == kOtherInk && cell.bg == kOtherPaper && cell.ch == written) ++untouched;
        }
      }
      // The screen has 80 * 25 = 2000 cells and the card takes 7 * 7 = 49, which leaves 1951 that
      // must be unchanged.
      EXPECT_EQ(untouched, 80 * 25 - 49) << "rank " << rank << " suit " << suit << "\n" << f.console.dump();
      // The lowest, right-most card reaches row 24 and column 73 and never scrolls.
      EXPECT_EQ(f.console.video().scrollCount(), 0);
    }
  }
}

TEST(CardDrawing, ActiveColourAfterwardsIsTheSuitColour) {
  for (int suit = 1; suit <= 4; ++suit) {
    // The ranks stand for the different layouts: a lone centre pip, a blank centre, a
    // two-character label and a framed face.
    for (const int rank : {1, 8, 10, 12}) {
      GameFixture f;
      f.console.setColor(kOtherInk, kOtherPaper);
      drawCard(f.game, kTop, kLeft, rank, suit);
      // Suits 1 and 2 are the red ones. The colours set before the draw are not restored, so
      // whatever is written next without its own setColor appears in the suit colour.
      EXPECT_EQ(f.console.video().foreground(), suit < 3 ? kRedSuitColour : kCardInkColour)
          << "rank " << rank << " suit " << suit;
      EXPECT_EQ(f.console.video().background(), kCardFaceColour);
    }
  }
}

TEST(CardDrawing, ACardTwoRowsLowerCoversAllButTheTopTwoRowsOfTheCardAbove) {
  GameFixture f;
  // The upper card fills rows 2 to 8 and the lower one rows 4 to 10, so only the top edge and the
  // label row of the king, rows 2 and 3, stay visible.
  drawCard(f.game, 2, 43, 13, 4);
  drawCard(f.game, 4, 43, 8, 2);
  EXPECT_EQ(blockText(f.console, 2, 43, 2, 7), (std::vector<std::string>{"┌─────┐", "│K♠   │"}));
  EXPECT_TRUE(testing::showsCard(f.console, 4, 43, 8, 2));
}

}  // namespace
}  // namespace vorlane
