// The one text form of the screen: what it says of a screen, that it reads back, and that a
// difference is told by its first row and column.
#include "platform/screen_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"

namespace vorlane {
namespace {

// Row 2 holds K, a spade and a space in columns 5 to 7, colour 14 on 1, and a heart in column 8,
// colour 4 on 7. The last locate hides the cursor and parks it away from these cells.
VideoMemory board() {
  VideoMemory video;
  video.setTextMode();
  video.setColor(14, 1, 3);
  video.locate(2, 5);
  video.writeText("K\x06 ");
  // Without a third argument the border keeps its 3, as the header test expects.
  video.setColor(4, 7);
  video.writeText("\x03");
  video.locate(24, 10, 0);
  return video;
}

// index counts from 0 and must exist in text: a failed find gives npos, and npos + 1 is 0, so the
// search would start again at the top.
std::string line(const std::string& text, int index) {
  std::size_t at = 0;
  for (int i = 0; i < index; ++i) at = text.find('\n', at) + 1;
  return text.substr(at, text.find('\n', at) - at);
}

TEST(ScreenTextTest, TextScreenHeaderCharactersAndColours) {
  const std::string text = toText(board());
  EXPECT_EQ(line(text, 0), "vorlane-screen text border 3 cursor 0 row 24 column 10");
  EXPECT_EQ(line(text, 2), " 2 |    K♠ ♥" + std::string(72, ' ') + "|");
  // Colour rows follow the header and the 25 character rows, so row 2 is at index 27. After a
  // four-character prefix each cell takes two hex digits, foreground first: E1 is 14 on 1.
  EXPECT_EQ(line(text, 25 + 2).substr(0, 4 + 12), " 2 |70707070E1E1");
  EXPECT_EQ(line(text, 25 + 2).substr(16, 4), "E147");
  // One header, 25 character rows and 25 colour rows.
  EXPECT_EQ(screenTextLines(ScreenMode::Text), 51);
}

TEST(ScreenTextTest, ReadsBackEveryCell) {
  VideoMemory video = board();
  std::string problem;
  const auto screen = parseScreenText(toText(video), problem);
  ASSERT_TRUE(screen) << problem;
  EXPECT_EQ(screen->border, 3);
  EXPECT_FALSE(screen->cursorVisible);
  EXPECT_EQ(screen->cursorRow, 24);
  EXPECT_EQ(screen->cursorColumn, 10);
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      ASSERT_EQ(screen->cell(row, column), video.cell(row, column)) << row << "," << column;
    }
  }
}

TEST(ScreenTextTest, GraphicsScreenHasItsCharactersAndAPixelDigest) {
  VideoMemory video;
  video.setGraphicsMode();
  video.setColor(1, 0);
  video.locate(3, 2);
  video.writeText("AB");
  const std::string before = toText(video);
  // The compared prefix stops before the digest, so the test does not depend on its value.
  EXPECT_EQ(line(before, 0).substr(0, 51), "vorlane-screen graphics background 1 palette 0 pixe");
  EXPECT_EQ(line(before, 3), " 3 | AB" + std::string(37, ' ') + "|");
  std::string problem;
  const auto screen = parseScreenText(before, problem);
  ASSERT_TRUE(screen) << problem;
  EXPECT_EQ(screen->cell(3, 2).ch, 'A');
  // One pixel changes the digest, and nothing else.
  video.setPixel(300, 190, 2);
  EXPECT_EQ(firstDifference(before, toText(video)).substr(0, 41), "expected 'vorlane-screen graphics backgro");
}

// A differing cell is reported ahead of a differing header: the first change also moves the
// cursor, yet the message names the cell. The header lines are quoted whole when the cells agree.
TEST(ScreenTextTest, FirstDifferenceNamesRowColumnAndBothCells) {
  const VideoMemory video = board();
  VideoMemory changed = video;
  changed.setColor(4, 7);
  changed.locate(2, 8);
  changed.writeText("\x04");
  EXPECT_EQ(firstDifference(toText(video), toText(video)), "");
  EXPECT_EQ(firstDifference(toText(video), toText(changed)),
            "row 2 column 8: expected '♥' colours 47, seen '♦' colours 47");
  changed = video;
  changed.locate(1, 1, 1);
  EXPECT_EQ(firstDifference(toText(video), toText(changed)),
            "expected 'vorlane-screen text border 3 cursor 0 row 24 column 10', seen 'vorlane-screen text border 3 "
            "cursor 1 row 1 column 1'");
}

TEST(ScreenTextTest, RefusesWhatIsNotAScreen) {
  std::string problem;
  EXPECT_FALSE(parseScreenText("frame 3\n", problem));
  EXPECT_NE(problem.find("not a screen"), std::string::npos);
  std::string text = toText(board());
  text.resize(text.size() / 2);
  EXPECT_FALSE(parseScreenText(text, problem));
  // The cut falls among the colour rows, which are about twice as long as the character rows: 1
  // header, 25 character rows and 6 colour rows, the last one incomplete.
  EXPECT_NE(problem.find("ends after 32 lines"), std::string::npos) << problem;
}

}  // namespace
}  // namespace vorlane
