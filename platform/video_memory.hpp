// The emulated PC screen: 80x25 text cells and a 320x200 four-colour graphics frame.
// Every rule of the screen (wrapping, scrolling, colours kept between calls, end points of
// lines and boxes) lives here once; the realisations only show what it holds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlane {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of graphics pixels copied by captureImage, laid out row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  friend bool operator==(const Image&, const Image&) = default;
};

enum class ScreenMode { Text, Graphics };

class VideoMemory {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kGraphicsRows = 25;
  static constexpr int kGraphicsColumns = 40;
  static constexpr int kGraphicsTextColour = 3;

  VideoMemory();

  // 80x25 colour text, cleared to light grey on black with a black border, cursor shown.
  void setTextMode();
  // 320x200 in four colours, cleared, background 0 and palette 0.
  void setGraphicsMode();

  // Text: foreground, background, border. Graphics: background, palette.
  // Arguments not given keep their values.
  void setColor(int a);
  void setColor(int a, int b);
  void setColor(int a, int b, int c);

  // The screen to the background colour; output to row 1, column 1.
  void clearScreen();
  // cursor 0 hides the text cursor from then on, any other value shows it.
  void locate(int row, int column);
  void locate(int row, int column, int cursor);
  // Writes at the output position in the current colours, continuing at column 1 of the
  // next row past the right edge and scrolling the screen up past the last row.
  void writeText(std::string_view text);
  // writeText, then column 1 of the next row.
  void writeLine(std::string_view text);

  // Graphics; end points and edges included, everything outside the frame clipped.
  void drawLine(int x1, int y1, int x2, int y2, int colour);
  void drawBox(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  void setPixel(int x, int y, int colour);
  Image captureImage(int x1, int y1, int x2, int y2) const;
  void xorImage(int x, int y, const Image& image);

  // What a realisation shows and a test inspects.
  ScreenMode mode() const { return mode_; }
  // Text cell at (row, column), both from 1.
  const Cell& cell(int row, int column) const;
  // Graphics pixel colour 0..3.
  int pixel(int x, int y) const;
  // The character last written to graphics text cell (row, column), 0 where none is.
  std::uint8_t graphicsChar(int row, int column) const;
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return border_; }
  int graphicsBackground() const { return graphicsBackground_; }
  int palette() const { return palette_; }
  bool cursorVisible() const { return cursorVisible_; }
  int outputRow() const { return row_; }
  int outputColumn() const { return column_; }
  // How often the screen has scrolled since the last mode set.
  int scrollCount() const { return scrollCount_; }
  // Grows with every change of what a realisation would show; front-ends present only
  // when it moved.
  std::uint64_t changeCount() const { return changes_; }

 private:
  int rows() const { return mode_ == ScreenMode::Text ? kRows : kGraphicsRows; }
  int columns() const { return mode_ == ScreenMode::Text ? kColumns : kGraphicsColumns; }
  void putChar(std::uint8_t ch);
  void newLine();
  void scrollUp();
  void drawGlyph(int row, int column, std::uint8_t ch);
  void plot(int x, int y, int colour);
  void changed() { ++changes_; }

  ScreenMode mode_ = ScreenMode::Text;
  std::array<Cell, kRows * kColumns> cells_{};
  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  std::array<std::uint8_t, kGraphicsRows * kGraphicsColumns> graphicsChars_{};
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  int graphicsBackground_ = 0;
  int palette_ = 0;
  bool cursorVisible_ = true;
  int row_ = 1;
  int column_ = 1;
  int scrollCount_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace vorlane
