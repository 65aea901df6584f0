/*
 * Deals a shuffled deck to its end and checks that one more request ends the game without changing
 * the columns.
 */
#include <gtest/gtest.h>

#include "core/deck.hpp"
#include "flow/program_flow.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::GameFixture;

TEST(DealRow, AskingTheExhaustedDeckEndsTheGameWithTheColumnsAsTheyWere) {
  GameFixture f;
  shuffleDeck(f.game);
  GameState& s = f.game.state;
  for (int row = 1; row <= 13; ++row) dealNextRow(f.game);
  // Leave the columns short, as a player would have.
  for (int c = 1; c <= 4; ++c) {
    for (int r = 3; r <= 13; ++r) s.tableau[r][c] = 0;
    s.columnCounts[c] = 2;
  }
  s.tallestColumn = 2;
  const auto tableau = s.tableau;
  f.console.type("n");
  // Thirteen rows of four use all 52 cards. This fourteenth request still raises the counter to 53
  // before the end, while the waiting "n" declines another game.
  EXPECT_THROW(dealNextRow(f.game), ProgramEnded);
  EXPECT_EQ(s.dealtCount, 53);
  EXPECT_EQ(s.tableau, tableau);
  EXPECT_EQ(s.tallestColumn, 2);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(s.columnCounts[c], 2);
}

}  // namespace
}  // namespace vorlane
