/*
 * Drives the video memory through its public calls and reads back what they left: cells, output
 * position, colours and scroll count in text mode, pixels and drawn characters in graphics mode.
 * Writes go to the current output position in the current colours, so a test sets both before it
 * writes. Rows and columns count from 1, pixels from 0. Pixel calls leave text mode unchanged, so
 * a test that draws must enter graphics mode first. Each test builds its own memory, and no state
 * passes from one to another.
 */
#include "platform/video_memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts.hpp"

namespace vorlane {
namespace {

// Keeps the characters only, not their colours, and returns all 80 columns with their trailing
// blanks; callers therefore compare a prefix or a full row of spaces.
std::string rowOf(const VideoMemory& v, int row) {
  std::string text;
  for (int c = 1; c <= VideoMemory::kColumns; ++c) text += static_cast<char>(v.cell(row, c).ch);
  return text;
}

// ---- text mode -------------------------------------------------------------------------

TEST(VideoMemoryText, WritingEndsAtTheRightPlace) {
  // The end position is where the next character would go. A row filled to column 80 moves on at
  // once: ten characters from column 71 end at column 1 of the next row, not at 80. In the last
  // case 240 characters are three full rows: the first fills row 24, the second fills row 25 and
  // scrolls, the third fills row 25 again and scrolls a second time.
  const struct {
    const char* name;
    int row, column;
    std::string text;
    bool line;
    int endRow, endColumn;
    int scrolls;
  } cases[] = {
      {"plain", 5, 10, "hello", false, 5, 15, 0},
      {"line", 5, 10, "hello", true, 6, 1, 0},
      {"empty line", 5, 10, "", true, 6, 1, 0},
      {"wraps past 80", 3, 79, "abc", false, 4, 2, 0},
      {"fills to 80", 3, 71, "1234567890", false, 4, 1, 0},
      {"line on row 24, no scroll", 24, 1, "x", true, 25, 1, 0},
      {"line on row 25 scrolls", 25, 1, "x", true, 25, 1, 1},
      {"wrap at the corner scrolls", 25, 80, "x", false, 25, 1, 1},
      {"long text scrolls twice", 24, 1, std::string(240, 'z'), false, 25, 81 - 80, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A new memory for each case, so that the scroll count starts from zero.
    VideoMemory v;
    v.locate(k.row, k.column);
    if (k.line) {
      v.writeLine(k.text);
    } else {
      v.writeText(k.text);
    }
    EXPECT_EQ(v.outputRow(), k.endRow);
    EXPECT_EQ(v.outputColumn(), k.endColumn);
    EXPECT_EQ(v.scrollCount(), k.scrolls);
  }
}

TEST(VideoMemoryText, WrappedTextContinuesAtColumnOneOfTheNextRow) {
  VideoMemory v;
  v.locate(3, 79);
  v.writeText("abc");
  EXPECT_EQ(v.cell(3, 79).ch, 'a');
  EXPECT_EQ(v.cell(3, 80).ch, 'b');
  EXPECT_EQ(v.cell(4, 1).ch, 'c');
}

TEST(VideoMemoryText, ScrollingMovesRowsUpAndBlanksTheLastInTheBackground) {
  VideoMemory v;
  v.locate(1, 1);
  v.writeText("top");
  v.locate(2, 1);
  v.writeText("second");
  // Set only after the first two rows are written, so the blank row 25 can get background 1 only
  // from the colour active at the scroll.
  v.setColor(14, 1);
  v.locate(25, 1);
  v.writeLine("bottom");
  EXPECT_EQ(rowOf(v, 1).substr(0, 6), "second");
  EXPECT_EQ(rowOf(v, 24).substr(0, 6), "bottom");
  EXPECT_EQ(rowOf(v, 25), std::string(80, ' '));
  EXPECT_EQ(v.cell(25, 1).bg, 1);
}

TEST(VideoMemoryText, WritesUseTheColoursActiveAtTheTime) {
  VideoMemory v;
  v.setColor(4, 7);
  v.locate(2, 2);
  v.writeText("A");
  v.setColor(0);
  v.writeText("B");
  EXPECT_EQ(v.cell(2, 2), (Cell{'A', 4, 7}));
  EXPECT_EQ(v.cell(2, 3), (Cell{'B', 0, 7}));
}

TEST(VideoMemoryText, OmittedColourArgumentsKeepTheirValues) {
  const struct {
    const char* name;
    std::vector<int> args;
    int fg, bg, border;
  } cases[] = {
      {"foreground only", {14}, 14, 5, 6},
      {"foreground and background", {0, 1}, 0, 1, 6},
      {"all three", {7, 1, 1}, 7, 1, 1},
      {"bright background", {6, 8}, 6, 8, 6},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    VideoMemory v;
    // Three values that differ from the 7, 0, 0 of a cleared text screen, so a kept value cannot
    // be mistaken for one that was reset.
    v.setColor(3, 5, 6);
    const auto& a = k.args;
    if (a.size() == 1) v.setColor(a[0]);
    if (a.size() == 2) v.setColor(a[0], a[1]);
    if (a.size() == 3) v.setColor(a[0], a[1], a[2]);
    EXPECT_EQ(v.foreground(), k.fg);
    EXPECT_EQ(v.background(), k.bg);
    EXPECT_EQ(v.border(), k.border);
  }
}

TEST(VideoMemoryText, ClearScreenFillsWithTheBackgroundAndHomesTheOutput) {
  VideoMemory v;
  v.locate(10, 10);
  v.writeText("junk");
  v.setColor(7, 1, 1);
  v.clearScreen();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(v.cell(r, c), (Cell{' ', 7, 1})) << r << "," << c;
  }
  EXPECT_EQ(v.outputRow(), 1);
  EXPECT_EQ(v.outputColumn(), 1);
}

TEST(VideoMemoryText, LocateWithCursorArgumentHidesAndShows) {
  VideoMemory v;
  EXPECT_TRUE(v.cursorVisible());
  v.locate(2, 5, 0);
  EXPECT_FALSE(v.cursorVisible());
  v.locate(3, 5);  // no cursor argument: stays hidden
  EXPECT_FALSE(v.cursorVisible());
  v.locate(3, 5, 1);
  EXPECT_TRUE(v.cursorVisible());
}

TEST(VideoMemoryText, TextModeStartsClearedInLightGreyOnBlack) {
  VideoMemory v;
  // Colours, cursor and one cell are all moved off their starting values first; otherwise the
  // checks below would pass even if the mode change reset nothing.
  v.setColor(1, 2, 3);
  v.locate(5, 5, 0);
  v.writeText("x");
  v.setTextMode();
  EXPECT_EQ(v.mode(), ScreenMode::Text);
  EXPECT_EQ(v.cell(5, 5), (Cell{' ', 7, 0}));
  EXPECT_EQ(v.foreground(), 7);
  EXPECT_EQ(v.background(), 0);
  EXPECT_EQ(v.border(), 0);
  EXPECT_TRUE(v.cursorVisible());
}

TEST(VideoMemoryText, EveryChangeMovesTheChangeCount) {
  VideoMemory v;
  auto before = v.changeCount();
  v.writeText("a");
  EXPECT_GT(v.changeCount(), before);
  before = v.changeCount();
  v.setColor(1);
  EXPECT_GT(v.changeCount(), before);
}

// ---- graphics mode ---------------------------------------------------------------------

std::vector<std::pair<int, int>> litPixels(const VideoMemory& v) {
  // Any colour but 0 counts as lit. Comparing the size of this list with an exact count also
  // catches stray pixels that checks of single points would miss.
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    for (int x = 0; x < VideoMemory::kWidth; ++x) {
      if (v.pixel(x, y) != 0) lit.emplace_back(x, y);
    }
  }
  return lit;
}

TEST(VideoMemoryGraphics, GraphicsModeStartsBlackWithBackgroundAndPaletteZero) {
  VideoMemory v;
  v.setGraphicsMode();
  EXPECT_EQ(v.mode(), ScreenMode::Graphics);
  EXPECT_TRUE(litPixels(v).empty());
  // In graphics mode the two arguments are the background and the palette, not foreground and
  // background; with one argument the palette is kept.
  v.setColor(0, 0);
  EXPECT_EQ(v.graphicsBackground(), 0);
  EXPECT_EQ(v.palette(), 0);
  v.setColor(1);
  EXPECT_EQ(v.graphicsBackground(), 1);
  EXPECT_EQ(v.palette(), 0);
}

TEST(VideoMemoryGraphics, LinesIncludeBothEndPoints) {
  // The count is the longer of the two distances plus one. From 18,42 to 13,50 it is 5 across and
  // 8 down, so 9 pixels: one for each step, with no gaps or doubles.
  const struct {
    const char* name;
    int x1, y1, x2, y2;
    std::size_t count;
  } cases[] = {
      {"horizontal", 18, 41, 52, 41, 35},     {"vertical", 15, 11, 15, 12, 2},          {"single point", 7, 7, 7, 7, 1},
      {"steep backwards", 18, 42, 13, 50, 9}, {"shallow backwards", 57, 50, 52, 42, 9}, {"diagonal", 0, 0, 9, 9, 10},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    VideoMemory v;
    v.setGraphicsMode();
    v.drawLine(k.x1, k.y1, k.x2, k.y2, 1);
    EXPECT_EQ(v.pixel(k.x1, k.y1), 1);
    EXPECT_EQ(v.pixel(k.x2, k.y2), 1);
    EXPECT_EQ(litPixels(v).size(), k.count);
  }
}

TEST(VideoMemoryGraphics, BoxIsTheOutlineWithCornersAndFillIsEveryPixel) {
  VideoMemory v;
  v.setGraphicsMode();
  v.drawBox(22, 22, 48, 32, 2);
  EXPECT_EQ(v.pixel(22, 22), 2);
  EXPECT_EQ(v.pixel(48, 32), 2);
  EXPECT_EQ(v.pixel(48, 22), 2);
  EXPECT_EQ(v.pixel(22, 32), 2);
  EXPECT_EQ(v.pixel(23, 23), 0);
  // Columns 22 to 48 are 27 pixels and rows 22 to 32 are 11; the sides add only 9 each because the
  // corners belong to the top and bottom.
  EXPECT_EQ(litPixels(v).size(), 2u * 27 + 2u * 9);

  VideoMemory f;
  f.setGraphicsMode();
  f.fillBox(20, 20, 10, 10, 3);  // corners in either order
  EXPECT_EQ(litPixels(f).size(), 121u);
  EXPECT_EQ(f.pixel(10, 10), 3);
  EXPECT_EQ(f.pixel(20, 20), 3);
  EXPECT_EQ(f.pixel(21, 20), 0);
}

TEST(VideoMemoryGraphics, DrawingOutsideTheFrameIsClipped) {
  VideoMemory v;
  v.setGraphicsMode();
  v.setPixel(-1, 5, 1);
  v.setPixel(320, 5, 1);
  v.fillBox(310, 190, 330, 210, 2);
  EXPECT_EQ(v.pixel(319, 199), 2);
  // Only columns 310 to 319 and rows 190 to 199 remain, 10 by 10. A pixel at x -1 or 320 that
  // wrapped into a neighbouring row would raise the count.
  EXPECT_EQ(litPixels(v).size(), 100u);
}

TEST(VideoMemoryGraphics, ExclusiveOrTwiceRestoresTheScreen) {
  VideoMemory v;
  v.setGraphicsMode();
  v.fillBox(10, 10, 20, 20, 2);
  // A hole at offset 0,8 of the sprite; drawn at 98,98 it lands on 98,106.
  v.setPixel(10, 18, 0);
  const Image sprite = v.captureImage(10, 10, 20, 20);
  ASSERT_EQ(sprite.width, 11);
  ASSERT_EQ(sprite.height, 11);
  v.clearScreen();
  v.fillBox(100, 100, 105, 130, 1);
  // Drawn after the box, so 100,100 holds 3, while 102,103 beside the line keeps the box's 1.
  v.drawLine(95, 95, 120, 120, 3);
  std::vector<int> before;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) before.push_back(v.pixel(x, y));

