/*
 * Checks shuffling and dealing through a fixture whose console lets a test set the random numbers
 * and the clock. A shuffle comes before any deal, since dealRow takes its cards from the order the
 * shuffle leaves in the game state. Fixed generators make that order predictable, so the tests can
 * name exact cards. Deck, row and column indexes start at 1.
 */
#include "core/deck.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/card.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::GameFixture;

// The largest float below 1 makes each draw take the last card left: 52 times it stays under 52,
// giving position 51 + 1 = 52.
const float kJustBelowOne = std::nextafter(1.0f, 0.0f);

std::vector<float> deal(const GameFixture& f, int from, int to) {
  std::vector<float> out;
  for (int i = from; i <= to; ++i) out.push_back(f.game.state.dealOrder[i]);
  return out;
}

// Card codes as the deck accumulates them: the suit fraction summed in single precision.
float code(int rank, int suit) {
  // Added step by step because the tests compare floats exactly, and a product or a literal could
  // round differently.
  float fraction = 0.1f;
  for (int s = 1; s < suit; ++s) fraction = fraction + 0.1f;
  return static_cast<float>(rank) + fraction;
}

TEST(ShuffleDeck, AlwaysJustBelowOneDealsTheGenerationOrder) {
  GameFixture f;
  f.console.setRandom([] { return kJustBelowOne; });
  shuffleDeck(f.game);
  EXPECT_EQ(deal(f, 1, 16), (std::vector<float>{code(1, 1), code(2, 2), code(3, 3), code(4, 4), code(5, 1), code(6, 2),
                                                code(7, 3), code(8, 4), code(9, 1), code(10, 2), code(11, 3),
                                                code(12, 4), code(13, 1), code(1, 2), code(2, 3), code(3, 4)}));
  EXPECT_EQ(f.game.state.dealOrder[52], code(13, 4));
  // Card 14 shows the pattern: 13 % 13 + 1 is rank 1 and 13 % 4 + 1 is suit 2. As 13 and 4 share
  // no factor, all 52 pairs differ.
  for (int i = 1; i <= 52; ++i) {
    EXPECT_EQ(decodeRank(f.game.state.dealOrder[i]), (i - 1) % 13 + 1) << i;
    EXPECT_EQ(decodeSuit(f.game.state.dealOrder[i], kDrawMargin), (i - 1) % 4 + 1) << i;
  }
}

TEST(ShuffleDeck, AlwaysZeroTurnsTheGenerationOrderByOnePlace) {
  GameFixture f;
  f.console.setRandom([] { return 0.0f; });
  shuffleDeck(f.game);
  // Position 1 is drawn at every step and refilled with the last remaining card. Slot 52, filled
  // first, gets card 1, slot 51 gets card 52, and slot 1 ends with card 2.
  EXPECT_EQ(deal(f, 1, 12),
            (std::vector<float>{code(2, 2), code(3, 3), code(4, 4), code(5, 1), code(6, 2), code(7, 3), code(8, 4),
                                code(9, 1), code(10, 2), code(11, 3), code(12, 4), code(13, 1)}));
  EXPECT_EQ(deal(f, 49, 52), (std::vector<float>{code(11, 2), code(12, 3), code(13, 4), code(1, 1)}));
}

TEST(ShuffleDeck, TheDrawnPositionIsASinglePrecisionProduct) {
  // 0.788461506 x 52 is 40.9999983, which single precision rounds to 41: the first draw
  // takes card 42 of the generation order (the 3 of diamonds), not card 41 (the 2 of hearts).
  const float random = 0x1.93b13ap-1f;
  // Makes sure the input can tell the two apart: in double precision the product stays below 41
  // and would pick card 41.
  ASSERT_LT(static_cast<double>(random) * 52.0, 41.0);
  GameFixture f;
  int draws = 0;
  f.console.setRandom([&draws, random] { return draws++ == 0 ? random : 0.0f; });
  shuffleDeck(f.game);
  EXPECT_EQ(f.game.state.dealOrder[52], code(3, 2));
}

