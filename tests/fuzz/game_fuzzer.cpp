// The whole program under fuzzing: the title, the questions, the instruction pages, games and
// replays on the virtual console, played by a stream of keys from the fuzzer (keys typed when
// the program waits, and keys typed ahead while it deals and sounds). At every wait the game
// must be sound: every card dealt at most once and never back once removed, the columns as
// the rules left them after each key, the pointer where the keys put it, the board's fixed
// parts untouched. The program may end only by declining another game.
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "display/board_colours.hpp"
#include "flow/player_turn.hpp"
#include "flow/program_flow.hpp"
#include "platform/keys.hpp"
#include "platform/virtual_console.hpp"
#include "tests/fuzz/fuzz_input.hpp"

namespace vorlane::fuzz {
namespace {

// The keys a player may press, the turn's most often; quitting is rarer, so games go on.
const std::vector<std::string>& keyPool() {
  static const std::vector<std::string> pool = {
      keys::kLeft,
      keys::kRight,
      keys::kDown,
      keys::kUp,
      keys::kLeft,
      keys::kRight,
      keys::kDown,
      keys::kUp,
      keys::kDown,
      keys::kDown,
      keys::kEnter,
      keys::kEscape,
      "K",
      "M",
      "P",
      "H",
      "k",
      "m",
      "p",
      "h",
      keys::kPageDown,
      keys::extended(113),
      keys::extended(keys::kScanF1),
      keys::extended(keys::kScanHome),
      keys::extended(21),
      keys::extended(49),
      "Y",
      "y",
      "N",
      "n",
      " ",
      "1",
      "x",
  };
  return pool;
}

std::string keyFrom(Script& script) {
  const std::uint8_t b = script.byte();
  if (b >= 252) return b % 2 ? "Q" : "q";
  if (b >= 244) return std::string(1, static_cast<char>(script.byte()));  // any byte as a key
  return keyPool()[b % keyPool().size()];
}

// What the turn does with a key, as its key table says: the arrows by the key's last
// character, quit, Enter and Esc only as the whole key.
enum class Act { Nothing, Quit, Deal, Right, Left, Remove, MoveUp };
Act actOf(const std::string& key) {
  if (key.empty()) return Act::Nothing;  // no key was typed
  if (key == "Q" || key == "q") return Act::Quit;
  if (key == "\r") return Act::Deal;
  switch (key.back()) {
    case 'M': return Act::Right;
    case 'K': return Act::Left;
    case 'P': return Act::Remove;
    case 'H': return Act::MoveUp;
    default: return Act::Nothing;
  }
}

struct Board {
  std::array<std::array<CardCode, kTableauColumns>, kTableauRows> tableau{};
  std::array<int, kTableauColumns> counts{};
  bool operator==(const Board&) const = default;
};

int rankOf(CardCode code) { return static_cast<int>(code); }
int suitOf(CardCode code) {
  const float fraction = (code - static_cast<float>(rankOf(code))) * 10.0f + 0.2f;
  return static_cast<int>(fraction);
}
int compared(int rank) { return rank == 1 ? 14 : rank; }

// The board after a removal or a move up at column p, by the rules alone.
Board afterKey(Board b, Act act, int p) {
  const int n = b.counts[p];
  if (act == Act::Remove && n > 0) {
    const CardCode card = b.tableau[n][p];
    for (int k = 1; k <= 4; ++k) {
      const CardCode other = b.tableau[b.counts[k]][k];
      if (other != 0 && suitOf(other) == suitOf(card) && compared(rankOf(other)) > compared(rankOf(card))) {
        b.tableau[n][p] = 0;
        --b.counts[p];
        break;
      }
    }
  } else if (act == Act::MoveUp && n > 1) {
    for (int k = 1; k <= 4; ++k) {
      if (b.tableau[1][k] != 0) continue;
      b.tableau[1][k] = b.tableau[n][p];
      b.tableau[n][p] = 0;
      --b.counts[p];
      b.counts[k] = 1;
      break;
    }
  }
  return b;
}

class Referee {
 public:
  Referee(Game& game, VirtualConsole& console) : game_(game), console_(console) {}