  v.xorImage(98, 98, sprite);
  EXPECT_EQ(v.pixel(99, 98), 2);        // black under the sprite becomes red
  EXPECT_EQ(v.pixel(102, 103), 1 ^ 2);  // green under it becomes brown
  EXPECT_EQ(v.pixel(100, 100), 3 ^ 2);  // the brown line under it becomes green
  EXPECT_EQ(v.pixel(98, 106), 0);       // the black mark of the sprite leaves black
  v.xorImage(98, 98, sprite);
  std::vector<int> after;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) after.push_back(v.pixel(x, y));
  EXPECT_EQ(before, after);
}

TEST(VideoMemoryGraphics, ExclusiveOrAtTheEdgeIsClippedAndStillRestores) {
  VideoMemory v;
  v.setGraphicsMode();
  v.fillBox(0, 0, 4, 4, 2);
  const Image sprite = v.captureImage(0, 0, 4, 4);
  v.clearScreen();
  v.xorImage(318, 198, sprite);
  // Of the 5 by 5 sprite only columns 318 and 319 of rows 198 and 199 fit.
  EXPECT_EQ(litPixels(v).size(), 4u);
  v.xorImage(318, 198, sprite);
  EXPECT_TRUE(litPixels(v).empty());
}

TEST(VideoMemoryGraphics, TextIsDrawnInColourThreeInEightByEightCells) {
  VideoMemory v;
  v.setGraphicsMode();
  v.fillBox(24, 24, 31, 31, 1);  // the cell is written whole: glyph 3, the rest 0
  // Row 4 and column 4 start at pixel (4 - 1) * 8 = 24 both ways, the corner of the box above.
  v.locate(4, 4);
  v.writeText("Q");
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      // The highest bit of each glyph byte is the leftmost pixel.
      const bool on = fonts::kCga8x8[std::uint8_t{'Q'}][dy] & (0x80 >> dx);
      ASSERT_EQ(v.pixel(24 + dx, 24 + dy), on ? 3 : 0) << dx << "," << dy;
    }
  }
  EXPECT_EQ(v.graphicsChar(4, 4), 'Q');
  EXPECT_EQ(v.outputColumn(), 5);
}

