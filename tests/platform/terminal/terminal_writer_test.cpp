// The screen writer on the descriptions of real terminals: what an update of a few cells
// sends, byte for byte where it matters.
#include "platform/terminal/terminal_writer.hpp"

#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vorlane::terminal {
namespace {

constexpr int kColumns = 80;
constexpr int kLines = 25;
constexpr char32_t kArrow = U'\u2193';

// Loads the description of `name` as the terminal set up now, in place of the one before.
void useTerminal(const char* name) {
  if (cur_term != nullptr) del_curterm(cur_term);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  ASSERT_EQ(setupterm(const_cast<char*>(name), null, &error), OK) << name;
  close(null);
}

// A blue board with the pointer's arrow in yellow at `column` of the first row.
std::vector<TerminalCell> board(int pointerColumn) {
  std::vector<TerminalCell> cells(kColumns * kLines, TerminalCell{U' ', 7, 1});
  for (int column = 4; column < 25; ++column) cells[kColumns * 0 + column] = TerminalCell{U'V', 7, 1};
  cells[pointerColumn] = TerminalCell{kArrow, 14, 1};
  return cells;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(ScreenWriter, APointerMoveSendsTwoCellsAndOnlyTheForegroundsThatChange) {
  useTerminal("xterm-256color");
  ScreenWriter writer(ColourDepth::Xterm256);
  const std::string first = writer.update(board(45), kColumns, kLines, false, std::nullopt);
  ASSERT_NE(first.find("VVVV"), std::string::npos);
  for (int move = 0; move < 3; ++move) {
    const std::string sent = writer.update(board(53 + 8 * move), kColumns, kLines, false, std::nullopt);
    SCOPED_TRACE(::testing::PrintToString(sent));
    EXPECT_EQ(count(sent, "\u2193"), 1u);
    EXPECT_EQ(count(sent, " "), 1u) << "the arrow left behind";
    EXPECT_EQ(count(sent, "\x1b[38;5;227m"), 1u) << "the arrow's yellow";
    EXPECT_LE(count(sent, "\x1b[38;5;"), 2u) << "and the blank's grey where it is not set already";
    EXPECT_EQ(count(sent, "\x1b[48;5;"), 0u) << "the background did not change";
    EXPECT_EQ(count(sent, "\x1b[m"), 0u) << "no reset: the next update would only undo it";
    EXPECT_EQ(count(sent, "H"), move == 0 ? 1u : 0u) << "one cursor address at most, none superseded";
    EXPECT_LE(sent.size(), 40u);
  }
  EXPECT_EQ(writer.update(board(69), kColumns, kLines, false, std::nullopt), "") << "nothing changed";
}

TEST(ScreenWriter, ColoursStaySetFromOneUpdateToTheNext) {
  useTerminal("xterm-256color");
  ScreenWriter writer(ColourDepth::Xterm256);
  std::vector<TerminalCell> cells = board(45);
  writer.update(cells, kColumns, kLines, false, std::nullopt);
  cells[kColumns * 10 + 10] = TerminalCell{U'x', 14, 1};
  const std::string yellow = writer.update(cells, kColumns, kLines, false, std::nullopt);
  EXPECT_NE(yellow.find("\x1b[38;5;227m"), std::string::npos) << ::testing::PrintToString(yellow);
  cells[kColumns * 12 + 10] = TerminalCell{U'y', 14, 1};
  EXPECT_EQ(writer.update(cells, kColumns, kLines, false, std::nullopt), "\x1b[13;11Hy");
  // After a release the terminal has its own colours again, and they are set anew.
  EXPECT_EQ(writer.release(), "\x1b(B\x1b[m");
  cells[kColumns * 14 + 10] = TerminalCell{U'z', 14, 1};
  EXPECT_EQ(writer.update(cells, kColumns, kLines, false, std::nullopt), "\x1b[15;11H\x1b[38;5;227m\x1b[48;5;19mz");
}

TEST(ScreenWriter, RunsOfBlanksAreErasedWhereTheTerminalErasesInTheirColour) {
  struct Case {
    const char* term;
    bool erases;
  };
  // tmux's description promises no erasing in the background colour.
  for (const Case c : {Case{"xterm-256color", true}, Case{"tmux-256color", false}}) {
    useTerminal(c.term);
    ScreenWriter writer(ColourDepth::Xterm256);
    std::vector<TerminalCell> cells = board(45);
    for (int column = 0; column < kColumns; ++column) cells[kColumns * 5 + column] = TerminalCell{U'#', 4, 0};
    writer.update(cells, kColumns, kLines, false, std::nullopt);
    // A removed card: ten cells of a row blanked in the middle, and a row blanked to its end.
    for (int column = 30; column < 40; ++column) cells[kColumns * 5 + column] = TerminalCell{U' ', 7, 1};
    for (int column = 50; column < kColumns; ++column) cells[kColumns * 5 + column] = TerminalCell{U' ', 7, 1};
    const std::string sent = writer.update(cells, kColumns, kLines, false, std::nullopt);
    SCOPED_TRACE(std::string(c.term) + ": " + ::testing::PrintToString(sent));
    EXPECT_EQ(sent.find("\x1b[10X") != std::string::npos, c.erases);
    EXPECT_EQ(sent.find("\x1b[K") != std::string::npos, c.erases);
    EXPECT_EQ(count(sent, " "), c.erases ? 0u : 40u);
  }
}

TEST(ScreenWriter, TheLastCellNeverScrollsTheScreen) {
  // "ansi" wraps (and so scrolls) as soon as its last cell is written, and cannot turn its
  // margins off: that cell is left as it is. xterm waits to wrap: it is written.
  for (const char* term : {"ansi", "xterm-256color"}) {
    useTerminal(term);
    ScreenWriter writer(ColourDepth::Sixteen);
    std::vector<TerminalCell> cells = board(45);
    writer.update(cells, kColumns, kLines, false, std::nullopt);
    cells.back() = TerminalCell{U'Q', 15, 4};
    const std::string sent = writer.update(cells, kColumns, kLines, false, std::nullopt);
    EXPECT_EQ(sent.find('Q') != std::string::npos, std::string(term) != "ansi")
        << term << ": " << ::testing::PrintToString(sent);
  }
}

}  // namespace
}  // namespace vorlane::terminal
