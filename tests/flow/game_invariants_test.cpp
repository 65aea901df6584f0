// Many games played by random keys; after every key the board must still be sound.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "core/card.hpp"
#include "display/board_colours.hpp"
#include "display/board_layout.hpp"
#include "flow/player_turn.hpp"
#include "platform/keys.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/played_game.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::PlayedGame;

struct WeightedKey {
  std::string key;
  int weight;
};

// Mostly the keys of the turn, with letters, function keys and extended keys that only
// look like them mixed in. Enter is rare, so that most turns try every column many times.
const std::vector<WeightedKey>& keyPool() {
  static const std::vector<WeightedKey> pool = {
      {keys::kLeft, 30},
      {keys::kRight, 30},
      {keys::kDown, 40},
      {keys::kUp, 20},
      {keys::kEnter, 3},
      {keys::kEscape, 4},
      {"K", 3},
      {"M", 3},
      {"P", 3},
      {"H", 3},
      {"k", 2},
      {"m", 2},
      {"p", 2},
      {"h", 2},
      {keys::kPageDown, 2},
      {keys::extended(113), 2},
      {keys::extended(keys::kScanF1), 2},
      {keys::extended(keys::kScanHome), 2},
      {"1", 2},
      {"x", 2},
      {" ", 2},
  };
  return pool;
}

// In a game where the player may quit, one key in about four hundred is Q or q.
std::string randomKey(std::mt19937& rng, bool mayQuit) {
  if (mayQuit && rng() % 400 == 0) return rng() % 2 ? "Q" : "q";
  int total = 0;
  for (const WeightedKey& k : keyPool()) total += k.weight;
  int pick = std::uniform_int_distribution<int>(0, total - 1)(rng);
  for (const WeightedKey& k : keyPool()) {
    if (pick < k.weight) return k.key;
    pick -= k.weight;
  }
  return keys::kEnter;
}

std::string cardsLeftLine(int dealtCount) {
  const int left = kDeckSize - dealtCount;
  return (left < 10 ? " " : "") + std::to_string(left) + " cards left";
}

// Checks the whole game state and screen while the turn waits for a key.
class Referee {
 public:
  explicit Referee(PlayedGame& played) : played_(played) {}

  void checkWait() {
    const GameState& s = played_.game.state;
    const VirtualConsole& con = played_.console;
    std::ostringstream where;
    where << "wait " << played_.waits << " after keys";
    for (std::size_t i = played_.keysTyped.size() > 6 ? played_.keysTyped.size() - 6 : 0; i < played_.keysTyped.size();
         ++i) {
      for (const unsigned char ch : played_.keysTyped[i]) where << ' ' << static_cast<int>(ch);
      where << ',';
    }
    SCOPED_TRACE(where.str());

    followLastKey();
    checkTableau(s);
    for (int c = 1; c <= kColumnsOfCards; ++c) {
      ASSERT_TRUE(testing::columnShowsItsCards(con, s, c)) << "column " << c;
    }
    checkOutsideTheColumns(con);

    // The pointer: where the keys put it, alone on row 1, and 0 on 1 left active.
    EXPECT_EQ(s.pointerColumn, pointer_);
    EXPECT_EQ(pointerScreenColumn(s.pointerColumn), 8 * pointer_ + 38);
    for (int column = 40; column <= 80; ++column) {
      const Cell& cell = con.cell(1, column);
      if (column == 8 * pointer_ + 38) {
        EXPECT_EQ(cell, (Cell{25, kPointerColour, kTableColour})) << con.dump();
      } else {
        EXPECT_TRUE(cell.ch == ' ' && cell.bg == kTableColour) << "row 1 column " << column << "\n" << con.dump();
      }
    }
    EXPECT_EQ(con.video().foreground(), kCardInkColour);
    EXPECT_EQ(con.video().background(), kTableColour);

    EXPECT_EQ(testing::rowBytes(con, 17, 14, 13), cardsLeftLine(s.dealtCount));
    EXPECT_EQ(con.cell(10, 17).ch, s.dealtCount < kDeckSize ? 0xDA : ' ');
    EXPECT_TRUE(testing::showsBlankBlue(con, 21, 14, 1, 12)) << "ILLEGAL MOVE left behind";
  }

  // What may be checked once the game has ended, at the play-again question.
  void checkEnd(bool endedByTenthCard) {
    const VirtualConsole& con = played_.promptScreen;
    checkOutsideTheColumns(con);
    if (endedByTenthCard) return;
    const GameState& s = played_.game.state;
    for (int c = 1; c <= kColumnsOfCards; ++c) EXPECT_TRUE(testing::columnShowsItsCards(con, s, c)) << "column " << c;
  }

