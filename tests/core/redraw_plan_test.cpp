#include "core/redraw_plan.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/board_pictures.hpp"

namespace vorlane {
namespace {

using Kind = RedrawStep::Kind;
using testing::cardCode;

GameState columnsOf(const std::vector<int>& counts) {
  GameState s;
  for (int c = 1; c <= static_cast<int>(counts.size()); ++c) {
    for (int r = 1; r <= counts[c - 1]; ++r) s.tableau[r][c] = cardCode(r % 13 + 1, c);
    s.columnCounts[c] = counts[c - 1];
  }
  return s;
}

TEST(RedrawPlan, BlanksEmptySlotsDrawsBottomCardsAndLeavesCoveredOnes) {
  // Column 1 has two cards, column 2 none, scanned three rows deep.
  const GameState s = columnsOf({2, 0});
  const std::vector<RedrawStep> expected = {
      {Kind::DrawCard, 2, 1, 0},   // row 1 is covered by row 2: no step
      {Kind::EraseSlot, 3, 1, 5},  // below a card only the two rows it does not reach
      {Kind::EraseSlot, 1, 2, 0},  // an empty column's first slot whole
      {Kind::EraseSlot, 2, 2, 5}, {Kind::EraseSlot, 3, 2, 5},
  };
  EXPECT_EQ(planRedraw(s, 1, 2, 3), expected);
}

TEST(RedrawPlan, ATenthSlotEndsThePlanBeforeAnythingOfIt) {
  // Every column is scanned as deep as the tallest one, so the tenth slot is reached in the
  // first column scanned, whichever column holds the tenth card.
  const GameState s = columnsOf({3, 10, 3, 3});
  std::vector<RedrawStep> expected = {{Kind::DrawCard, 3, 1, 0}};
  for (int r = 4; r <= 9; ++r) expected.push_back({Kind::EraseSlot, r, 1, 5});
  expected.push_back({Kind::TenthCard, 10, 1, 0});
  EXPECT_EQ(planRedraw(s, 1, 4, 10), expected);
  // The column under the pointer alone, scanned one deeper than its count.
  EXPECT_EQ(planRedraw(s, 2, 2, 11).back(), (RedrawStep{Kind::TenthCard, 10, 2, 0}));
}

}  // namespace
}  // namespace vorlane
