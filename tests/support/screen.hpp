// Test helpers: a game on the virtual console, and the screen as rows of text and colours.
#pragma once

#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "platform/virtual_console.hpp"

namespace vorlane::testing {

// A game on its own virtual console, with the set-up texts of a game in place.
struct GameFixture {
  GameFixture();
  VirtualConsole console;
  Game game;
};

// The characters of the block of `height` rows and `width` columns from (row, column),
// one string per row, characters as UTF-8.
std::vector<std::string> blockText(const VirtualConsole& console, int row, int column, int height, int width);
// The same block as colour codes: two hex digits a cell, foreground then background.
std::vector<std::string> blockColours(const VirtualConsole& console, int row, int column, int height,
                                      int width);
// The bytes of text row `row` from `column`, `width` long.
std::string rowBytes(const VirtualConsole& console, int row, int column, int width);

}  // namespace vorlane::testing
