// Test helpers: a game on the virtual console, and the screen as rows of text and colours.
#pragma once

#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "platform/screen_text.hpp"
#include "platform/virtual_console.hpp"

namespace vorlane::testing {

// A game on its own virtual console, with the set-up texts of a game in place.
struct GameFixture {
  GameFixture();
  VirtualConsole console;
  Game game;
};

// The screen texts of platform/screen_text.hpp, read off a console.
inline std::vector<std::string> blockText(const VirtualConsole& console, int row, int column, int height,
                                          int width) {
  return vorlane::blockText(console.video(), row, column, height, width);
}
inline std::vector<std::string> blockColours(const VirtualConsole& console, int row, int column, int height,
                                             int width) {
  return vorlane::blockColours(console.video(), row, column, height, width);
}
inline std::string rowBytes(const VirtualConsole& console, int row, int column, int width) {
  return vorlane::rowBytes(console.video(), row, column, width);
}
using vorlane::blockColours;
using vorlane::blockText;
using vorlane::rowBytes;

}  // namespace vorlane::testing
