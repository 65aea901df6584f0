/*
 * Keeps the contents of an emulated screen in arrays, one of text cells and two for graphics
 * (pixels, and the characters drawn into them), with the current mode choosing which of them text
 * output, clearing and scrolling work on. Written text passes character by character through one
 * output position, which wraps and scrolls as it advances. Shapes go through a single clipping
 * pixel writer and leave that position alone. Changes raise a counter, so a reader compares its
 * value with the last one seen instead of comparing screens.
 */
#include "platform/video_memory.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/fonts.hpp"

namespace vorlane {

VideoMemory::VideoMemory() { setTextMode(); }

// The mode and colours are set before clearScreen, which picks its array by mode and fills the
// cells with the current colours.
void VideoMemory::setTextMode() {
  mode_ = ScreenMode::Text;
  foreground_ = 7;
  background_ = 0;
  border_ = 0;
  cursorVisible_ = true;
  scrollCount_ = 0;
  clearScreen();
}

void VideoMemory::setGraphicsMode() {
  mode_ = ScreenMode::Graphics;
  graphicsBackground_ = 0;
  palette_ = 0;
  scrollCount_ = 0;
  clearScreen();
}

// Only the low four bits count, so 20 becomes 4. In graphics mode the pixels hold colour numbers 0
// to 3, so a new background alters no stored pixel.
void VideoMemory::setColor(int a) {
  if (mode_ == ScreenMode::Text) {
    foreground_ = a & 15;
  } else {
    graphicsBackground_ = a & 15;
  }
  changed();
}

void VideoMemory::setColor(int a, int b) {
  setColor(a);
  if (mode_ == ScreenMode::Text) {
    background_ = b & 15;
  } else {
    palette_ = b & 1;
  }
  changed();
}

void VideoMemory::setColor(int a, int b, int c) {
  setColor(a, b);
  if (mode_ == ScreenMode::Text) border_ = c & 15;
  changed();
}

void VideoMemory::clearScreen() {
  if (mode_ == ScreenMode::Text) {
    cells_.fill(Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
  } else {
    pixels_.fill(0);
    graphicsChars_.fill(0);
  }
  row_ = 1;
  column_ = 1;
  changed();
}

void VideoMemory::locate(int row, int column) {
  row_ = std::clamp(row, 1, rows());
  column_ = std::clamp(column, 1, columns());
  changed();
}

// Row and column are clamped to the current mode's grid, so row 0 becomes 1 and, in graphics mode,
// column 80 becomes 40.
void VideoMemory::locate(int row, int column, int cursor) {
  locate(row, column);
  cursorVisible_ = cursor != 0;
}

void VideoMemory::writeText(std::string_view text) {
  for (const char c : text) putChar(static_cast<std::uint8_t>(c));
  changed();
}

void VideoMemory::writeLine(std::string_view text) {
  writeText(text);
  newLine();
  changed();
}

// The position wraps as soon as the last column is filled: a character at row 25, column 80
// scrolls the screen at once and leaves the output at row 25, column 1. Control codes get no
// special treatment and are stored like other characters.
void VideoMemory::putChar(std::uint8_t ch) {
  if (mode_ == ScreenMode::Text) {
    cells_[(row_ - 1) * kColumns + (column_ - 1)] =
        Cell{ch, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  } else {
    drawGlyph(row_, column_, ch);
  }
  if (++column_ > columns()) newLine();
}

void VideoMemory::newLine() {
  column_ = 1;
  if (++row_ > rows()) {
    scrollUp();
    row_ = rows();
  }
}

void VideoMemory::scrollUp() {
  ++scrollCount_;
  if (mode_ == ScreenMode::Text) {
    // A forward copy suits this overlap, since the destination starts before the source.
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(),
              Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
  } else {
    // One text row is 8 pixel rows, 2560 pixels; the character grid moves up with it so that both
    // stay in step.
    constexpr int kBand = 8 * kWidth;
    std::copy(pixels_.begin() + kBand, pixels_.end(), pixels_.begin());
    std::fill(pixels_.end() - kBand, pixels_.end(), std::uint8_t{0});
    std::copy(graphicsChars_.begin() + kGraphicsColumns, graphicsChars_.end(), graphicsChars_.begin());
    std::fill(graphicsChars_.end() - kGraphicsColumns, graphicsChars_.end(), std::uint8_t{0});
  }
}

// Graphics-mode text writes the whole 8x8 cell: the glyph in colour 3, the rest in 0.
void VideoMemory::drawGlyph(int row, int column, std::uint8_t ch) {
  const int x0 = (column - 1) * 8;
  const int y0 = (row - 1) * 8;
  for (int dy = 0; dy < 8; ++dy) {
    const std::uint8_t bits = fonts::kCga8x8[ch][dy];
    // The highest bit of each glyph row is its leftmost pixel.
    for (int dx = 0; dx < 8; ++dx) {
      pixels_[(y0 + dy) * kWidth + x0 + dx] = (bits & (0x80 >> dx)) ? kGraphicsTextColour : 0;
    }
  }
  graphicsChars_[(row - 1) * kGraphicsColumns + (column - 1)] = ch;
}

void VideoMemory::plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  pixels_[y * kWidth + x] = static_cast<std::uint8_t>(colour & 3);
}

void VideoMemory::setPixel(int x, int y, int colour) {
  if (mode_ != ScreenMode::Graphics) return;
  plot(x, y, colour);
  changed();
}

void VideoMemory::drawLine(int x1, int y1, int x2, int y2, int colour) {
  if (mode_ != ScreenMode::Graphics) return;
  // Bresenham, both end points included.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    plot(x, y, colour);
    if (x == x2 && y == y2) break;
    // Both tests use the same doubled error, so one pass can step in x and y together. From (0,0)
    // to (3,1), err starts at 2 and the points are (0,0), (1,0), (2,1), (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  changed();
}

// Corners are plotted twice, which is harmless because plot overwrites.
void VideoMemory::drawBox(int x1, int y1, int x2, int y2, int colour) {
  if (mode_ != ScreenMode::Graphics) return;
  drawLine(x1, y1, x2, y1, colour);
  drawLine(x1, y2, x2, y2, colour);
  drawLine(x1, y1, x1, y2, colour);
  drawLine(x2, y1, x2, y2, colour);
}

void VideoMemory::fillBox(int x1, int y1, int x2, int y2, int colour) {
  if (mode_ != ScreenMode::Graphics) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) plot(x, y, colour);
  }
  changed();
}

