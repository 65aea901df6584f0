/*
 * Checks the rules that decide whether a column's bottom card may be removed or moved up, and the
 * board changes that carry those decisions out. Each case builds a four-column board from (rank,
 * suit) pairs and asks about one column. The deciding functions only return an answer; the last
 * test applies the changes itself and reads the slots and counts back.
 */
#include "core/rules.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/support/board_pictures.hpp"

namespace vorlane {
namespace {

using testing::cardCode;

// A board of four columns given top to bottom as (rank, suit) pairs.
GameState board(const std::array<std::vector<std::pair<int, int>>, 4>& columns) {
  GameState s;
  for (int c = 1; c <= 4; ++c) {
    int r = 0;
    // Slots count from 1, so r is raised before it is used and ends as the column's card count; an
    // empty list leaves it at 0.
    for (const auto& [rank, suit] : columns[c - 1]) s.tableau[++r][c] = cardCode(rank, suit);
    s.columnCounts[c] = r;
  }
  return s;
}

TEST(Rules, ABottomCardGoesOnlyWhenAnotherOfItsSuitOutranksIt) {
  struct Case {
    const char* name;
    std::array<std::vector<std::pair<int, int>>, 4> columns;
    int column;
    bool allowed;
  };
  // In "only bottom cards count", column 1 ends in the 3 of suit 2, which covers the 13 of suit 1,
  // so the 5 of suit 1 in column 2 has nothing above it and stays.
  const Case cases[] = {
      {"higher of the same suit elsewhere", {{{{5, 1}}, {{9, 1}}, {{2, 3}}, {{4, 4}}}}, 1, true},
      {"it is the highest of its suit", {{{{9, 1}}, {{5, 1}}, {}, {}}}, 1, false},
      {"the ace outranks the king", {{{{13, 2}}, {{1, 2}}, {}, {}}}, 1, true},
      {"the ace itself never goes", {{{{1, 2}}, {{13, 2}}, {}, {}}}, 1, false},
      {"only another suit is higher", {{{{5, 1}}, {{9, 2}}, {{12, 3}}, {{13, 4}}}}, 1, false},
      {"only bottom cards count", {{{{13, 1}, {3, 2}}, {{5, 1}}, {}, {}}}, 2, false},
      {"the king of spades keeps its suit", {{{{13, 4}}, {{1, 4}}, {}, {}}}, 1, true},
      {"an empty column gives nothing", {{{}, {{5, 1}}, {}, {}}}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mayRemove(board(c.columns), c.column), c.allowed);
  }
}

TEST(Rules, AMovedCardGoesToTheFirstEmptyColumn) {
  using Kind = MoveDecision::Kind;
  struct Case {
    const char* name;
    std::array<std::vector<std::pair<int, int>>, 4> columns;
    int column;
    Kind kind;
    int target;
  };
  // The target is 0 whenever no move is made. In the last case columns 2 and 4 are both empty and
  // the lower number wins.
  const Case cases[] = {
      {"empty column: nothing at all", {{{}, {{5, 1}}, {}, {}}}, 1, Kind::Nothing, 0},
      {"a single card is already on top", {{{{5, 1}}, {}, {{2, 2}}, {{3, 3}}}}, 1, Kind::Illegal, 0},
      {"no empty column", {{{{5, 1}, {6, 2}}, {{7, 3}}, {{2, 2}}, {{3, 3}}}}, 1, Kind::Illegal, 0},
      {"the first empty column from the left", {{{{7, 3}}, {}, {{5, 1}, {6, 2}}, {}}}, 3, Kind::ToColumn, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MoveDecision d = decideMoveUp(board(c.columns), c.column);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.target, c.target);
  }
}

TEST(Rules, TheBoardChangesKeepEveryCard) {
  // A vacated slot must go back to 0 along with the lowered count, since both describe the same
  // column.
  GameState s = board({{{{7, 3}}, {}, {{5, 1}, {6, 2}}, {}}});
  moveBottomCardUp(s, 3, 2);
  EXPECT_EQ(s.tableau[1][2], cardCode(6, 2));
  EXPECT_EQ(s.tableau[2][3], 0.0f);
  EXPECT_EQ(s.columnCounts[2], 1);
  EXPECT_EQ(s.columnCounts[3], 1);
  removeBottomCard(s, 3);
  EXPECT_EQ(s.tableau[1][3], 0.0f);
  EXPECT_EQ(s.columnCounts[3], 0);
}

}  // namespace
}  // namespace vorlane
