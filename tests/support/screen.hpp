// Test helpers: a game on the virtual console, and the screen as rows of text and colours.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "platform/screen_text.hpp"
#include "platform/virtual_console.hpp"

namespace vorlane {

// How a failed test shows a cell and a sound of the virtual console.
inline void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "{" << static_cast<int>(cell.ch) << ", fg " << static_cast<int>(cell.fg) << ", bg "
       << static_cast<int>(cell.bg) << "}";
}
inline void PrintTo(SoundEvent::Kind kind, std::ostream* out) {
  *out << (kind == SoundEvent::Kind::Beep ? "Beep" : "Tone");
}
inline void PrintTo(const SoundEvent& event, std::ostream* out) {
  if (event.kind == SoundEvent::Kind::Beep) {
    *out << "Beep";
  } else {
    *out << "Tone " << event.hz << " Hz " << event.ticks << " ticks";
  }
}

inline void PrintTo(Telling how, std::ostream* out) {
  static constexpr const char* kNames[] = {"Event", "Alert", "Screen", "Description"};
  *out << kNames[static_cast<int>(how)];
}
inline void PrintTo(const Told& told, std::ostream* out) {
  PrintTo(told.how, out);
  *out << " \"" << told.words << "\"";
}

}  // namespace vorlane

namespace vorlane::testing {

// A game on its own virtual console, with the set-up texts of a game in place.
struct GameFixture {
  GameFixture();
  VirtualConsole console;
  Game game;
};

// The screen texts of platform/screen_text.hpp, read off a console.
inline std::vector<std::string> blockText(const VirtualConsole& console, int row, int column, int height, int width) {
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
