// The board as the game holds it, at each wait for a key, for the line front-end's end-to-end
// test: the same game the real program plays with the same clock and keys, on the virtual
// console, told by no words.
//
//   vorlane_lines_truth HH:MM:SS KEY...
//
// prints a line at each wait for a key, as the test's player writes what it believes:
//   wait N | R:S R:S ... | ... | ... | ... | left L | pointer P
// the four columns top to bottom as rank (1 ace .. 13 king) and suit (1 hearts, 2 diamonds,
// 3 clubs, 4 spades) as the cards are drawn, the cards left under the deck and the pointer's
// column (0 while it is shown over none). KEY is a name of tests/support/replay.hpp (Left,
// Down, Enter, a character, ...). Ends at the end of the program or of the keys.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/card.hpp"
#include "core/game_state.hpp"
#include "flow/program_flow.hpp"
#include "platform/virtual_console.hpp"
#include "tests/support/played_game.hpp"
#include "tests/support/replay.hpp"

namespace {

struct KeysRanOut {};

std::string board(const vorlane::GameState& s, bool turn) {
  std::string line;
  for (int c = 1; c <= vorlane::kColumnsOfCards; ++c) {
    line += " |";
    for (int r = 1; r <= s.columnCounts[c]; ++r) {
      const vorlane::CardCode code = s.tableau[r][c];
      line += " " + std::to_string(vorlane::decodeRank(code)) + ":" +
              std::to_string(vorlane::decodeSuit(code, vorlane::kDrawMargin));
    }
  }
  const int left = vorlane::kDeckSize - std::min(s.dealtCount, vorlane::kDeckSize);
  return line + " | left " + std::to_string(left) + " | pointer " + std::to_string(turn ? s.pointerColumn : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vorlane_lines_truth HH:MM:SS KEY...\n");
    return 2;
  }
  vorlane::VirtualConsole console;
  console.setTimeOfDay(argv[1]);
  vorlane::Game game(console);
  int next = 2;
  int waits = 0;
  console.onPoll = [&](vorlane::VirtualConsole& con) {
    if (con.keysWaiting() != 0 || con.keysNotYetTyped() != 0) return;
    ++waits;
    // The turn shows the pointer from its first wait to the end of the game.
    const bool turn = game.state.pointerColumn != 0 && !vorlane::testing::PlayedGame::atPlayAgain(con);
    std::printf("wait %d%s\n", waits, board(game.state, turn).c_str());
    if (next >= argc) throw KeysRanOut{};
    const auto key = vorlane::replay::keyFromName(argv[next++]);
    if (!key) {
      std::fprintf(stderr, "no key is named %s\n", argv[next - 1]);
      throw KeysRanOut{};
    }
    con.typeWhenWaiting(*key);
  };
  try {
    vorlane::runVorlane(game);
  } catch (const vorlane::ProgramEnded&) {
  } catch (const KeysRanOut&) {
  }
  return 0;
}