  // At every poll with no key on its way: `keyTyped`, the key typed at the wait before (empty
  // when none was), has had its effect.
  void atWait(const std::string& keyTyped) {
    const GameState& s = game_.state;
    checkDeck(s);
    checkTableau(s);
    const bool wasTurn = lastWasTurn_;
    lastWasTurn_ = atTurn();
    if (!lastWasTurn_) return;
    checkTurnScreen(s);
    const Board board = boardOf(s);
    if (wasTurn && s.dealtCount == lastDealt_) {
      const Act act = actOf(keyTyped);
      if (act == Act::Deal || act == Act::Quit) fail("the turn went on after Enter or Q");
      if (board != afterKey(lastBoard_, act, lastPointer_)) fail("the columns are not as the rules leave them");
      int pointer = lastPointer_;
      if (act == Act::Right) pointer = pointer % 4 + 1;
      if (act == Act::Left) pointer = (pointer + 2) % 4 + 1;
      if (s.pointerColumn != pointer) fail("the pointer is not where the keys put it");
    } else if (s.pointerColumn != 1) {
      fail("a new turn does not start over column 1");
    }
    if (s.soundAnswer != "Y" && s.soundAnswer != "y" && s.soundAnswer != "N" && s.soundAnswer != "n") {
      fail("a game with a sound answer that is none of Y, y, N, n");
    }
    lastBoard_ = board;
    lastPointer_ = s.pointerColumn;
    lastDealt_ = s.dealtCount;
  }

 private:
  static Board boardOf(const GameState& s) { return Board{s.tableau, s.columnCounts}; }

  bool atTurn() const {
    const VideoMemory& v = console_.video();
    if (v.mode() != ScreenMode::Text) return false;
    std::string cardsLeft;
    for (int column = 14; column <= 26; ++column) cardsLeft += static_cast<char>(v.cell(17, column).ch);
    std::string prompt;
    for (int column = 9; column <= 32; ++column) prompt += static_cast<char>(v.cell(23, column).ch);
    return cardsLeft.ends_with("cards left") && prompt != " PLAY AGAIN? Y=Yes N=No ";
  }

  void checkDeck(const GameState& s) {
    if (s.dealOrder == deck_) return;
    // A new deck: a new game, whose removed cards are its own.
    deck_ = s.dealOrder;
    gone_.clear();
    lastWasTurn_ = false;
    if (s.dealOrder[1] == 0) return;  // not shuffled yet
    std::set<CardCode> cards(s.dealOrder.begin() + 1, s.dealOrder.end());
    if (cards.size() != kDeckSize) fail("the deck does not hold 52 different cards");
    for (const CardCode code : cards) {
      if (rankOf(code) < 1 || rankOf(code) > 13 || suitOf(code) < 1 || suitOf(code) > 4)
        fail("a card of no rank or suit");
    }
  }

  void checkTableau(const GameState& s) {
    if (s.dealtCount < 0 || s.dealtCount > kDeckSize + 1) fail("dealt count out of range");
    if (s.columnCounts[0] != 0) fail("column 0 holds cards");
    std::set<CardCode> dealt(s.dealOrder.begin() + 1, s.dealOrder.begin() + 1 + std::min(s.dealtCount, kDeckSize));
    std::set<CardCode> onBoard;
    for (int c = 0; c <= kColumnsOfCards; ++c) {
      if (s.columnCounts[c] < 0 || s.columnCounts[c] > 10) fail("a column count out of range");
      for (int r = 0; r < kTableauRows; ++r) {
        const CardCode code = s.tableau[r][c];
        if ((code != 0) != (c >= 1 && r >= 1 && r <= s.columnCounts[c])) fail("a card outside its column's count");
        if (code == 0) continue;
        if (!dealt.contains(code)) fail("a card on the board that was not dealt");
        if (!onBoard.insert(code).second) fail("a card twice on the board");
        if (gone_.contains(code)) fail("a removed card came back");
      }
    }
    for (const CardCode code : dealt) {
      if (!onBoard.contains(code)) gone_.insert(code);
    }
  }

