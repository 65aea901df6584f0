/*
 * Checks removing a column's bottom card, moving it up into an empty column, and refusing a move,
 * by looking at the game state, the screen cells and the recorded sounds. Every test builds a
 * Board first and then makes one call on it, so the differences found afterwards come from that
 * call. Where the order inside an action matters, an onSound hook inspects the state and the
 * screen at a chosen tone, halfway through the action.
 */
#include "flow/rule_actions.hpp"

#include <gtest/gtest.h>

#include "display/board_colours.hpp"
#include "display/board_frame.hpp"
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

using Columns = std::vector<std::vector<CardCode>>;

// A board laid out as the deals would have left it, in the colour the turn leaves active.
struct Board : GameFixture {
  // The columns given here count from 0, but the pointer, columnCounts and tableau count from 1:
  // columns[3] is the game's column 4. Clearing the sounds and copying the screen must stay last,
  // or the set-up's own tones and drawing would be taken for the action's.
  Board(const Columns& columns, int pointer, const std::string& sound = "Y") {
    game.state.soundAnswer = sound;
    drawBoardFrame(game);
    layOutColumns(game, columns);
    game.state.pointerColumn = pointer;
    console.setColor(kCardInkColour, kTableColour);
    console.clearSounds();
    before = console.video();
  }
  // Unchanged as the player sees it: a blank's foreground does not show.
  bool screenUnchanged() const {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& now = console.cell(row, column);
        const Cell& then = before.cell(row, column);
        const bool same = now.ch == then.ch && now.bg == then.bg && (now.ch == ' ' || now.fg == then.fg);
        if (!same) return false;
      }
    }
    return true;
  }
  // A copy rather than a reference, because the console goes on changing during the action.
  VideoMemory before;
};

// A card goes only when another column's bottom card has the same suit and a higher rank. The ace,
// rank 1, counts above the king, so it removes a two or a king of its suit and nothing removes it.
TEST(TryRemove, WhichBottomCardsMayGo) {
  struct Case {
    const char* name;
    Columns columns;
    int pointer;
    bool removed;
  };
  const CardCode tenHearts = cardCode(10, 1);
  const Case cases[] = {
      {"ten of hearts under a jack of hearts", {{cardCode(11, 1)}, {tenHearts}, {}, {}}, 2, true},
      {"jack of hearts to the right", {{}, {tenHearts}, {}, {cardCode(11, 1)}}, 2, true},
      {"only lower hearts", {{cardCode(9, 1)}, {tenHearts}, {cardCode(2, 1)}, {}}, 2, false},
      {"higher card of another suit", {{cardCode(13, 2)}, {tenHearts}, {cardCode(12, 3)}, {}}, 2, false},
      {"king of spades by the ace of spades", {{cardCode(13, 4)}, {cardCode(1, 4)}, {}, {}}, 1, true},
      {"king of spades by no other", {{cardCode(13, 4)}, {cardCode(12, 4)}, {}, {}}, 1, false},
      {"two of clubs by the ace of clubs", {{}, {}, {cardCode(1, 3)}, {cardCode(2, 3)}}, 4, true},
      {"an ace never goes", {{cardCode(1, 2)}, {cardCode(13, 2)}, {cardCode(12, 2)}, {}}, 1, false},
      {"an empty column", {{}, {}, {cardCode(5, 1)}, {}}, 1, false},
      {"only the bottom card counts", {{cardCode(13, 1), cardCode(3, 2)}, {cardCode(5, 1)}, {}, {}}, 2, false},
      {"the bottom card of a long column", {{cardCode(2, 2), cardCode(4, 1)}, {cardCode(6, 1)}, {}, {}}, 1, true},
  };
  for (const Case& c : cases) {
    Board b(c.columns, c.pointer);
    GameState& s = b.game.state;
    // The count is also the row of the bottom card, as rows start at 1. For the empty column it is
    // 0, so row 0 is read, and that entry must stay as it was too.
    const int before = s.columnCounts[c.pointer];
    const CardCode bottom = s.tableau[before][c.pointer];
    tryRemove(b.game);
    EXPECT_EQ(s.pointerColumn, c.pointer) << c.name;
    if (c.removed) {
      EXPECT_EQ(s.columnCounts[c.pointer], before - 1) << c.name;
      EXPECT_EQ(s.tableau[before][c.pointer], 0.0f) << c.name;
      EXPECT_TRUE(columnShowsItsCards(b.console, s, c.pointer)) << c.name;
    } else {
      EXPECT_EQ(s.columnCounts[c.pointer], before) << c.name;
      EXPECT_EQ(s.tableau[before][c.pointer], bottom) << c.name;
      EXPECT_TRUE(b.screenUnchanged()) << c.name << "\n" << b.console.dump();
      EXPECT_TRUE(b.console.sounds().empty()) << c.name;
    }
  }
}

