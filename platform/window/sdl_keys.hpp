// The window's half of the key table: SDL key presses and text input to the game's key
// texts, through the shared key table.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane::window {

// The key text an SDL key press gives, or "" when the key gives none here: printable
// characters arrive as text input instead, so that "Y" and "y" differ.
std::string keyTextForSdlKey(std::int32_t keycode, std::uint16_t modifiers);
// The key texts of an SDL text input (UTF-8): one CP437 byte per character the PC
// character set holds; other characters give nothing.
std::string keyBytesForText(const char* utf8);

}  // namespace vorlane::window
