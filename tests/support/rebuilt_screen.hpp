// A text screen read back from its text form (platform/screen_text.hpp) made video memory
// again, for the runners that show a recorded or reported screen on another front-end.
#pragma once

#include <optional>
#include <string>

#include "platform/screen_text.hpp"
#include "platform/video_memory.hpp"

namespace vorlane::testing {

// Writes every cell through the screen's own operations. The last cell of the screen cannot
// be written without scrolling, so it is set by clearing the screen in its colours first
// (the game never writes the last row); a screen whose last cell holds a character, or a
// graphics screen, cannot be rebuilt and `problem` says why.
inline std::optional<VideoMemory> rebuildText(const ScreenText& screen, std::string& problem) {
  if (screen.mode != ScreenMode::Text) {
    problem = "only a text screen can be rebuilt";
    return std::nullopt;
  }
  const Cell& last = screen.cells.back();
  if (last.ch != ' ') {
    problem = "the last cell holds a character";
    return std::nullopt;
  }
  VideoMemory video;
  video.setTextMode();
  video.setColor(last.fg, last.bg, screen.border);
  video.clearScreen();
  for (int row = 1; row <= screen.rows; ++row) {
    for (int column = 1; column <= screen.columns; ++column) {
      if (row == screen.rows && column == screen.columns) continue;
      const Cell& cell = screen.cell(row, column);
      video.locate(row, column);
      video.setColor(cell.fg, cell.bg);
      video.writeText(std::string(1, static_cast<char>(cell.ch)));
    }
  }
  video.locate(screen.cursorRow, screen.cursorColumn, screen.cursorVisible ? 1 : 0);
  return video;
}

}  // namespace vorlane::testing
