// The terminal's half of the key table: curses key codes to the game's key texts.
#pragma once

#include <optional>
#include <string>

namespace vorlane::keys {

// The key text for a curses key code (KEY_UP, KEY_F(1), ...); nullopt for codes that are
// not keys of the game's keyboard (mouse events, resizes, unknown sequences).
std::optional<std::string> cursesKeyText(int keyCode);

}  // namespace vorlane::keys
