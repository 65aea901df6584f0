// The whole program state and the two values every routine of the game works on.
#pragma once

#include <array>
#include <string>

#include "platform/console.hpp"

namespace vorlane {

inline constexpr int kColumnsOfCards = 4;
inline constexpr int kTableauRows = 14;    // rows 0..13, row 0 never written
inline constexpr int kTableauColumns = 5;  // columns 0..4, column 0 never written
inline constexpr int kDeckSize = 52;

// One card: rank + suit / 10 in single precision; 0 is no card.
using CardCode = float;

// Every value of the program, value-initialised: every number 0, every text empty, every
// array zeroed. A restart replaces the whole of it, so nothing survives by accident.
struct GameState {
  // The board: tableau[row][column], rows 1..columnCounts[column] hold the column's cards.
  std::array<std::array<CardCode, kTableauColumns>, kTableauRows> tableau{};
  std::array<int, kTableauColumns> columnCounts{};
  int dealtCount = 0;
  std::array<CardCode, kDeckSize + 1> buildDeck{};
  std::array<CardCode, kDeckSize + 1> dealOrder{};
  int tallestColumn = 0;

  // Program flow.
  bool restartFlag = false;
  std::string soundAnswer;
  bool colorAdapter = false;
  std::string presentsLine;
  std::string logoInitials;
  int flashPause = 0;
  std::string suitGlyphs;
  std::string cardsLeftFormat;
  std::string rankLetters;

  // The pointer of the player's turn: the tableau column it stands over.
  int pointerColumn = 0;

  // The words of what the screen shows besides the cards (a question, a page, the end of a
  // game), to be said again when the player asks; kept only for a front-end that shows words.
  std::string screenWords;

  // The title's flashing picture.
  Image titleSprite;
};

// The texts a game is set up with before its deck is shuffled: the four suit glyphs, the
// pattern of the count of cards left, and the rank letters (the ten has none of its own).
inline void setUpGameTexts(GameState& s) {
  s.suitGlyphs = "\x03\x04\x05\x06";
  s.cardsLeftFormat = "## cards left";
  s.rankLetters = "A23456789JQK";
}

struct Game {
  explicit Game(Console& c) : console(c) {}
  Console& console;
  GameState state;
};

// Thrown by restartProgram: everything in progress is abandoned and the flow starts again
// with a fresh state, skipping the title and the questions.
struct RestartRequested {
  bool soundOn = false;
};

}  // namespace vorlane
