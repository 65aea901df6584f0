/*
 * Checks one player turn at two levels: the key filter alone, as a table of key texts and expected
 * actions, and whole turns run on a virtual console. A turn test lays out chosen columns, scripts
 * keys that are typed one at a time as the turn waits, and keeps a copy of the screen and the
 * pointer column at each wait. The assertions then compare those copies with the path the keys
 * should give. A turn normally ends with Enter and returns; quitting leaves through an exception
 * instead, so that case scripts its own keys.
 */
#include "flow/player_turn.hpp"

#include <gtest/gtest.h>

#include "display/board_colours.hpp"
#include "display/board_frame.hpp"
#include "flow/end_of_game.hpp"
#include "platform/keys.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::cardCode;
using testing::GameFixture;
using testing::layOutColumns;
using testing::rowBytes;

using Columns = std::vector<std::vector<CardCode>>;

TEST(KeyFilter, EveryKindOfKey) {
  struct Case {
    std::string key;
    TurnAction action;
  };
  // The empty text belongs in the table because a filter that looks at the last character has none
  // to look at there.
  const Case cases[] = {
      {keys::kLeft, TurnAction::Left},
      {keys::kRight, TurnAction::Right},
      {keys::kDown, TurnAction::Remove},
      {keys::kUp, TurnAction::MoveUp},
      {keys::kEnter, TurnAction::Deal},
      {keys::kEscape, TurnAction::Repaint},
      {"Q", TurnAction::Quit},
      {"q", TurnAction::Quit},
      // The arrows are known by their last character alone.
      {"K", TurnAction::Left},
      {"M", TurnAction::Right},
      {"P", TurnAction::Remove},
      {"H", TurnAction::MoveUp},
      {"k", TurnAction::Ignore},
      {"m", TurnAction::Ignore},
      {"p", TurnAction::Ignore},
      {"h", TurnAction::Ignore},
      // Quit, Enter and Esc must be the whole text.
      {keys::kPageDown, TurnAction::Ignore},
      {keys::extended(113), TurnAction::Ignore},
      {keys::extended(13), TurnAction::Ignore},
      {keys::extended(27), TurnAction::Ignore},
      {keys::extended(keys::kScanF1), TurnAction::Ignore},
      {keys::extended(keys::kScanHome), TurnAction::Ignore},
      {keys::extended(keys::kScanDelete), TurnAction::Ignore},
      {"1", TurnAction::Ignore},
      {"x", TurnAction::Ignore},
      {" ", TurnAction::Ignore},
      {"\n", TurnAction::Ignore},
      {keys::kBackspace, TurnAction::Ignore},
      {"", TurnAction::Ignore},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Key texts may hold unprintable characters, so a failure prints their codes. Reading them as
    // unsigned char keeps codes above 127 from coming out negative.
    for (const unsigned char ch : c.key) shown += std::to_string(ch) + " ";
    EXPECT_EQ(decideKey(c.key), c.action) << "key " << shown;
  }
}

// What the board showed each time the turn waited for a key.
struct Wait {
  // A full copy, so later drawing cannot alter what an earlier wait showed.
  VideoMemory screen;
  int pointerColumn = 0;
};

// A board after a deal, with a turn fed keys one at a time as a player types them.
struct Turn : GameFixture {
  // The order matters: the sounds are cleared after the board is drawn, so a test's sound log
  // starts with the turn itself, and the poll hook goes in last, so setting up records no waits.
  explicit Turn(const Columns& columns, const std::string& sound = "N") {
    game.state.soundAnswer = sound;
    drawBoardFrame(game);
    layOutColumns(game, columns);
    console.clearSounds();
    // A new wait is recorded only when no key is pending and the number of scripted keys left has
    // changed, so repeated polls at one wait give one entry. Two keys plus Enter leave 3, 2, then
    // 1 keys, giving three entries: waits[i] is the state after i keys. The hook captures this, so
    // a Turn must stay where it was built.
    console.onPoll = [this](VirtualConsole& con) {
      if (con.keysWaiting() != 0 || con.keysNotYetTyped() == recordedBefore) return;
      recordedBefore = con.keysNotYetTyped();
      waits.push_back(Wait{con.video(), game.state.pointerColumn});
    };
  }
  // Types the keys and then Enter; the turn must return.
  void play(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) console.typeWhenWaiting(key);
    console.typeWhenWaiting(keys::kEnter);
    playerTurn(game);
  }
  std::vector<Wait> waits;
  // The largest size_t value, which no real key count equals, so the first wait is always
  // recorded.
  std::size_t recordedBefore = static_cast<std::size_t>(-1);
};

// One card in each column: no column is empty, so Up is an illegal move on this board.
Columns someCards() { return {{cardCode(3, 1)}, {cardCode(9, 2)}, {cardCode(5, 3)}, {cardCode(12, 4)}}; }

