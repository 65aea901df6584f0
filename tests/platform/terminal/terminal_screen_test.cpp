/*
 * Checks how video memory becomes a grid of terminal cells for a terminal of a given size. The
 * layout test fixes where the picture sits and how many pixels a cell stands for; the composing
 * tests write to a VideoMemory and compare single cells of the result. Video memory counts rows
 * and columns from 1 and the grid from 0, so expected positions are shifted by the layout's top
 * and left and by that one. On a terminal that is too small a notice takes the place of the
 * picture, and there is no cursor position.
 */
#include "platform/terminal/terminal_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"

namespace vorlane::terminal {
namespace {

// The composed terminal as UTF-8 lines, for failure messages.
std::string dump(const std::vector<TerminalCell>& cells, int columns) {
  // Each line ends in a bar, which makes trailing blanks visible and lets a search pin a whole
  // line. The modulo needs columns to be nonzero as soon as there is a cell.
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    text += cp437::encodeUtf8(cells[i].ch);
    if ((i + 1) % columns == 0) text += "|\n";
  }
  return text;
}

// Line and column count from 0. A column past the width is not caught: it reads from the next
// line, and only an index past the last cell makes the vector's at() throw.
const TerminalCell& at(const std::vector<TerminalCell>& cells, int columns, int line, int column) {
  return cells.at(static_cast<std::size_t>(line) * columns + column);
}

TEST(TerminalLayout, SizesAndScales) {
  const struct {
    ScreenMode mode;
    int columns, lines;
    // Top and left are half the spare space, rounded down: 101x40 in text mode has 21 columns and
    // 15 lines to spare, so left is 10 and top 7. In graphics a cell is pixelsPerCell wide and
    // twice that high, so 320x200 pixels fill 80x25 at 4, 160x50 at 2 and 320x100 at 1; 159
    // columns are one short of the next scale and stay at 4.
    Layout expected;
  } cases[] = {
      {ScreenMode::Text, 80, 24, {false, 0, 0, 24, 80, 0}},
      {ScreenMode::Text, 80, 25, {false, 0, 0, 25, 80, 0}},
      {ScreenMode::Text, 101, 40, {false, 7, 10, 25, 80, 0}},
      {ScreenMode::Text, 79, 30, {true, 0, 0, 0, 0, 0}},
      {ScreenMode::Text, 120, 23, {true, 0, 0, 0, 0, 0}},
      {ScreenMode::Graphics, 80, 25, {false, 0, 0, 25, 80, 4}},
      {ScreenMode::Graphics, 80, 24, {false, 0, 0, 24, 80, 4}},
      {ScreenMode::Graphics, 159, 60, {false, 17, 39, 25, 80, 4}},
      {ScreenMode::Graphics, 160, 50, {false, 0, 0, 50, 160, 2}},
      {ScreenMode::Graphics, 320, 99, {false, 24, 80, 50, 160, 2}},
      {ScreenMode::Graphics, 330, 100, {false, 0, 5, 100, 320, 1}},
  };
  for (const auto& c : cases) {
    const Layout l = layoutFor(c.mode, c.columns, c.lines);
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
    EXPECT_EQ(l.tooSmall, c.expected.tooSmall);
    if (l.tooSmall) continue;
    EXPECT_EQ(l.top, c.expected.top);
    EXPECT_EQ(l.left, c.expected.left);
    EXPECT_EQ(l.rows, c.expected.rows);
    EXPECT_EQ(l.columns, c.expected.columns);
    EXPECT_EQ(l.pixelsPerCell, c.expected.pixelsPerCell);
  }
}

TEST(TerminalScreen, TextIsCentredWithTheSurroundInTheBorderColour) {
  VideoMemory video;
  video.setColor(7, 1, 1);
  video.clearScreen();
  video.locate(1, 1);
  video.setColor(4, 7);
  video.writeText("\x03\x05\xC9\xCD");  // heart, club, box corner and line
  video.locate(25, 79);
  video.setColor(14, 0);
  video.writeText("\x1A");  // the arrow, in the last row (the last cell would scroll)
  const int columns = 84;
  const int lines = 29;
  const std::vector<TerminalCell> cells = composeScreen(video, columns, lines);
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(columns * lines));
  SCOPED_TRACE(dump(cells, columns));
  // Two lines and two columns of surround on every side, in the blue border.
  EXPECT_EQ(at(cells, columns, 0, 0), (TerminalCell{U' ', 1, 1}));
  EXPECT_EQ(at(cells, columns, 1, 83), (TerminalCell{U' ', 1, 1}));
  EXPECT_EQ(at(cells, columns, 28, 40), (TerminalCell{U' ', 1, 1}));
  EXPECT_EQ(at(cells, columns, 2, 1), (TerminalCell{U' ', 1, 1}));
  EXPECT_EQ(at(cells, columns, 2, 2), (TerminalCell{U'\u2665', 4, 7}));
  EXPECT_EQ(at(cells, columns, 2, 3), (TerminalCell{U'\u2663', 4, 7}));
  EXPECT_EQ(at(cells, columns, 2, 4), (TerminalCell{U'\u2554', 4, 7}));
  EXPECT_EQ(at(cells, columns, 2, 5), (TerminalCell{U'\u2550', 4, 7}));
  EXPECT_EQ(at(cells, columns, 2, 6), (TerminalCell{U' ', 7, 1}));
  EXPECT_EQ(at(cells, columns, 26, 80), (TerminalCell{U'\u2192', 14, 0}));
  // Column 80 of row 25 was not written and keeps the 7 on 1 of clearScreen; the next column is
  // already surround, whose foreground is the border colour too.
  EXPECT_EQ(at(cells, columns, 26, 81), (TerminalCell{U' ', 7, 1}));
  EXPECT_EQ(at(cells, columns, 26, 82), (TerminalCell{U' ', 1, 1}));
}

