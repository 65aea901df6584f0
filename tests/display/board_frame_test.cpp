/*
 * Compares the screen that drawBoardFrame leaves with a second screen written by hand through
 * VideoMemory, so text and colours can be matched over all 25 rows and 80 columns. The expected
 * screen starts blank in the table colour and is filled piece by piece with explicit positions. A
 * separate test measures the reminder lines inside their box.
 */
#include "display/board_frame.hpp"

#include <gtest/gtest.h>

#include <string>

#include "display/board_colours.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::GameFixture;

// The board the frame should leave, cell by cell: blank light grey on blue wherever
// nothing is written.
class ExpectedScreen {
 public:
  ExpectedScreen() {
    // The colours must be set before clearing, because the blank cells take the active pair.
    screen_.setColor(kBoardTextColour, kTableColour);
    screen_.clearScreen();
  }
  void put(int row, int column, const std::string& bytes, int fg, int bg) {
    screen_.setColor(fg, bg);
    screen_.locate(row, column);
    screen_.writeText(bytes);
  }
  std::vector<std::string> text() const { return blockText(screen_, 1, 1, 25, 80); }
  std::vector<std::string> colours() const { return blockColours(screen_, 1, 1, 25, 80); }

 private:
  VideoMemory screen_;
};

ExpectedScreen expectedBoard() {
  ExpectedScreen s;
  s.put(1, 5, "VORLANE - VER881121QR", kBoardTextColour, kTableColour);
  s.put(2, 5, "\xDA" + std::string(31, '\xC4') + "\xBF", kReminderColour, kReminderBackground);
  // The box spans columns 5 to 37: an edge, 31 inner cells, an edge. These blank rows go down
  // before the reminder lines, which would otherwise be overwritten.
  for (int row = 3; row <= 7; ++row)
    s.put(row, 5, "\xB3" + std::string(31, ' ') + "\xB3", kReminderColour, kReminderBackground);
  s.put(8, 5, "\xC0" + std::string(31, '\xC4') + "\xD9", kReminderColour, kReminderBackground);
  s.put(3, 6, "Press \x1B or \x1A to change the ROW", kReminderColour, kReminderBackground);
  s.put(4, 6, "Press \x19 to REMOVE a card", kReminderColour, kReminderBackground);
  s.put(5, 6, "Press \x18 to MOVE a card UP", kReminderColour, kReminderBackground);
  s.put(6, 6, "Press <ENTER> to DEAL NEXT ROW", kReminderColour, kReminderBackground);
  s.put(7, 6, "Press <Q> to QUIT the GAME", kReminderColour, kReminderBackground);
  s.put(10, 17, "\xDA\xC4\xC4\xC4\xC4\xC4\xBF", kCardInkColour, kCardFaceColour);
  // The deck picture is seven cells wide: edges at columns 17 and 23 in ink, with five filled
  // cells at 18 to 22 in the red suit colour.
  for (int row = 11; row <= 15; ++row) {
    s.put(row, 17, "\xB3", kCardInkColour, kCardFaceColour);
    s.put(row, 18, std::string(5, '\xB1'), kRedSuitColour, kCardFaceColour);
    s.put(row, 23, "\xB3", kCardInkColour, kCardFaceColour);
  }
  s.put(16, 17, "\xC0\xC4\xC4\xC4\xC4\xC4\xD9", kCardInkColour, kCardFaceColour);
  return s;
}

TEST(BoardFrame, TheWholeScreenRightAfterTheFrame) {
  GameFixture f;
  // As the game set-up leaves it: the shuffling message in 7 on 0, cursor shown.
  f.console.setColor(7, 0);
  f.console.clearScreen();
  f.console.writeLine("SHUFFLING... PLEASE WAIT");
  drawBoardFrame(f.game);

  const ExpectedScreen expected = expectedBoard();
  EXPECT_EQ(testing::blockText(f.console, 1, 1, 25, 80), expected.text()) << f.console.dump();
  EXPECT_EQ(testing::blockColours(f.console, 1, 1, 25, 80), expected.colours()) << f.console.dump();

  // The cell comparison cannot see this state: border, cursor, active colours and scrolling are
  // held apart from the cells.
  const VideoMemory& video = f.console.video();
  EXPECT_EQ(video.border(), kTableColour);
  EXPECT_FALSE(video.cursorVisible());
  EXPECT_EQ(video.foreground(), kCardInkColour);
  EXPECT_EQ(video.background(), kTableColour);
  EXPECT_EQ(video.scrollCount(), 0);
}

TEST(BoardFrame, ReminderLinesHaveTheirLengthsAndStayInsideTheBox) {
  GameFixture f;
  drawBoardFrame(f.game);
  struct Case {
    int row;
    std::size_t length;
  };
  // Lengths exclude trailing blanks. The longest lines have 30 characters in 31 inner cells, so at
  // least one blank stays before the right edge.
  const Case cases[] = {{3, 30}, {4, 24}, {5, 25}, {6, 30}, {7, 26}};
  for (const Case& c : cases) {
    const std::string inner = testing::rowBytes(f.console, c.row, 6, 31);
    EXPECT_EQ(inner.find_last_not_of(' ') + 1, c.length) << "row " << c.row;
  }
}

}  // namespace
}  // namespace vorlane
