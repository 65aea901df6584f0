#include "platform/terminal/terminal_screen.hpp"

#include <algorithm>
#include <array>

#include "platform/cp437.hpp"
#include "platform/fonts.hpp"
#include "platform/palette.hpp"

namespace vorlane::terminal {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

// The text colour a graphics pixel value shows as.
int graphicsTextColour(const VideoMemory& video, int pixel) {
  if (pixel == 0) return video.graphicsBackground() & 15;
  return palette::kGraphicsPalettes[video.palette() & 1][pixel & 3];
}

// The pixel value that stands for a square of pixels: any lit pixel wins over the
// background, so one-pixel lines and the flashing picture do not vanish when scaled down;
// among lit values the most frequent, ties to the higher value.
int representativePixel(const VideoMemory& video, int x0, int y0, int size) {
  std::array<int, 4> counts{};
  for (int y = y0; y < y0 + size; ++y) {
    for (int x = x0; x < x0 + size; ++x) ++counts[video.pixel(x, y) & 3];
  }
  int best = 0;
  for (int value = 1; value < 4; ++value) {
    if (counts[value] > 0 && (best == 0 || counts[value] >= counts[best])) best = value;
  }
  return best;
}

// Whether the 8x8 block of graphics text cell (row, column) still shows the character
// written there: a picture drawn over it since then is shown as pixels instead.
bool showsItsCharacter(const VideoMemory& video, int row, int column, std::uint8_t ch) {
  const int x0 = (column - 1) * 8;
  const int y0 = (row - 1) * 8;
  for (int dy = 0; dy < 8; ++dy) {
    const std::uint8_t bits = fonts::kCga8x8[ch][dy];
    for (int dx = 0; dx < 8; ++dx) {
      const int expected = (bits & (0x80 >> dx)) ? VideoMemory::kGraphicsTextColour : 0;
      if (video.pixel(x0 + dx, y0 + dy) != expected) return false;
    }
  }
  return true;
}

void composeText(const VideoMemory& video, const Layout& layout, int terminalColumns,
                 std::vector<TerminalCell>& cells) {
  for (int row = 1; row <= layout.rows; ++row) {
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      const Cell& c = video.cell(row, column);
      cells[(layout.top + row - 1) * terminalColumns + layout.left + column - 1] =
          TerminalCell{cp437::toUnicode(c.ch), c.fg, c.bg};
    }
  }
}

void composeGraphics(const VideoMemory& video, const Layout& layout, int terminalColumns,
                     std::vector<TerminalCell>& cells) {
  const int size = layout.pixelsPerCell;
  for (int line = 0; line < layout.rows; ++line) {
    for (int column = 0; column < layout.columns; ++column) {
      const int x = column * size;
      const int y = line * 2 * size;
      const int top = graphicsTextColour(video, representativePixel(video, x, y, size));
      const int bottom = graphicsTextColour(video, representativePixel(video, x, y + size, size));
      cells[(layout.top + line) * terminalColumns + layout.left + column] =
          top == bottom ? TerminalCell{U' ', top, bottom} : TerminalCell{kUpperHalfBlock, top, bottom};
    }
  }
  // Text of the graphics screen as real characters: the block of cells a character covers
  // shows the background with the character near its middle row, at its left.
  const int blockColumns = 8 / size;
  const int blockLines = 4 / size;
  const int background = graphicsTextColour(video, 0);
  const int ink = graphicsTextColour(video, VideoMemory::kGraphicsTextColour);
  for (int row = 1; row <= VideoMemory::kGraphicsRows; ++row) {
    for (int column = 1; column <= VideoMemory::kGraphicsColumns; ++column) {
      const std::uint8_t ch = video.graphicsChar(row, column);
      if (ch == 0 || ch == ' ' || !showsItsCharacter(video, row, column, ch)) continue;
      const int firstLine = (row - 1) * blockLines;
      const int firstColumn = (column - 1) * blockColumns;
      for (int dl = 0; dl < blockLines; ++dl) {
        const int line = firstLine + dl;
        if (line >= layout.rows) break;
        for (int dc = 0; dc < blockColumns; ++dc) {
          TerminalCell& cell = cells[(layout.top + line) * terminalColumns + layout.left + firstColumn + dc];
          cell = TerminalCell{U' ', background, background};
          if (dl == (blockLines - 1) / 2 && dc == 0) cell = TerminalCell{cp437::toUnicode(ch), ink, background};
        }
      }
    }
  }
}

}  // namespace

