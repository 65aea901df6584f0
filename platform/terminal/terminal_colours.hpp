// The 16 text colours on terminals of every colour depth.
#pragma once

#include "platform/palette.hpp"

namespace vorlane::terminal {

// Direct: the terminal takes any RGB colour (its colour numbers are 0xRRGGBB), so the VGA
// colours are sent exactly.
enum class ColourDepth { Monochrome, Eight, Sixteen, Xterm256, Direct };

// The depth to use for a terminal reporting `colours` colours (0 without colour); `rgb` is
// its description's RGB flag, which marks direct colour.
ColourDepth depthFor(int colours, bool monochromeWanted, bool rgb = false);

// The xterm-256 entry nearest to a colour, from the fixed part of that palette (16..255),
// whose entries do not change with the terminal's theme.
int nearestXterm256(palette::Rgb colour);

// How one cell with text colours fg and bg (0..15) is shown at a depth: its colours (-1 where
// none is used) and the attributes that stand in for what the depth lacks. The colours are
// text colours in the video memory's (CGA) order with 8 and 16 colours, xterm-256 entries,
// or 0xRRGGBB in direct colour; the screen writer numbers them as the terminal's own colour
// strings take them.
struct CellStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool blank = false;  // monochrome: the character would be invisible in colour
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

CellStyle styleFor(int fg, int bg, ColourDepth depth);

// The ANSI number (setaf, setab) of a text colour 0..15: ANSI swaps blue with red and cyan
// with brown.
int ansiNumber(int colour);

}  // namespace vorlane::terminal
