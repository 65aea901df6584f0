// The player's turn between two deals: the pointer over the columns and the keys.
#pragma once

#include <iosfwd>
#include <string_view>

#include "core/game_state.hpp"

namespace vorlane {

// Yellow, on the table's blue: a down arrow.
inline constexpr int kPointerColour = 14;
inline constexpr unsigned char kPointerGlyph = 0x19;

// What the turn does with one key text.
enum class TurnAction {
  Ignore,   // outside the eight keys of the turn: not even the pointer is repainted
  Quit,     // "Q" or "q": the game is judged at once
  Deal,     // Enter: the turn ends and the next row is dealt
  Right,    // last character "M"
  Left,     // last character "K"
  Remove,   // last character "P"
  MoveUp,   // last character "H"
  Repaint,  // Esc: accepted, the pointer is repainted where it is
};

// The eight-way key filter and the dispatch choice. The arrows are recognised by the last
// character alone (so "K", "M", "P", "H" typed as letters act as arrows); quit, Enter and
// Esc must be the whole key text.
TurnAction decideKey(std::string_view key);
// How a failed test names an action; GoogleTest finds it beside the type. The program itself
// never prints one.
void PrintTo(TurnAction action, std::ostream* out);

// Returns on Enter; Q or q enters endOfGame and does not return.
void playerTurn(Game& game);
// The down arrow in yellow on blue at row 1 over the pointer's column; leaves 0 on 1.
void drawPointer(Game& game);
// A blank in the active colour where the arrow stands.
void erasePointer(Game& game);
// Whether the arrow stands on the screen over the pointer's column (it is gone after Enter).
bool pointerShown(const Game& game);

}  // namespace vorlane