Layout layoutFor(ScreenMode mode, int terminalColumns, int terminalLines) {
  Layout layout;
  if (terminalColumns < kNeededColumns || terminalLines < kNeededLines) {
    layout.tooSmall = true;
    return layout;
  }
  if (mode == ScreenMode::Text) {
    layout.columns = VideoMemory::kColumns;
    layout.rows = std::min(terminalLines, static_cast<int>(VideoMemory::kRows));
  } else {
    // 1:4 in 80x25, 1:2 from 160x50, 1:1 from 320x100; a 24-line terminal loses the
    // frame's last eight pixel rows.
    layout.pixelsPerCell = 4;
    if (terminalColumns >= 320 && terminalLines >= 100) {
      layout.pixelsPerCell = 1;
    } else if (terminalColumns >= 160 && terminalLines >= 50) {
      layout.pixelsPerCell = 2;
    }
    layout.columns = VideoMemory::kWidth / layout.pixelsPerCell;
    layout.rows = std::min(terminalLines, VideoMemory::kHeight / (2 * layout.pixelsPerCell));
  }
  layout.top = (terminalLines - layout.rows) / 2;
  layout.left = (terminalColumns - layout.columns) / 2;
  return layout;
}

namespace {

// The words of `text` in lines of at most `width` characters; a word longer than a line is
// cut over several.
std::vector<std::string> wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    while (static_cast<int>(word.size()) > width) {
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> tooSmallNotice(int terminalColumns, int terminalLines) {
  const std::string needed = std::to_string(kNeededColumns) + "x" + std::to_string(kNeededLines);
  const std::string shown = std::to_string(terminalColumns) + "x" + std::to_string(terminalLines);
  // The whole notice where it fits, wrapped to the width; in a smaller terminal a shorter one,
  // so that both sizes always show.
  const std::vector<std::vector<std::string>> notices = {
      {"VORLANE needs a terminal of at least " + needed + ".", "This one is " + shown + ".",
       "Please make it larger: the game waits."},
      {"VORLANE needs at least " + needed + ".", "This one is " + shown + "."},
      {"Needs " + needed + ", has " + shown + "."},
      {needed + " " + shown},
  };
  std::vector<std::string> lines;
  for (const std::vector<std::string>& notice : notices) {
    lines.clear();
    for (const std::string& sentence : notice) {
      for (std::string& line : wrapped(sentence, std::max(1, terminalColumns))) lines.push_back(std::move(line));
    }
    if (static_cast<int>(lines.size()) <= terminalLines) break;
  }
  return lines;
}

std::vector<TerminalCell> composeScreen(const VideoMemory& video, int terminalColumns, int terminalLines) {
  if (terminalColumns <= 0 || terminalLines <= 0) return {};
  const Layout layout = layoutFor(video.mode(), terminalColumns, terminalLines);
  std::vector<TerminalCell> cells(static_cast<std::size_t>(terminalColumns) * terminalLines);
  if (layout.tooSmall) {
    // Light grey on black, each line centred.
    const std::vector<std::string> notice = tooSmallNotice(terminalColumns, terminalLines);
    const int first = std::max(0, (terminalLines - static_cast<int>(notice.size())) / 2);
    for (std::size_t i = 0; i < notice.size() && first + static_cast<int>(i) < terminalLines; ++i) {
      const std::string& text = notice[i];
      const int width = std::min(terminalColumns, static_cast<int>(text.size()));
      const int left = (terminalColumns - width) / 2;
      for (int k = 0; k < width; ++k) {
        cells[(first + i) * terminalColumns + left + k].ch = static_cast<unsigned char>(text[k]);
      }
    }
    return cells;
  }
  const int surround = video.mode() == ScreenMode::Text ? video.border() : video.graphicsBackground();
  std::fill(cells.begin(), cells.end(), TerminalCell{U' ', surround & 15, surround & 15});
  if (video.mode() == ScreenMode::Text) {
    composeText(video, layout, terminalColumns, cells);
  } else {
    composeGraphics(video, layout, terminalColumns, cells);
  }
  return cells;
}

bool cursorPosition(const VideoMemory& video, int terminalColumns, int terminalLines, int& line, int& column) {
  if (video.mode() != ScreenMode::Text || !video.cursorVisible()) return false;
  const Layout layout = layoutFor(video.mode(), terminalColumns, terminalLines);
  if (layout.tooSmall || video.outputRow() > layout.rows) return false;
  line = layout.top + video.outputRow() - 1;
  column = layout.left + video.outputColumn() - 1;
  return true;
}

}  // namespace vorlane::terminal
