// Complete games played from the first deal to the play-again question by a scripted
// player who plays sensibly: every removal there is, moves into empty columns, then deals.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/card.hpp"
#include "display/board_colours.hpp"
#include "flow/end_of_game.hpp"
#include "platform/keys.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/played_game.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::canRemove;
using testing::PlayedGame;
using testing::rowBytes;

// The column worth moving up from: one that shows an ace at its bottom, else the longest.
int columnToMoveUp(const GameState& s) {
  int best = 0;
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    if (s.columnCounts[c] < 2) continue;
    const bool ace = decodeRank(bottomCard(s, c)) == 1;
    const bool bestAce = best != 0 && decodeRank(bottomCard(s, best)) == 1;
    if (best == 0 || (ace && !bestAce) || (ace == bestAce && s.columnCounts[c] > s.columnCounts[best])) best = c;
  }
  return best;
}

// What the player does, counted the way the speaker should tell it.
struct Tally {
  int removals = 0;
  int removalsLeavingACard = 0;
  int moves = 0;
  int entersPressed = 0;
};

struct SensiblePlayer {
  Tally tally;
  std::string operator()(PlayedGame& played) {
    const GameState& s = played.game.state;
    int target = 0;
    std::string action;
    for (int p = 1; p <= kColumnsOfCards && target == 0; ++p) {
      if (canRemove(s, p)) target = p;
    }
    if (target != 0) {
      action = keys::kDown;
    } else {
      const bool emptyColumn =
          std::any_of(s.columnCounts.begin() + 1, s.columnCounts.end(), [](int n) { return n == 0; });
      if (emptyColumn) target = columnToMoveUp(s);
      if (target != 0) action = keys::kUp;
    }
    if (target == 0) {
      ++tally.entersPressed;
      return keys::kEnter;
    }
    if (target != s.pointerColumn) return target > s.pointerColumn ? keys::kRight : keys::kLeft;
    if (action == keys::kDown) {
      ++tally.removals;
      if (s.columnCounts[target] > 1) ++tally.removalsLeavingACard;
    } else {
      ++tally.moves;
    }
    return action;
  }
};

int count(const std::vector<int>& tones, int hz) {
  return static_cast<int>(std::count(tones.begin(), tones.end(), hz));
}

struct ScriptedGame {
  explicit ScriptedGame(unsigned seed) : played(seed, true) {
    played.chooseKey = [this](PlayedGame& g) { return player(g); };
    companion = played.play();
  }
  PlayedGame played;
  SensiblePlayer player;
  std::string companion;

  const VirtualConsole& end() const { return played.promptScreen; }
  std::string verdict() const { return rowBytes(end(), 21, 16, 9); }
  bool endedByTenthCard() const { return rowBytes(end(), 19, 8, 28) == "TOO MANY CARDS... GAME OVER!"; }
  // The game's own rule, from the top cards: four aces win.
  std::string verdictOfTheTopCards() const {
    for (int k = 1; k <= kColumnsOfCards; ++k) {
      if (decodeRank(played.game.state.tableau[1][k]) != 1) return "YOU LOSE!";
    }
    return "YOU WIN!!";
  }
};

// Everything the speaker said agrees with what the player did: a card cue for each of the
// 52 cards dealt and for each removal that left a card, the falling tones for each removal,
// the rising ones for each move, and no beep from a player who makes no illegal move.
void expectTheSpeakerToldTheGame(const ScriptedGame& g) {
  const std::vector<int> tones = testing::toneLog(g.played.console);
  EXPECT_EQ(count(tones, 44), kDeckSize + g.player.tally.removalsLeavingACard);
  EXPECT_EQ(count(tones, 200), g.player.tally.removals);
  EXPECT_EQ(count(tones, 700), g.player.tally.moves);
  EXPECT_EQ(count(tones, -1), 0);
  EXPECT_EQ(count(tones, kSilenceHz), 3) << "one shuffle";
}

TEST(WholeGame, AScriptedPlayerClearsTheBoardAndWins) {
  const ScriptedGame g(73);
  const GameState& s = g.played.game.state;
  ASSERT_TRUE(g.played.reachedPlayAgain);
  EXPECT_EQ(g.companion, "LOBBYRUN");

  // The first row comes by itself; twelve Enters deal the others and one more asks for a
  // fourteenth. All 48 cards but the aces are removed.
  EXPECT_EQ(g.player.tally.entersPressed, 13);
  EXPECT_EQ(s.dealtCount, kDeckSize + 1);
  EXPECT_EQ(g.player.tally.removals, 48);
  EXPECT_EQ(s.columnCounts, (std::array<int, 5>{0, 1, 1, 1, 1}));

  const VirtualConsole& end = g.end();
  EXPECT_EQ(g.verdict(), "YOU WIN!!") << end.dump();
  for (int column = 16; column <= 24; ++column) {
    EXPECT_EQ(end.cell(21, column).fg, kVerdictColour);
    EXPECT_EQ(end.cell(21, column).bg, kTableColour);
  }
  EXPECT_EQ(rowBytes(end, 23, 9, 24), " PLAY AGAIN? Y=Yes N=No ");
  for (int column = 9; column <= 32; ++column) {
    EXPECT_EQ(end.cell(23, column).fg, kPlayAgainColour);
    EXPECT_EQ(end.cell(23, column).bg, kEndBackground);
  }
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    EXPECT_EQ(decodeRank(s.tableau[1][c]), 1);
    EXPECT_TRUE(testing::showsCard(end, 2, 8 * c + 35, 1, decodeSuit(s.tableau[1][c], kDrawMargin)));
    EXPECT_TRUE(testing::columnShowsItsCards(end, s, c));
  }
  EXPECT_EQ(rowBytes(end, 17, 14, 13), " 0 cards left");
  EXPECT_TRUE(testing::showsBlankBlue(end, 10, 17, 7, 7)) << "the deck picture is gone";
  EXPECT_TRUE(testing::showsBlankBlue(end, 1, 40, 1, 41)) << "Enter took the pointer away";
  EXPECT_EQ(rowBytes(end, 1, 5, 21), "VORLANE - VER881121QR");
  EXPECT_EQ(end.video().scrollCount(), 0);
  expectTheSpeakerToldTheGame(g);
}

TEST(WholeGame, EveryGameOfTheScriptedPlayerIsJudgedByItsTopCards) {
  int won = 0;
  int lost = 0;
  int tooMany = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const ScriptedGame g(seed);
    ASSERT_TRUE(g.played.reachedPlayAgain);
    EXPECT_EQ(g.companion, "LOBBYRUN");
    if (g.endedByTenthCard()) {
      ++tooMany;
      EXPECT_EQ(rowBytes(g.end(), 21, 16, 9), "         ") << "no verdict after a tenth card";
      continue;
    }
    EXPECT_EQ(g.played.game.state.dealtCount, kDeckSize + 1);
    EXPECT_EQ(g.verdict(), g.verdictOfTheTopCards()) << g.end().dump();
    (g.verdict() == "YOU WIN!!" ? won : lost) += 1;
    expectTheSpeakerToldTheGame(g);
    for (int c = 1; c <= kColumnsOfCards; ++c) {
      EXPECT_TRUE(testing::columnShowsItsCards(g.end(), g.played.game.state, c));
    }
  }
  std::cout << "scripted games: " << won << " won, " << lost << " lost, " << tooMany << " ended by a tenth card\n";
  EXPECT_GT(won, 0);
  EXPECT_GT(lost, 0);
}

}  // namespace
}  // namespace vorlane
