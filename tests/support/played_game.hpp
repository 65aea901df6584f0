// A whole game played on the virtual console by a scripted player, who types one key each
// time the turn waits, and answers "N" at the play-again question.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "platform/virtual_console.hpp"

namespace vorlane::testing {

struct PlayedGame {
  // The deck comes from a generator of the test's own, seeded with `deckSeed`, so a game is
  // the same whatever generator the console has. The game starts as a restart does: no
  // title, no questions, the sound as given.
  PlayedGame(unsigned deckSeed, bool soundOn);

  // Plays until the program ends; returns the companion program's name.
  std::string play();

  // Whether the play-again question is on the screen.
  static bool atPlayAgain(const VirtualConsole& console);

  VirtualConsole console;
  Game game{console};
  // Chooses the next key each time the turn waits.
  std::function<std::string(PlayedGame&)> chooseKey;
  // Called each time the turn waits, before the next key is chosen: every key typed so far
  // has had its effect.
  std::function<void(PlayedGame&)> atEveryWait;
  std::vector<std::string> keysTyped;
  int waits = 0;
  // The screen as the play-again question showed it.
  VirtualConsole promptScreen;
  bool reachedPlayAgain = false;
};

// Whether a column's bottom card may go: another column's bottom card has its suit and a
// higher rank.
bool canRemove(const GameState& s, int column);

}  // namespace vorlane::testing