TEST(TerminalScreen, TwentyFourLinesShowTheFirstTwentyFourRows) {
  VideoMemory video;
  video.locate(24, 1);
  video.writeText("row 24");
  video.locate(25, 1);
  video.writeText("row 25");
  const std::vector<TerminalCell> cells = composeScreen(video, 80, 24);
  SCOPED_TRACE(dump(cells, 80));
  EXPECT_EQ(at(cells, 80, 23, 4).ch, U'2');
  // Only this digit tells the two rows apart: with row 25 on the last line it would be a 5.
  EXPECT_EQ(at(cells, 80, 23, 5).ch, U'4');
}

TEST(TerminalScreen, TooSmallShowsANoticeWithBothSizes) {
  VideoMemory video;
  video.writeText("xyzzy");
  const std::vector<TerminalCell> cells = composeScreen(video, 60, 20);
  std::string text = dump(cells, 60);
  EXPECT_NE(text.find("needs a terminal of at least 80x24"), std::string::npos) << text;
  EXPECT_NE(text.find("This one is 60x20"), std::string::npos) << text;
  EXPECT_EQ(text.find("xyzzy"), std::string::npos) << text;
  EXPECT_TRUE(composeScreen(video, 0, 0).empty());
}

TEST(TerminalScreen, TheTooSmallNoticeWrapsSoBothSizesAlwaysShow) {
  const struct {
    int columns, lines;
    // The wording shrinks with the space: 12x3 gets a short form whose first line is exactly 12
    // wide, and 5x2 has room for the bare sizes only.
    std::vector<std::string> notice;
  } cases[] = {
      {30,
       10,
       {"VORLANE needs a terminal of at", "least 80x24.", "This one is 30x10.", "Please make it larger: the",
        "game waits."}},
      {20, 4, {"VORLANE needs at", "least 80x24.", "This one is 20x4."}},
      {12, 3, {"Needs 80x24,", "has 12x3."}},
      {5, 2, {"80x24", "5x2"}},
      {3, 5, {"80x", "24", "3x5"}},  // sizes cut over lines where no line holds them
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tooSmallNotice(c.columns, c.lines), c.notice) << c.columns << "x" << c.lines;
  }
  // Centred, and never outside the terminal.
  VideoMemory video;
  const std::string text = dump(composeScreen(video, 30, 10), 30);
  // The text is 18 wide, so 30 columns leave 6 blanks on either side; the newline before and the
  // bar after pin the whole line.
  EXPECT_NE(text.find("\n      This one is 30x10.      |"), std::string::npos) << text;
  EXPECT_EQ(composeScreen(video, 10, 3).size(), 30u);
}