 private:
  // The pointer column follows from the keys alone.
  void followLastKey() {
    if (played_.keysTyped.size() == followed_) return;
    switch (decideKey(played_.keysTyped.back())) {
      case TurnAction::Right: pointer_ = pointer_ % 4 + 1; break;
      case TurnAction::Left: pointer_ = (pointer_ + 2) % 4 + 1; break;
      case TurnAction::Deal: pointer_ = 1; break;
      default: break;
    }
    followed_ = played_.keysTyped.size();
  }

  void checkTableau(const GameState& s) {
    std::set<CardCode> dealt(s.dealOrder.begin() + 1, s.dealOrder.begin() + 1 + s.dealtCount);
    std::set<CardCode> onBoard;
    EXPECT_EQ(s.columnCounts[0], 0);
    for (int r = 0; r < kTableauRows; ++r) EXPECT_EQ(s.tableau[r][0], 0.0f);
    for (int c = 1; c <= kColumnsOfCards; ++c) {
      EXPECT_LE(s.columnCounts[c], 9);
      EXPECT_GE(s.columnCounts[c], 0);
      EXPECT_EQ(s.tableau[0][c], 0.0f);
      for (int r = 1; r < kTableauRows; ++r) {
        const CardCode code = s.tableau[r][c];
        EXPECT_EQ(code != 0.0f, r <= s.columnCounts[c]) << "row " << r << " column " << c;
        if (code == 0.0f) continue;
        EXPECT_TRUE(dealt.count(code)) << "a card not dealt yet: " << code;
        EXPECT_TRUE(onBoard.insert(code).second) << "a card twice: " << code;
        EXPECT_FALSE(gone_.count(code)) << "a removed card came back: " << code;
      }
    }
    for (const CardCode code : dealt) {
      if (!onBoard.contains(code)) gone_.insert(code);
    }
  }

  // Nothing below row 24, right of column 73, between the columns or between the box and
  // the columns is ever written; the screen never scrolls and the cursor stays hidden.
  static void checkOutsideTheColumns(const VirtualConsole& con) {
    EXPECT_TRUE(testing::showsBlankBlue(con, 25, 1, 1, 80));
    EXPECT_TRUE(testing::showsBlankBlue(con, 1, 74, 24, 7));
    EXPECT_TRUE(testing::showsBlankBlue(con, 1, 38, 24, 5));
    for (const int column : {50, 58, 66}) EXPECT_TRUE(testing::showsBlankBlue(con, 1, column, 24, 1));
    EXPECT_EQ(con.video().scrollCount(), 0);
    EXPECT_FALSE(con.video().cursorVisible());
  }

  PlayedGame& played_;
  int pointer_ = 1;
  std::size_t followed_ = 0;
  std::set<CardCode> gone_;
};

TEST(GameInvariants, HoldAfterEveryKeyOfManyRandomGames) {
  int endedByDeck = 0;
  int endedByTenthCard = 0;
  int endedByQuit = 0;
  long keys = 0;
  for (unsigned seed = 1; seed <= 48; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PlayedGame played(seed, seed % 2 == 0);
    Referee referee(played);
    std::mt19937 keyRng(seed * 7919u);
    played.chooseKey = [&](PlayedGame&) { return randomKey(keyRng, seed % 5 == 0); };
    played.atEveryWait = [&](PlayedGame&) { referee.checkWait(); };
    // A player who keeps pressing Right while the cards are dealt: those keys are discarded
    // and must never move the pointer.
    played.console.onSound = [&](VirtualConsole& con, const SoundEvent& event) {
      if (event.hz == 44 && keyRng() % 3 == 0) con.type(keys::kRight);
    };
    EXPECT_EQ(played.play(), "LOBBYRUN");
    ASSERT_TRUE(played.reachedPlayAgain);

    const std::string tooMany = testing::rowBytes(played.promptScreen, 19, 8, 28);
    const bool tenthCard = tooMany == "TOO MANY CARDS... GAME OVER!";
    referee.checkEnd(tenthCard);
    if (tenthCard) {
      ++endedByTenthCard;
    } else if (played.game.state.dealtCount > kDeckSize) {
      ++endedByDeck;
    } else {
      EXPECT_EQ(decideKey(played.keysTyped.back()), TurnAction::Quit);
      ++endedByQuit;
    }
    keys += static_cast<long>(played.keysTyped.size());
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::cout << "games ended by the deck " << endedByDeck << ", by a tenth card " << endedByTenthCard << ", by quitting "
            << endedByQuit << "; keys " << keys << "\n";
  // The key streams must reach every way a game ends, or the check proves less than it says.
  EXPECT_GT(endedByDeck, 0);
  EXPECT_GT(endedByTenthCard, 0);
  EXPECT_GT(endedByQuit, 0);
}

}  // namespace
}  // namespace vorlane