TEST(TryRemove, CuesWithSoundOnAndSilenceWithSoundOff) {
  {
    Board b({{cardCode(3, 1), cardCode(10, 1)}, {cardCode(11, 1)}, {}, {}}, 1);
    tryRemove(b.game);
    // Four falling tones tell the removal; 44 and 48 are the card cue for the three, drawn again
    // as the new bottom card.
    EXPECT_EQ(toneLog(b.console), (std::vector<int>{500, 400, 300, 200, 44, 48}));
    EXPECT_TRUE(showsCard(b.console, 2, 43, 3, 1));
    // Card r of a column starts at screen row 2r and is seven rows high. The ten covered rows 4 to
    // 10 and the three, drawn whole, covers 2 to 8, which leaves rows 9 and 10 to blank.
    EXPECT_TRUE(showsBlankBlue(b.console, 9, 43, 2, 7));
  }
  {
    Board b({{cardCode(10, 1)}, {cardCode(11, 1)}, {}, {}}, 1);
    tryRemove(b.game);
    // No card is left to draw, so there is no card cue, and all seven rows of the picture go
    // blank.
    EXPECT_EQ(toneLog(b.console), (std::vector<int>{500, 400, 300, 200}));
    EXPECT_TRUE(showsBlankBlue(b.console, 2, 43, 7, 7));
    EXPECT_EQ(b.game.state.tableau[1][1], 0.0f);
  }
  {
    Board b({{cardCode(3, 1), cardCode(10, 1)}, {cardCode(11, 1)}, {}, {}}, 1, "N");
    tryRemove(b.game);
    EXPECT_EQ(b.game.state.columnCounts[1], 1);
    EXPECT_TRUE(b.console.sounds().empty());
  }
}

TEST(TryRemove, TheCardLeavesTheTableauBeforeTheRemovalCue) {
  Board b({{cardCode(3, 1), cardCode(10, 1)}, {cardCode(11, 1)}, {}, {}}, 1);
  // Without this flag the test would pass with nothing checked if the 500 Hz tone never came.
  bool checked = false;
  b.console.onSound = [&](VirtualConsole& con, const SoundEvent& event) {
    if (event.hz != 500) return;
    checked = true;
    EXPECT_EQ(b.game.state.columnCounts[1], 1);
    // The column is not yet redrawn: the removed card still shows.
    EXPECT_EQ(con.cell(5, 44).ch, '1');
  };
  tryRemove(b.game);
  EXPECT_TRUE(checked);
}

// Columns 2 and 4 are both empty, and the lower number must win.
TEST(TryMoveUp, MovesIntoTheFirstOfTwoEmptyColumns) {
  const CardCode five = cardCode(5, 3);
  Board b({{cardCode(9, 2), cardCode(4, 4), five}, {}, {cardCode(7, 1)}, {}}, 1);
  GameState& s = b.game.state;
  // The moved card is drawn before its cue, and its old picture is still there at the cue.
  bool checked = false;
  b.console.onSound = [&](VirtualConsole& con, const SoundEvent& event) {
    if (event.hz != 400) return;
    checked = true;
    EXPECT_TRUE(showsCard(con, 2, 51, 5, 3));
    EXPECT_TRUE(showsCard(con, 6, 43, 5, 3));
  };
  tryMoveUp(b.game);
  EXPECT_TRUE(checked);

  EXPECT_EQ(s.columnCounts[1], 2);
  EXPECT_EQ(s.columnCounts[2], 1);
  EXPECT_EQ(s.columnCounts[4], 0);
  EXPECT_EQ(s.tableau[1][2], five);
  EXPECT_EQ(s.tableau[3][1], 0.0f);
  // The pointer stays over the source column and does not follow the card.
  EXPECT_EQ(s.pointerColumn, 1);
  EXPECT_TRUE(showsCard(b.console, 2, 51, 5, 3));
  // The source column: its new bottom card whole, the two rows below it blank.
  EXPECT_TRUE(showsCard(b.console, 4, 43, 4, 4));
  // The moved card's last two rows are blanked in black on blue.
  for (int row = 11; row <= 12; ++row) {
    for (int column = 43; column <= 49; ++column) {
      EXPECT_EQ(b.console.cell(row, column), (Cell{' ', kCardInkColour, kTableColour})) << row << ", " << column << "\n"
                                                                                        << b.console.dump();
    }
  }
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(columnShowsItsCards(b.console, s, c)) << "column " << c;
  // Only the rising tones: neither card drawn here has a card cue.
  EXPECT_EQ(toneLog(b.console), (std::vector<int>{400, 500, 600, 700}));
  EXPECT_EQ(b.console.video().scrollCount(), 0);
}

