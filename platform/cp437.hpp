// Code page 437: the character set of the PC screen, with the graphic glyphs that the
// screen shows for the control codes 0x01..0x1F and 0x7F (smiley, card suits, arrows, ...).
#pragma once

#include <cstdint>
#include <string>

namespace vorlane::cp437 {

// The Unicode code point the screen shows for a byte. Byte 0 shows as a blank.
char32_t toUnicode(std::uint8_t byte);

// The same, encoded as UTF-8.
std::string toUtf8(std::uint8_t byte);

// A code point of the Basic Multilingual Plane as UTF-8.
std::string encodeUtf8(char32_t c);

}  // namespace vorlane::cp437
