// The IBM PC fonts, rasterised by tools/font_generator.cpp from the outline fonts of the
// fonts-pc package. Each glyph row is a bit pattern with the leftmost pixel in the highest bit.
// The 8x8 table, which graphics-mode text needs in every build, is kept in the tree
// (cga_font.cpp); the VGA tables are made at build time where a front-end draws glyphs.
#pragma once

#include <cstdint>

namespace vorlane::fonts {

// 8x8, the graphics-mode text of a colour adapter: bit 7 is the leftmost pixel.
extern const std::uint8_t kCga8x8[256][8];
// 9x16, text mode as a VGA monitor shows it: bit 8 is the leftmost pixel.
extern const std::uint16_t kVga9x16[256][16];
// 8x16, the narrower VGA look: bit 7 is the leftmost pixel.
extern const std::uint8_t kVga8x16[256][16];

}  // namespace vorlane::fonts