TEST(TryMoveUp, FromANineCardColumnStaysAboveRowTwentyFive) {
  Columns columns(4);
  // Ranks 2 to 10 with the suits in turn, so no card repeats. The ninth card starts at row 18 and
  // ends at row 24, just above the bottom row. Aces fill columns 1 and 2, leaving column 3 as the
  // target.
  for (int i = 0; i < 9; ++i) columns[3].push_back(cardCode(i + 2, i % 4 + 1));
  columns[0].push_back(cardCode(1, 1));
  columns[1].push_back(cardCode(1, 2));
  Board b(columns, 4, "N");
  tryMoveUp(b.game);
  EXPECT_EQ(b.game.state.columnCounts[4], 8);
  EXPECT_EQ(b.game.state.columnCounts[3], 1);
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(columnShowsItsCards(b.console, b.game.state, c)) << "column " << c;
  EXPECT_TRUE(showsBlankBlue(b.console, 23, 67, 2, 7));
  EXPECT_TRUE(showsBlankBlue(b.console, 25, 1, 1, 80));
  EXPECT_EQ(b.console.video().scrollCount(), 0);
  EXPECT_TRUE(b.console.sounds().empty());
}

// An empty column is passed over in silence, while a lone card or a board with no empty column
// brings the beep, which toneLog gives as -1, and a pause of 1000.
TEST(TryMoveUp, RefusedMoves) {
  struct Case {
    const char* name;
    Columns columns;
    int pointer;
    bool illegal;
  };
  const Case cases[] = {
      {"empty column", {{}, {cardCode(3, 1), cardCode(4, 1)}, {}, {}}, 1, false},
      {"single card with another column empty", {{cardCode(3, 1)}, {}, {cardCode(4, 2)}, {}}, 1, true},
      {"no empty column",
       {{cardCode(3, 1), cardCode(5, 1)}, {cardCode(4, 2)}, {cardCode(6, 3)}, {cardCode(7, 4)}},
       1,
       true},
  };
  for (const Case& c : cases) {
    // Sound off: the illegal-move beep still sounds.
    Board b(c.columns, c.pointer, "N");
    const auto counts = b.game.state.columnCounts;
    const auto tableau = b.game.state.tableau;
    tryMoveUp(b.game);
    EXPECT_EQ(b.game.state.columnCounts, counts) << c.name;
    EXPECT_EQ(b.game.state.tableau, tableau) << c.name;
    EXPECT_EQ(b.game.state.pointerColumn, c.pointer) << c.name;
    EXPECT_EQ(toneLog(b.console), c.illegal ? std::vector<int>{-1} : std::vector<int>{}) << c.name;
    EXPECT_EQ(b.console.pauses(), c.illegal ? std::vector<int>{1000} : std::vector<int>{}) << c.name;
    // This holds for the illegal moves too, since their message is blanked again before the call
    // returns.
    EXPECT_TRUE(b.screenUnchanged()) << c.name << "\n" << b.console.dump();
  }
}

TEST(ShowIllegalMove, YellowOnBlueDuringTheBeepAndThePauseThenBlanked) {
  Board b({{cardCode(3, 1)}, {}, {}, {}}, 1, "N");
  std::string shownAtBeep;
  b.console.onSound = [&](VirtualConsole& con, const SoundEvent& event) {
    ASSERT_EQ(event.kind, SoundEvent::Kind::Beep);
    // The message itself fills columns 14 to 25; reading one column more on each side shows that
    // its neighbours are blank.
    shownAtBeep = rowBytes(con, 21, 13, 14);
    for (int column = 14; column <= 25; ++column) {
      EXPECT_EQ(con.cell(21, column).fg, kIllegalMoveColour);
      EXPECT_EQ(con.cell(21, column).bg, kTableColour);
    }
    EXPECT_TRUE(con.pauses().empty()) << "the beep comes before the pause";
  };
  showIllegalMove(b.game);
  EXPECT_EQ(shownAtBeep, " ILLEGAL MOVE ");
  EXPECT_EQ(b.console.pauses(), std::vector<int>{1000});
  EXPECT_TRUE(showsBlankBlue(b.console, 21, 14, 1, 12));
  EXPECT_EQ(b.console.cell(21, 14).fg, kCardInkColour);
  // The active colours must be back to card ink on the table colour, or whatever is written next
  // would come out in the message's yellow.
  EXPECT_EQ(b.console.video().foreground(), kCardInkColour);
  EXPECT_EQ(b.console.video().background(), kTableColour);
}

}  // namespace
}  // namespace vorlane