TEST(ShuffleDeck, UsesOneRandomNumberPerPositionAndEveryCardOnce) {
  GameFixture f;
  int draws = 0;
  f.console.setRandom([&draws] {
    ++draws;
    return static_cast<float>((draws * 37) % 100) / 100.0f;
  });
  shuffleDeck(f.game);
  EXPECT_EQ(draws, 52);
  // Slot 0 is not part of the deal. A set drops equal codes, so a size of 52 means no card came
  // twice.
  std::set<float> cards(f.game.state.dealOrder.begin() + 1, f.game.state.dealOrder.end());
  EXPECT_EQ(cards.size(), 52u);
  EXPECT_EQ(cards.count(0.0f), 0u);
}

TEST(ShuffleDeck, SeedsFromTheSecondsOfTheTimeOfDay) {
  struct Case {
    const char* time;
    int seed;
  };
  const Case cases[] = {{"10:42:07", 7}, {"23:59:00", 0}, {"00:00:59", 59}, {"12:34:30", 30}};
  for (const Case& c : cases) {
    GameFixture f;
    f.console.setTimeOfDay(c.time);
    shuffleDeck(f.game);
    // Comparing the whole list also requires exactly one seeding per shuffle.
    EXPECT_EQ(f.console.seeds(), std::vector<int>{c.seed}) << c.time;
  }
}

TEST(ShuffleDeck, TheSameSecondsGiveTheSameDeck) {
  GameFixture a;
  GameFixture b;
  a.console.setTimeOfDay("08:15:21");
  b.console.setTimeOfDay("19:02:21");
  shuffleDeck(a.game);
  shuffleDeck(b.game);
  EXPECT_EQ(a.game.state.dealOrder, b.game.state.dealOrder);
  GameFixture c;
  c.console.setTimeOfDay("19:02:22");
  shuffleDeck(c.game);
  EXPECT_NE(a.game.state.dealOrder, c.game.state.dealOrder);
}

TEST(DealRow, FirstRowFillsRowOneOfEveryColumn) {
  GameFixture f;
  f.console.setRandom([] { return kJustBelowOne; });
  shuffleDeck(f.game);
  ASSERT_TRUE(dealRow(f.game.state));
  const GameState& s = f.game.state;
  EXPECT_EQ(s.dealtCount, 4);
  EXPECT_EQ(s.tallestColumn, 1);
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(s.columnCounts[c], 1);
    EXPECT_EQ(s.tableau[1][c], code(c, c));
    EXPECT_EQ(s.tableau[2][c], 0.0f);
  }
}

TEST(DealRow, CardsLandBelowEachColumnsCurrentBottom) {
  GameFixture f;
  f.console.setRandom([] { return kJustBelowOne; });
  shuffleDeck(f.game);
  GameState& s = f.game.state;
  ASSERT_TRUE(dealRow(f.game.state));
  ASSERT_TRUE(dealRow(f.game.state));
  // Column 2 loses both cards, column 3 one of them.
  s.tableau[2][2] = s.tableau[1][2] = 0;
  // Count and cells must change together, as a cell of 0 means no card. Two rows used cards 1 to
  // 8, so card 10 now lands in row 1 of column 2.
  s.columnCounts[2] = 0;
  s.tableau[2][3] = 0;
  s.columnCounts[3] = 1;
  ASSERT_TRUE(dealRow(f.game.state));
  EXPECT_EQ(s.columnCounts[1], 3);
  EXPECT_EQ(s.columnCounts[2], 1);
  EXPECT_EQ(s.columnCounts[3], 2);
  EXPECT_EQ(s.tableau[1][2], s.dealOrder[10]);
  EXPECT_EQ(s.tableau[2][3], s.dealOrder[11]);
  EXPECT_EQ(s.tableau[3][4], s.dealOrder[12]);
  EXPECT_EQ(s.tallestColumn, 3);
}

TEST(DealRow, ThirteenRowsUseTheWholeDeck) {
  GameFixture f;
  shuffleDeck(f.game);
  // With no removals, 13 rows of 4 take all 52 cards. dealRow itself does not apply the nine-card
  // limit from the instructions.
  for (int row = 1; row <= 13; ++row) ASSERT_TRUE(dealRow(f.game.state));
  EXPECT_EQ(f.game.state.dealtCount, 52);
  EXPECT_EQ(f.game.state.tallestColumn, 13);
}

}  // namespace
}  // namespace vorlane
