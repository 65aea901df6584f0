// How the PC screen is laid out on a terminal of any size: the 80x25 text screen centred
// with the surround in the border colour, the 320x200 frame as half-block cells at the
// largest scale that fits, and a notice when the terminal is too small. Pure functions of
// the video memory and the terminal size, so the terminal front-end only sends the cells.
#pragma once

#include <string>
#include <vector>

#include "platform/video_memory.hpp"

namespace vorlane::terminal {

// The game never writes the last text row, so 80x24 is enough to play.
inline constexpr int kNeededColumns = 80;
inline constexpr int kNeededLines = 24;
// The largest terminal the game lays itself out on; a larger one shows it in this much of
// itself, at the top left. Room enough for the graphics screen at one cell per pixel.
inline constexpr int kLargestColumns = 512;
inline constexpr int kLargestLines = 192;

// One terminal cell: a Unicode character in text colours 0..15 (CGA order).
struct TerminalCell {
  char32_t ch = U' ';
  int fg = 7;
  int bg = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

struct Layout {
  bool tooSmall = false;
  int top = 0;            // terminal line of the screen's first row, from 0
  int left = 0;           // terminal column of the screen's first column, from 0
  int rows = 0;           // terminal lines the screen covers (text: 24 or 25)
  int columns = 0;        // terminal columns the screen covers
  int pixelsPerCell = 0;  // graphics: pixels per cell across (4, 2 or 1); a cell is two
                          // such squares stacked
};

Layout layoutFor(ScreenMode mode, int terminalColumns, int terminalLines);

// The lines of the notice shown while the terminal is smaller than the game needs.
std::vector<std::string> tooSmallNotice(int terminalColumns, int terminalLines);

// The whole terminal, row by row (terminalColumns * terminalLines cells).
std::vector<TerminalCell> composeScreen(const VideoMemory& video, int terminalColumns, int terminalLines);

// Where the text cursor shows, or false when it is hidden or off the terminal.
bool cursorPosition(const VideoMemory& video, int terminalColumns, int terminalLines, int& line, int& column);

}  // namespace vorlane::terminal
