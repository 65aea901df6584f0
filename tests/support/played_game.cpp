#include "tests/support/played_game.hpp"

#include <random>
#include <stdexcept>

#include "core/card.hpp"
#include "flow/program_flow.hpp"
#include "tests/support/screen.hpp"

namespace vorlane::testing {
namespace {

// Far more waits than any game takes: a player whose keys have stopped changing anything
// would otherwise play on for ever, and the test would hang instead of failing.
constexpr int kMaxWaits = 20000;

}  // namespace

PlayedGame::PlayedGame(unsigned deckSeed, bool soundOn) {
  console.setRandom([rng = std::mt19937(deckSeed)]() mutable {
    // 24 random bits: strictly below 1 in single precision.
    return static_cast<float>(rng() >> 8) / 16777216.0f;
  });
  game.state.restartFlag = true;
  static const std::string kYes = "Y";
  static const std::string kNo = "N";
  game.state.soundAnswer = soundOn ? kYes : kNo;
}

bool PlayedGame::atPlayAgain(const VirtualConsole& console) {
  return rowBytes(console, 23, 9, 24) == " PLAY AGAIN? Y=Yes N=No ";
}

std::string PlayedGame::play() {
  console.onPoll = [this](VirtualConsole& con) {
    const bool keyOnItsWay = con.keysWaiting() != 0 || con.keysNotYetTyped() != 0;
    if (atPlayAgain(con)) {
      // A key typed ahead answers the question by itself.
      promptScreen.video() = con.video();
      reachedPlayAgain = true;
      if (!keyOnItsWay) con.typeWhenWaiting("N");
      return;
    }
    if (keyOnItsWay) return;
    ++waits;
    if (waits > kMaxWaits) throw std::runtime_error("the game never ended: " + std::to_string(waits) + " waits");
    if (atEveryWait) atEveryWait(*this);
    const std::string key = chooseKey(*this);
    keysTyped.push_back(key);
    con.typeWhenWaiting(key);
  };
  try {
    enterProgram(game);
  } catch (const ProgramEnded& ended) {
    return ended.companion;
  }
}

bool canRemove(const GameState& s, int column) {
  const CardCode selected = bottomCard(s, column);
  if (selected == 0) return false;
  for (int k = 1; k <= kColumnsOfCards; ++k) {
    const CardCode other = bottomCard(s, k);
    if (decodeSuit(other, kCompareMargin) == decodeSuit(selected, kCompareMargin) &&
        comparisonRank(decodeRank(other)) > comparisonRank(decodeRank(selected))) {
      return true;
    }
  }
  return false;
}

}  // namespace vorlane::testing
