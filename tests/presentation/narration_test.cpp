/*
 * Pins the exact wording in which cards, columns and whole screens are told as text. The cases go
 * from small to large: single card names, then the words gathered from a text screen, then
 * sentences about a board built by hand. That last test changes one game state step by step, so
 * its later expectations rest on the fields set earlier. Strings are compared whole, so a changed
 * space or full stop fails.
 */
#include "presentation/narration.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/card.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::cardCode;
using testing::GameFixture;

TEST(Narration, EveryCardOfTheDeckHasItsOwnNameInTheGamesTerms) {
  struct Case {
    int rank;
    int suit;
    const char* name;
  };
  const Case cases[] = {
      {1, 1, "ace of hearts"},   {10, 4, "10 of spades"},   {13, 4, "king of spades"}, {13, 2, "king of diamonds"},
      {12, 3, "queen of clubs"}, {11, 1, "jack of hearts"}, {2, 2, "2 of diamonds"},   {9, 3, "9 of clubs"},
  };
  for (const Case& c : cases) EXPECT_EQ(cardName(cardCode(c.rank, c.suit)), c.name) << c.rank << "/" << c.suit;

  // A set drops duplicates, so two cards sharing a name would leave fewer than 52 entries.
  std::set<std::string> names;
  for (int rank = 1; rank <= 13; ++rank) {
    for (int suit = 1; suit <= 4; ++suit) names.insert(cardName(cardCode(rank, suit)));
  }
  EXPECT_EQ(names.size(), 52u) << "no two cards share a name";
  // Code 0 stands for no card and still gets words of its own.
  EXPECT_EQ(cardName(0), "no card");
}

TEST(Narration, TheWordsOfATextScreenAreItsTextInReadingOrderWithoutDecoration) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> rows;  // row, text from column 1
    const char* words;
  };
  const Case cases[] = {
      {"a question", {{11, std::string(21, ' ') + "Do you want sound? Y=Yes N=No"}}, "Do you want sound? Y=Yes N=No"},
      {"rows in order, inner runs of blanks made one",
       {{1, "  INSTRUCTIONS"}, {3, "    one.  two   "}, {9, "three"}},
       "INSTRUCTIONS one. two three"},
      {"box drawing, glyphs and arrows left out",
       {{2, "\xDA\xC4\xC4\xBF"}, {3, "\xB3Press \x1B or \x1A to change\xB3"}, {4, "K\x06 \x03"}},
       "Press or to change K"},
      {"an empty screen", {}, ""},
  };
  // Each case gets a fresh video memory, so rows written for one case cannot show up in the next.
  for (const Case& c : cases) {
    VideoMemory video;
    for (const auto& [row, text] : c.rows) {
      video.locate(row, 1);
      video.writeText(text);
    }
    EXPECT_EQ(screenWords(video), c.words) << c.what;
  }
  // The same tidying on a plain string: the blanks at both ends go, the single ones between words
  // stay.
  EXPECT_EQ(wordsOf(" PLAY AGAIN? Y=Yes N=No "), "PLAY AGAIN? Y=Yes N=No");
}

TEST(Narration, AColumnIsToldByItsBottomCardAndCountAndTheBoardColumnByColumn) {
  GameFixture f;
  GameState& s = f.game.state;
  const CardCode fiveOfHearts = cardCode(5, 1);
  const CardCode kingOfDiamonds = cardCode(13, 2);
  const CardCode aceOfSpades = cardCode(1, 4);
  // The tableau is indexed by row, then column, both from 1: the king in row 2 lies below the five
  // and is the bottom card of column 1.
  s.tableau[1][1] = fiveOfHearts;
  s.tableau[2][1] = kingOfDiamonds;
  s.columnCounts[1] = 2;
  s.tableau[1][3] = aceOfSpades;
  s.columnCounts[3] = 1;
  // The count left comes from this field, not from the three cards placed above: 52 - 8 gives the
  // 44 expected below.
  s.dealtCount = 8;
  s.pointerColumn = 3;

  struct Case {
    int column;
    const char* sentence;
  };
  // Counts of 2, 0 and 1 cover the plural, the empty column and the singular.
  const Case cases[] = {
      {1, "Column 1: king of diamonds, 2 cards."},
      {2, "Column 2: empty."},
      {3, "Column 3: ace of spades, 1 card."},
  };
  for (const Case& c : cases) EXPECT_EQ(columnSentence(s, c.column), c.sentence);

  EXPECT_EQ(describeScreen(s, true),
            "Column 1, top to bottom: 5 of hearts, king of diamonds. Column 2: empty. Column 3, top to bottom: ace of "
            "spades. Column 4: empty. The pointer is over column 3. 44 cards left.");
  s.dealtCount = kDeckSize + 1;  // a card was asked of the exhausted deck: the count shown stays 0
  s.screenWords = "YOU LOSE! PLAY AGAIN? Y=Yes N=No";
  // With false the pointer's sentence is left out, though pointerColumn is still 3.
  EXPECT_EQ(describeScreen(s, false),
            "Column 1, top to bottom: 5 of hearts, king of diamonds. Column 2: empty. Column 3, top to bottom: ace of "
            "spades. Column 4: empty. 0 cards left. YOU LOSE! PLAY AGAIN? Y=Yes N=No");
  s.dealtCount = 0;  // no row dealt: the board is not shown at any wait
  s.screenWords = "Do you need instructions? Y=Yes N=No";
  EXPECT_EQ(describeScreen(s, false), "Do you need instructions? Y=Yes N=No");
}

}  // namespace
}  // namespace vorlane
