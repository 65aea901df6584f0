// The screen as text, for a person or a test to read, and read back. One format serves the
// unit tests' messages, the window's frame dump, the web page's probe and the recorded games:
//
//   vorlane-screen text border 0 cursor 1 row 24 column 1
//    1 |80 characters as UTF-8|                   25 rows
//    1 |80 colour codes: foreground, background|  25 rows, two hex digits a cell
//
//   vorlane-screen graphics background 1 palette 0 pixels 0123456789abcdef
//    1 |the 40 characters written, blank where none is|   25 rows
//
// A graphics screen's picture is given by a digest of its 320x200 pixels (and its colours by
// the background and palette), its text by the 40x25 character map.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_memory.hpp"

namespace vorlane {

// The bytes of text row `row` from `column`, `width` long (the whole row by default).
std::string rowBytes(const VideoMemory& screen, int row, int column = 1, int width = VideoMemory::kColumns);
// The characters of the block of `height` rows and `width` columns from (row, column), one
// string per row, as UTF-8.
std::vector<std::string> blockText(const VideoMemory& screen, int row, int column, int height, int width);
// The same block as colour codes: two hex digits a cell, foreground then background, the
// cells separated by blanks.
std::vector<std::string> blockColours(const VideoMemory& screen, int row, int column, int height, int width);

// The whole screen in the format above.
std::string toText(const VideoMemory& screen);

// A screen read back from that format. Characters are code page 437 bytes (a blank stands
// for a graphics cell where nothing was written); a graphics screen's cells have no colours.
struct ScreenText {
  ScreenMode mode = ScreenMode::Text;
  int border = 0;
  bool cursorVisible = false;
  int cursorRow = 1;
  int cursorColumn = 1;
  int background = 0;
  int palette = 0;
  std::string pixels;  // the digest, graphics only
  int rows = VideoMemory::kRows;
  int columns = VideoMemory::kColumns;
  std::vector<Cell> cells;  // row by row
  const Cell& cell(int row, int column) const { return cells[(row - 1) * columns + (column - 1)]; }
};

// Reads one screen from the start of `text`; on failure says why in `problem`.
std::optional<ScreenText> parseScreenText(std::string_view text, std::string& problem);

// How `seen` differs from `expected`, both in the format above: "" when they are the same,
// else the first difference (a field of the first line, or a row and column with the
// character and colours expected and seen).
std::string firstDifference(std::string_view expected, std::string_view seen);

// The number of lines one screen takes in the format above.
int screenTextLines(ScreenMode mode);

}  // namespace vorlane