// Row 1 over the columns holds the arrow, yellow on blue, at this screen column only.
::testing::AssertionResult arrowOnlyAt(const VideoMemory& screen, int screenColumn) {
  // Game column c has its arrow at screen column 8 * c + 38, so 46 for column 1 and 70 for column
  // 4. Passing 0 matches no column in the scan and so demands that the row be blank. Foreground is
  // not compared on blank cells, where it cannot be seen.
  for (int column = 40; column <= 80; ++column) {
    const Cell& cell = screen.cell(1, column);
    const bool ok = column == screenColumn ? cell == Cell{25, kPointerColour, kTableColour}
                                           : cell.ch == ' ' && cell.bg == kTableColour;
    if (!ok) return ::testing::AssertionFailure() << "row 1 column " << column << " for an arrow at " << screenColumn;
  }
  return ::testing::AssertionSuccess();
}

TEST(PlayerTurn, PointerMovesAndWrapsBothWays) {
  Turn t(someCards());
  t.play({keys::kRight, keys::kRight, keys::kRight, keys::kRight, keys::kLeft, keys::kLeft});
  // Six keys give seven waits, the first before any key. The fourth Right wraps from 4 to 1, and
  // the Left after it wraps back to 4.
  const std::vector<int> columns = {1, 2, 3, 4, 1, 4, 3};
  ASSERT_EQ(t.waits.size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(t.waits[i].pointerColumn, columns[i]) << "wait " << i;
    EXPECT_TRUE(arrowOnlyAt(t.waits[i].screen, 8 * columns[i] + 38)) << "wait " << i;
    EXPECT_EQ(t.waits[i].screen.foreground(), kCardInkColour);
    EXPECT_EQ(t.waits[i].screen.background(), kTableColour);
  }
  // Enter blanks the arrow before the turn returns.
  EXPECT_TRUE(arrowOnlyAt(t.console.video(), 0));
}

TEST(PlayerTurn, CapitalLettersActAsArrowsAndLowerCaseOnesAreIgnored) {
  Turn t(someCards());
  t.play({"M", "m", "M", "K", "k", "h", "p"});
  const std::vector<int> columns = {1, 2, 2, 3, 2, 2, 2, 2};
  ASSERT_EQ(t.waits.size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(t.waits[i].pointerColumn, columns[i]) << "wait " << i;
    EXPECT_TRUE(arrowOnlyAt(t.waits[i].screen, 8 * columns[i] + 38)) << "wait " << i;
  }
  // An ignored key leaves everything alone: the arrow is not even repainted.
  for (const std::size_t i : {2u, 5u, 6u, 7u}) {
    EXPECT_EQ(t.waits[i].screen.changeCount(), t.waits[i - 1].screen.changeCount()) << "wait " << i;
  }
}

TEST(PlayerTurn, EscRepaintsThePointerAndChangesNothingElse) {
  Turn t(someCards());
  t.play({keys::kRight, keys::kEscape});
  ASSERT_EQ(t.waits.size(), 3u);
  // The change count must grow although the loop below finds every cell equal: together they show
  // that a repaint took place and altered nothing visible.
  EXPECT_GT(t.waits[2].screen.changeCount(), t.waits[1].screen.changeCount());
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(t.waits[2].screen.cell(row, column), t.waits[1].screen.cell(row, column)) << row << ", " << column;
    }
  }
}

TEST(PlayerTurn, KeysOutsideTheFilterDoNotQuitOrAct) {
  Turn t(someCards());
  // Code 113 is the letter q, so the extended key ends in q without being the whole text "q". The
  // closing Right proves that the turn is still running and responding after the ignored keys.
  t.play({keys::kPageDown, keys::extended(113), keys::extended(keys::kScanF1), "1", "x", "k", keys::kRight});
  EXPECT_EQ(t.waits.back().pointerColumn, 2);
  EXPECT_EQ(t.game.state.columnCounts, (std::array<int, 5>{0, 1, 1, 1, 1}));
}

TEST(PlayerTurn, KeysTypedBeforeTheWaitAreDiscarded) {
  Turn t(someCards());
  // Typed while the row was dealt and drawn.
  t.console.type({"Q", keys::kRight, keys::kRight});
  t.play({});
  ASSERT_EQ(t.waits.size(), 1u);
  EXPECT_EQ(t.waits[0].pointerColumn, 1);
  EXPECT_EQ(t.console.keysWaiting(), 0u);
}

TEST(PlayerTurn, KeysTypedDuringTheIllegalMovePauseAreDiscarded) {
  Turn t(someCards());
  // Each sound event puts q and Right in the buffer, so they arrive while the illegal move is
  // being reported. Were they kept, the q would quit the game; instead waits[1] is still over
  // column 1 and only the scripted Right moves the pointer, to column 2.
  t.console.onSound = [](VirtualConsole& con, const SoundEvent&) { con.type({"q", keys::kRight}); };
  t.play({keys::kUp, keys::kRight});
  ASSERT_EQ(t.waits.size(), 3u);
  EXPECT_EQ(t.console.pauses(), std::vector<int>{1000});
  EXPECT_EQ(t.waits[1].pointerColumn, 1);
  EXPECT_EQ(t.waits[2].pointerColumn, 2);
}