Image VideoMemory::captureImage(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Image image;
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
      // Pixels outside the frame, or taken in text mode, read as 0, so the image keeps its full
      // size.
      image.pixels.push_back(inside && mode_ == ScreenMode::Graphics ? pixels_[y * kWidth + x] : 0);
    }
  }
  return image;
}

void VideoMemory::xorImage(int x, int y, const Image& image) {
  if (mode_ != ScreenMode::Graphics) return;
  for (int dy = 0; dy < image.height; ++dy) {
    for (int dx = 0; dx < image.width; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
      // Applying the same image twice at one place restores the pixels; the mask keeps them within
      // 0 to 3.
      pixels_[py * kWidth + px] ^= image.pixels[static_cast<std::size_t>(dy) * image.width + dx] & 3;
    }
  }
  changed();
}

const Cell& VideoMemory::cell(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw std::out_of_range("text cell outside the 80x25 screen");
  }
  return cells_[(row - 1) * kColumns + (column - 1)];
}

int VideoMemory::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
    throw std::out_of_range("pixel outside the 320x200 frame");
  }
  return pixels_[y * kWidth + x];
}

std::uint8_t VideoMemory::graphicsChar(int row, int column) const {
  if (row < 1 || row > kGraphicsRows || column < 1 || column > kGraphicsColumns) {
    throw std::out_of_range("graphics text cell outside the 40x25 grid");
  }
  return graphicsChars_[(row - 1) * kGraphicsColumns + (column - 1)];
}

}  // namespace vorlane
