// The colours of the PC screen: the 16 text colours as a VGA monitor shows them, and the
// four colours of the 320x200 mode.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane::palette {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour as 0x00RRGGBB.
inline constexpr std::uint32_t packRgb(Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

// Text colours 0..15 in CGA order; brown is #AA5500, not dark yellow.
// Four colours a row.
// clang-format off
inline constexpr std::array<Rgb, 16> kText = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// The text colour that graphics colour 1..3 shows as in palette 0 (green, red, brown)
// and palette 1 (cyan, magenta, light grey). Colour 0 shows as the background colour.
inline constexpr std::array<std::array<int, 4>, 2> kGraphicsPalettes = {{
    {0, 2, 4, 6},
    {0, 3, 5, 7},
}};

// The screen colour of graphics pixel value `pixel` (0..3) with the given background
// (a text colour 0..15) and palette (0 or 1).
inline Rgb graphicsColour(int pixel, int background, int paletteIndex) {
  if (pixel == 0) return kText[background & 15];
  return kText[kGraphicsPalettes[paletteIndex & 1][pixel & 3]];
}

}  // namespace vorlane::palette