TEST(TerminalScreen, GraphicsKeepsThinLinesAndShowsTextAsCharacters) {
  VideoMemory video;
  video.setGraphicsMode();
  video.setColor(1, 0);             // blue background, palette 0: 1 green, 2 red, 3 brown
  video.drawLine(0, 5, 319, 5, 2);  // one pixel row, inside the top half of line 0
  video.setPixel(9, 199, 1);        // one pixel in the bottom half of the last line
  video.locate(3, 2);
  video.writeText("A");  // graphics text cell 3,2: pixels 8..15, 16..23
  const std::vector<TerminalCell> cells = composeScreen(video, 80, 25);
  SCOPED_TRACE(dump(cells, 80));
  // Line 0 covers pixel rows 0..7: the red line in its bottom half, under the blue top.
  EXPECT_EQ(at(cells, 80, 0, 0), (TerminalCell{U'\u2580', 1, 4}));
  EXPECT_EQ(at(cells, 80, 0, 79), (TerminalCell{U'\u2580', 1, 4}));
  EXPECT_EQ(at(cells, 80, 1, 0), (TerminalCell{U' ', 1, 1}));
  EXPECT_EQ(at(cells, 80, 24, 2), (TerminalCell{U'\u2580', 1, 2}));
  // The "A" at 1:4 covers two cells of line 2; its ink is brown.
  EXPECT_EQ(at(cells, 80, 2, 2), (TerminalCell{U'A', 6, 1}));
  EXPECT_EQ(at(cells, 80, 2, 3), (TerminalCell{U' ', 1, 1}));

  // Drawn over, the character's cell shows its pixels again.
  video.fillBox(8, 16, 15, 23, 1);
  const std::vector<TerminalCell> over = composeScreen(video, 80, 25);
  EXPECT_EQ(at(over, 80, 2, 2), (TerminalCell{U' ', 2, 2}));
}

TEST(TerminalScreen, GraphicsAtHalfAndFullScale) {
  VideoMemory video;
  video.setGraphicsMode();
  video.setPixel(0, 0, 3);
  video.setPixel(2, 2, 1);
  video.locate(2, 1);
  video.writeText("B");
  const std::vector<TerminalCell> half = composeScreen(video, 160, 50);
  SCOPED_TRACE(dump(half, 160));
  EXPECT_EQ(at(half, 160, 0, 0), (TerminalCell{U'\u2580', 6, 0}));  // pixels 0..1 x 0..1 over 0..1 x 2..3
  EXPECT_EQ(at(half, 160, 0, 1), (TerminalCell{U'\u2580', 0, 2}));
  // Text cell 2,1 covers lines 2..3 and columns 0..3: the character sits at line 2.
  EXPECT_EQ(at(half, 160, 2, 0), (TerminalCell{U'B', 6, 0}));
  EXPECT_EQ(at(half, 160, 2, 1), (TerminalCell{U' ', 0, 0}));
  EXPECT_EQ(at(half, 160, 3, 0), (TerminalCell{U' ', 0, 0}));
  const std::vector<TerminalCell> full = composeScreen(video, 320, 100);
  EXPECT_EQ(at(full, 320, 0, 0), (TerminalCell{U'\u2580', 6, 0}));
  EXPECT_EQ(at(full, 320, 1, 2), (TerminalCell{U'\u2580', 2, 0}));
  // At 1:1 it covers lines 4..7: the character sits at line 5.
  EXPECT_EQ(at(full, 320, 5, 0), (TerminalCell{U'B', 6, 0}));
  EXPECT_EQ(at(full, 320, 4, 0), (TerminalCell{U' ', 0, 0}));
}

TEST(TerminalScreen, CursorFollowsTheOutputPositionWhileShown) {
  VideoMemory video;
  video.locate(12, 30);
  int line = -1;
  int column = -1;
  ASSERT_TRUE(cursorPosition(video, 100, 35, line, column));
  // Top is (35 - 25) / 2 = 5 and left (100 - 80) / 2 = 10; row 12 and column 30 count from 1,
  // hence 11 and 29.
  EXPECT_EQ(line, 5 + 11);
  EXPECT_EQ(column, 10 + 29);
  video.locate(12, 30, 0);
  EXPECT_FALSE(cursorPosition(video, 100, 35, line, column));
  video.locate(25, 1, 1);
  EXPECT_FALSE(cursorPosition(video, 80, 24, line, column)) << "row 25 is not on a 24-line terminal";
  EXPECT_FALSE(cursorPosition(video, 70, 24, line, column));
}

}  // namespace
}  // namespace vorlane::terminal