  void checkTurnScreen(const GameState& s) {
    const VideoMemory& v = console_.video();
    if (s.pointerColumn < 1 || s.pointerColumn > 4) fail("the pointer is off the columns");
    for (int column = 40; column <= 80; ++column) {
      const Cell& cell = v.cell(1, column);
      const bool pointer = column == 8 * s.pointerColumn + 38;
      if (pointer ? !(cell.ch == 25 && cell.fg == kPointerColour && cell.bg == kTableColour)
                  : !(cell.ch == ' ' && cell.bg == kTableColour)) {
        fail("row 1 is not the pointer alone over its column");
      }
    }
    const auto blankBlue = [&](int row, int column, int height, int width) {
      for (int r = row; r < row + height; ++r) {
        for (int c = column; c < column + width; ++c) {
          if (v.cell(r, c).ch != ' ' || v.cell(r, c).bg != kTableColour) return false;
        }
      }
      return true;
    };
    if (!blankBlue(25, 1, 1, 80) || !blankBlue(2, 74, 23, 7) || !blankBlue(2, 38, 23, 5) || !blankBlue(21, 14, 1, 12)) {
      fail("something written outside the columns and the frame");
    }
    for (const int column : {50, 58, 66}) {
      if (!blankBlue(2, column, 23, 1)) fail("something written between the columns");
    }
    const int left = kDeckSize - s.dealtCount;
    std::string line;
    for (int column = 14; column <= 26; ++column) line += static_cast<char>(v.cell(17, column).ch);
    if (line != (left < 10 ? " " : "") + std::to_string(left) + " cards left") fail("the cards-left line is wrong");
    if (v.cursorVisible()) fail("the cursor shows on the board");
  }

  Game& game_;
  VirtualConsole& console_;
  std::array<CardCode, kDeckSize + 1> deck_{};
  std::set<CardCode> gone_;
  bool lastWasTurn_ = false;
  Board lastBoard_;
  int lastPointer_ = 0;
  int lastDealt_ = 0;
};

}  // namespace
}  // namespace vorlane::fuzz

using namespace vorlane;
using namespace vorlane::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  VirtualConsole console;
  console.setRandom([rng = std::mt19937(script.byte() << 8 | script.byte())]() mutable {
    return static_cast<float>(rng() >> 8) / 16777216.0f;  // 24 bits: below 1 in single precision
  });
  console.setEquipmentByte(script.byte() % 8 == 0 ? kEquipmentMonochrome : kEquipmentColor);
  console.idlePollLimit = 100;
  Game game(console);
  // Most runs start as a replay does, at the deal: the title and the questions take long.
  const std::uint8_t start = script.byte();
  if (start % 4 != 0) {
    game.state.restartFlag = true;
    game.state.soundAnswer = start % 2 ? "Y" : "N";
  }
  // Some runs show the game in words, some of them asking for the board at every wait: a
  // sentence is one line of plain text and never names a card that is not one.
  const bool words = (start & 8) != 0;
  const bool describeAlways = (start & 16) != 0;
  console.setWordsShown(words);
  console.onTold = [](VirtualConsole&, const Told& told) {
    for (const char ch : told.words) {
      if (ch < ' ' || ch > '~') fail("a sentence that is not one line of plain text");
    }
    // Where a sentence names a card, a card that is none would read "no card".
    for (const char* lead : {"the ", ": ", ", ", " and "}) {
      if (told.words.find(std::string(lead) + "no card") != std::string::npos) fail("a sentence names no card");
    }
  };
  Referee referee(game, console);
  std::string lastKey;
  console.onPoll = [&](VirtualConsole& con) {
    if (con.keysWaiting() != 0 || con.keysNotYetTyped() != 0) return;
    if (describeAlways) con.requestDescription();
    referee.atWait(lastKey);
    lastKey.clear();
    if (script.done()) return;  // the player stops: the console runs out of keys
    lastKey = keyFrom(script);
    con.typeWhenWaiting(lastKey);
  };
  // Keys typed while the program deals and sounds: the turn discards them.
  console.onSound = [&](VirtualConsole& con, const SoundEvent&) {
    if (!script.done() && script.byte() % 16 == 0) con.type(keyFrom(script));
  };
  try {
    runVorlane(game);
  } catch (const ProgramEnded& ended) {
    if (ended.companion != "LOBBYRUN") fail("the program ended without its companion");
  } catch (const KeysExhausted&) {
    // the script's keys are used up
  }
  return 0;
}
