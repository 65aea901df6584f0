#include "platform/terminal/terminal_colours.hpp"

#include <array>
#include <limits>

namespace vorlane::terminal {
namespace {

// ANSI colour numbers of the CGA colours 0..7 (ANSI swaps blue with red, cyan with yellow).
constexpr std::array<int, 8> kCgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

palette::Rgb xterm256(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  return {static_cast<std::uint8_t>(kCubeLevels[cube / 36]), static_cast<std::uint8_t>(kCubeLevels[cube / 6 % 6]),
          static_cast<std::uint8_t>(kCubeLevels[cube % 6])};
}

int distance(palette::Rgb a, palette::Rgb b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Light enough that a monochrome screen shows it as the lit background of reverse video.
bool isLight(int colour) {
  const palette::Rgb rgb = palette::kText[colour & 15];
  return 299 * rgb.r + 587 * rgb.g + 114 * rgb.b >= 128 * 1000;
}

}  // namespace

int ansiNumber(int colour) { return kCgaToAnsi[colour & 7] + (colour & 8); }

ColourDepth depthFor(int colours, bool monochromeWanted, bool rgb) {
  if (monochromeWanted || colours < 8) return ColourDepth::Monochrome;
  if (rgb || colours > 256) return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Xterm256;
  if (colours >= 16) return ColourDepth::Sixteen;
  return ColourDepth::Eight;
}

int nearestXterm256(palette::Rgb colour) {
  int best = 16;
  int bestDistance = std::numeric_limits<int>::max();
  for (int index = 16; index < 256; ++index) {
    const int d = distance(colour, xterm256(index));
    if (d < bestDistance) {
      best = index;
      bestDistance = d;
    }
  }
  return best;
}

CellStyle styleFor(int fg, int bg, ColourDepth depth) {
  fg &= 15;
  bg &= 15;
  CellStyle style;
  switch (depth) {
    case ColourDepth::Direct:
      style.fg = static_cast<int>(palette::packRgb(palette::kText[fg]));
      style.bg = static_cast<int>(palette::packRgb(palette::kText[bg]));
      break;
    case ColourDepth::Xterm256: {
      // Every cell of every present asks; the search runs once per colour.
      static const std::array<int, 16> kNearest = [] {
        std::array<int, 16> table{};
        for (int colour = 0; colour < 16; ++colour) table[colour] = nearestXterm256(palette::kText[colour]);
        return table;
      }();
      style.fg = kNearest[fg];
      style.bg = kNearest[bg];
      break;
    }
    case ColourDepth::Sixteen:
      style.fg = fg;
      style.bg = bg;
      break;
    case ColourDepth::Eight:
      // Bright foregrounds by bold; bright backgrounds as their dark twin.
      style.fg = fg & 7;
      style.bg = bg & 7;
      style.bold = fg >= 8;
      break;
    case ColourDepth::Monochrome:
      style.bold = fg >= 8;
      style.reverse = isLight(bg);
      style.blank = fg == bg;
      break;
  }
  return style;
}

}  // namespace vorlane::terminal
