// The terminal's half of the key table: curses key codes to the game's key texts, and the
// sequences the terminal's description gives for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal_input.hpp"

namespace vorlane::keys {

// The key text for a curses key code (KEY_UP, KEY_F(1), ...); nullopt for codes that are
// not keys of the game's keyboard (mouse events, resizes, unknown sequences).
std::optional<std::string> cursesKeyText(int keyCode);

// The sequences the description of the terminal set up now names for the game's keys.
std::vector<terminal::KeySequence> describedKeySequences();

}  // namespace vorlane::keys