TEST(PlayerTurn, PointerStaysOverItsColumnAfterRemovalMoveAndIllegalMove) {
  // Column 2's 4 of hearts goes under the jack of hearts; then its 5 of spades moves up
  // into column 3, which is empty; then column 2's last card cannot move, twice.
  Turn t({{cardCode(11, 1)}, {cardCode(12, 2), cardCode(5, 4), cardCode(4, 1)}, {}, {cardCode(7, 4)}}, "Y");
  t.play({keys::kRight, keys::kDown, keys::kRight, keys::kLeft, "H", keys::kUp, keys::kUp});
  const GameState& s = t.game.state;
  EXPECT_EQ(s.columnCounts, (std::array<int, 5>{0, 1, 1, 1, 1}));
  EXPECT_EQ(testing::toneLog(t.console), (std::vector<int>{500, 400, 300, 200, 44, 48, 400, 500, 600, 700, -1, -1}));
  ASSERT_EQ(t.waits.size(), 8u);
  for (std::size_t i = 1; i < t.waits.size(); ++i) {
    // Only wait 3, after the second Right, is over column 3; the following Left returns to column
    // 2. The removal, the move up and both illegal moves must leave the pointer there.
    const int expected = i == 3 ? 3 : 2;
    EXPECT_EQ(t.waits[i].pointerColumn, expected) << "wait " << i;
    EXPECT_TRUE(arrowOnlyAt(t.waits[i].screen, 8 * expected + 38)) << "wait " << i;
  }
  // Cards of column c start at screen column 8 * c + 35: 51 for column 2 and 59 for column 3.
  EXPECT_TRUE(testing::showsCard(t.console, 2, 51, 12, 2));
  EXPECT_TRUE(testing::showsCard(t.console, 2, 59, 5, 4));
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(testing::columnShowsItsCards(t.console, s, c));
}

TEST(PlayerTurn, CapitalHMovesACardUp) {
  Turn t({{cardCode(11, 1), cardCode(6, 3)}, {}, {cardCode(2, 2)}, {cardCode(7, 4)}});
  t.play({"H"});
  // The lower card of column 1 goes to the empty column 2, leaving one card in each. Index 0 of
  // the counts is not a column and stays 0.
  EXPECT_EQ(t.game.state.columnCounts, (std::array<int, 5>{0, 1, 1, 1, 1}));
  EXPECT_TRUE(testing::showsCard(t.console, 2, 51, 6, 3));
}

TEST(PlayerTurn, EveryTurnStartsOverColumnOne) {
  Turn t(someCards());
  t.play({keys::kLeft});
  t.waits.clear();
  // Without this reset the second turn's only wait would be missed: the first turn's last wait had
  // one key left, the Enter, and the second turn starts with the same count.
  t.recordedBefore = static_cast<std::size_t>(-1);
  t.play({});
  ASSERT_EQ(t.waits.size(), 1u);
  EXPECT_EQ(t.waits[0].pointerColumn, 1);
  EXPECT_TRUE(arrowOnlyAt(t.waits[0].screen, 46));
}

// Quitting judges the game at once, with the arrow left on the screen.
TEST(PlayerTurn, QuitJudgesTheTopCardsAtOnce) {
  struct Case {
    std::string quitKey;
    Columns columns;
    const char* verdict;
  };
  // The first column has a 9 below its ace, so a win here shows that only the top card of each
  // column is judged.
  const Columns aces = {{cardCode(1, 3), cardCode(9, 2)}, {cardCode(1, 1)}, {cardCode(1, 4)}, {cardCode(1, 2)}};
  // The empty third column has no ace on top, which is enough to lose.
  const Columns threeAces = {{cardCode(1, 3)}, {cardCode(1, 1)}, {}, {cardCode(1, 2)}};
  const Case cases[] = {{"Q", aces, "YOU WIN!!"},
                        {"q", aces, "YOU WIN!!"},
                        {"Q", threeAces, "YOU LOSE!"},
                        {"q", someCards(), "YOU LOSE!"}};
  for (const Case& c : cases) {
    Turn t(c.columns);
    VirtualConsole atPrompt;
    // This replaces the hook that records waits. Each poll overwrites the copy, so after the
    // exception it holds the last screen polled, the play-again prompt.
    t.console.onPoll = [&](VirtualConsole& con) { atPrompt.video() = con.video(); };
    // The Right puts the arrow at 8 * 2 + 38 = 54, where it must remain after quitting. The N
    // answers the play-again question, which ends the program by throwing ProgramEnded.
    t.console.typeWhenWaiting({keys::kRight, c.quitKey, "N"});
    EXPECT_THROW(playerTurn(t.game), ProgramEnded);
    EXPECT_EQ(rowBytes(atPrompt, 21, 16, 9), c.verdict) << c.quitKey;
    EXPECT_EQ(atPrompt.cell(21, 16).fg, kVerdictColour);
    EXPECT_EQ(atPrompt.cell(21, 16).bg, kTableColour);
    EXPECT_TRUE(arrowOnlyAt(atPrompt.video(), 54)) << c.quitKey;
    EXPECT_EQ(rowBytes(atPrompt, 23, 9, 24), " PLAY AGAIN? Y=Yes N=No ");
  }
}

}  // namespace
}  // namespace vorlane
