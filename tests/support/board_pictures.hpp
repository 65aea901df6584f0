// Test helpers for the board: card codes as the deck makes them, reference card pictures,
// columns laid out the way the deals lay them out, and checks of what the board shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "platform/virtual_console.hpp"
#include "tests/support/screen.hpp"

namespace vorlane::testing {

// The code of a card exactly as the deck builds it: the suit fraction is accumulated in
// single precision (the king of spades is 13.3999996).
CardCode cardCode(int rank, int suit);

// The 7x7 picture of one card (text and colours), drawn alone on a fresh screen.
struct CardPicture {
  std::vector<std::string> text;
  std::vector<std::string> colours;
};
CardPicture cardPicture(int rank, int suit);

// The card's picture at (top, left) on the console, compared whole.
::testing::AssertionResult showsCard(const VirtualConsole& console, int top, int left, int rank, int suit);
// Every cell of the block is a blank with a blue background.
::testing::AssertionResult showsBlankBlue(const VirtualConsole& console, int row, int column, int height, int width);

// Puts the cards of each column (index 0 is column 1) on the board the way successive
// deals do: row by row, the all-columns redraw after each row. Sets dealtCount to the
// number of cards placed unless `dealtCount` is given.
void layOutColumns(Game& game, const std::vector<std::vector<CardCode>>& columns, int dealtCount = -1);

// Column c of the board (rows 2..24, its seven screen columns) shows exactly its cards as
// if drawn from row 1 down on a blue background; blank cells only need to be blue.
::testing::AssertionResult columnShowsItsCards(const VirtualConsole& console, const GameState& state, int c);

// Only the tones of the sound log, as frequencies; beeps show as -1.
std::vector<int> toneLog(const VirtualConsole& console);

}  // namespace vorlane::testing