TEST(VideoMemoryGraphics, TextWrapsPastColumnForty) {
  VideoMemory v;
  v.setGraphicsMode();
  v.locate(17, 13);
  // From column 13, 28 characters reach column 40 and the other 8 fill columns 1 to 8 of row 18.
  // Column 9 reads 0, as nothing was written there, and the line end moves the output to row 19.
  v.writeLine(std::string(36, 'N'));
  EXPECT_EQ(v.graphicsChar(17, 40), 'N');
  EXPECT_EQ(v.graphicsChar(18, 1), 'N');
  EXPECT_EQ(v.graphicsChar(18, 8), 'N');
  EXPECT_EQ(v.graphicsChar(18, 9), 0);
  EXPECT_EQ(v.outputRow(), 19);
  EXPECT_EQ(v.scrollCount(), 0);
}

TEST(VideoMemoryGraphics, PixelOperationsDoNothingInTextMode) {
  VideoMemory v;
  // Comparable after the return to text mode only because the memory is fresh: setTextMode clears
  // the screen, so a cell written beforehand would not come back.
  const auto before = v.cell(1, 1);
  v.fillBox(0, 0, 319, 199, 3);
  v.setGraphicsMode();
  EXPECT_TRUE(litPixels(v).empty());
  v.setTextMode();
  EXPECT_EQ(v.cell(1, 1), before);
}

}  // namespace
}  // namespace vorlane
