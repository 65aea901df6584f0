// The screen writer on the descriptions of real terminals: what an update of a few cells
// sends, byte for byte where it matters; the padding the descriptions ask for; the colour
// bytes of every kind of colour string.
#include "platform/terminal/terminal_writer.hpp"

#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "platform/palette.hpp"

namespace vorlane::terminal {
namespace {

constexpr int kColumns = 80;
constexpr int kLines = 25;
constexpr char32_t kArrow = U'\u2193';

// Loads the description of `name` as the terminal set up now, in place of the one before;
// with a speed, for a line of that speed (a pseudo-terminal set to it).
void useTerminal(const char* name, speed_t speed = 0) {
  if (cur_term != nullptr) del_curterm(cur_term);
  int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int other = -1;
  if (speed != 0) {
    termios modes{};
    cfmakeraw(&modes);
    cfsetospeed(&modes, speed);
    cfsetispeed(&modes, speed);
    close(fd);
    ASSERT_EQ(openpty(&other, &fd, nullptr, &modes, nullptr), 0);
  }
  int error = 0;
  ASSERT_EQ(setupterm(const_cast<char*>(name), fd, &error), OK) << name;
  close(fd);
  if (other >= 0) close(other);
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

TEST(ScreenWriter, PaddingMarksAreNeverSentAsText) {
  // These descriptions pad their cursor address, erases and attributes ("$<5>", "$<2>").
  for (const char* term : {"vt100", "vt102", "vt420", "vt510"}) {
    useTerminal(term);
    ScreenWriter writer(ColourDepth::Monochrome);
    std::vector<TerminalCell> cells = board(45);
    cells[kColumns * 3 + 3] = TerminalCell{U'R', 4, 7};   // reversed: a card's face
    cells[kColumns * 3 + 9] = TerminalCell{U'B', 15, 1};  // bold
    std::string sent = writer.update(cells, kColumns, kLines, false, std::nullopt);
    for (int column = 0; column < kColumns; ++column) cells[kColumns * 7 + column] = TerminalCell{U'#', 7, 1};
    sent += writer.update(cells, kColumns, kLines, false, std::nullopt);
    for (int column = 0; column < kColumns; ++column) cells[kColumns * 7 + column] = TerminalCell{U' ', 7, 1};
    sent += writer.update(board(61), kColumns, kLines, false, CursorSpot{5, 5});
    sent += writer.release();
    SCOPED_TRACE(std::string(term) + ": " + ::testing::PrintToString(sent));
    EXPECT_EQ(sent.find("$<"), std::string::npos);
    EXPECT_NE(sent.find("\x1b[4;4H"), std::string::npos) << "the cursor address without its mark";
    EXPECT_NE(sent.find("\x1b[7m"), std::string::npos);
  }
}

TEST(ScreenWriter, ALineFastEnoughToNeedPaddingGetsTheDelaysItsDescriptionAsksFor) {
  // The HP 2645 pads its cursor address by 6 ms from 9600 baud on (its padding speed), and
  // not at 1200 baud. The VT100 names no padding speed; at 1200 baud its delays (5 ms at most
  // here) are shorter than one character takes.
  const struct {
    const char* term;
    speed_t speed;
    bool padded;
  } cases[] = {{"hp2645", B9600, true}, {"hp2645", B1200, false}, {"vt100", B9600, true}, {"vt100", B1200, false}};
  for (const auto& c : cases) {
    useTerminal(c.term, c.speed);
    ScreenWriter writer(ColourDepth::Monochrome);
    const std::string sent = writer.update(board(45), kColumns, kLines, false, std::nullopt);
    SCOPED_TRACE(std::string(c.term) + " at " + std::to_string(c.speed) + ": " + ::testing::PrintToString(sent));
    EXPECT_EQ(sent.find("$<"), std::string::npos);
    // Pad characters (NUL for both): at 9600 baud about one a millisecond.
    EXPECT_EQ(sent.find('\0') != std::string::npos, c.padded);
    if (c.padded) {
      EXPECT_NE(sent.find(std::string(5, '\0') + "\x1b"), std::string::npos);
    }
  }
}

// What a fresh writer sends for two cells in colours fg on bg.
std::string colourBytes(const char* term, ColourDepth depth, int fg, int bg) {
  useTerminal(term);
  ScreenWriter writer(depth);
  return writer.update({TerminalCell{U'x', fg, bg}, TerminalCell{U'y', fg, bg}}, 2, 1, false, std::nullopt);
}

TEST(ScreenWriter, ColoursAreNumberedAsEachTerminalsColourStringsTakeThem) {
  const struct {
    const char* term;
    ColourDepth depth;
    int fg;
    int bg;
    const char* colours;
  } cases[] = {
      // ANSI numbers in setaf and setab: blue is 4, brown 3; bright by bold with eight colours.
      {"xterm", ColourDepth::Eight, 14, 1, "\x1b[1m\x1b[33m\x1b[44m"},
      {"xterm-16color", ColourDepth::Sixteen, 9, 6, "\x1b[94m\x1b[43m"},
      {"xterm-16color", ColourDepth::Sixteen, 12, 3, "\x1b[91m\x1b[46m"},
      // setf and setb take the CGA's own numbers (and make ANSI of them themselves).
      {"qansi", ColourDepth::Eight, 1, 4, "\x1b[34m\x1b[41m"},
      {"qansi", ColourDepth::Eight, 6, 3, "\x1b[33m\x1b[46m"},
      {"xterm-256color", ColourDepth::Xterm256, 14, 1, "\x1b[38;5;227m\x1b[48;5;19m"},
      // Direct colour: the VGA colours themselves, in the form the description writes them.
      {"xterm-direct", ColourDepth::Direct, 6, 7, "\x1b[38:2::170:85:0m\x1b[48:2::170:170:170m"},
      {"konsole-direct", ColourDepth::Direct, 6, 7, "\x1b[38;2;170;85;0m\x1b[48;2;170;170;170m"},
      // Below 256 xterm-direct256 reads a palette index: blue (0x0000AA) is one step of green
      // away, and black too (palette colour 0 is the theme's, not black).
      {"xterm-direct256", ColourDepth::Direct, 0, 1, "\x1b[38:2::0:1:0m\x1b[48:2::0:1:170m"},
      {"xterm-direct16", ColourDepth::Direct, 0, 1, "\x1b[38:2::0:1:0m\x1b[48:2::0:0:170m"},
  };
  for (const auto& c : cases) {
    const std::string sent = colourBytes(c.term, c.depth, c.fg, c.bg);
    EXPECT_NE(sent.find(c.colours), std::string::npos)
        << c.term << " " << c.fg << " on " << c.bg << ": " << ::testing::PrintToString(sent);
  }
}

TEST(ScreenWriter, EveryDirectColourTerminalShowsEveryVgaColourAsThatColour) {
  // Each description keeps a different number of low values for its palette (8, 16, 256).
  const std::regex colourString("\x1b\\[([34])8[;:]2[;:]+(\\d+)[;:](\\d+)[;:](\\d+)m");
  for (const char* term : {"xterm-direct", "xterm-direct2", "xterm-direct16", "xterm-direct256", "konsole-direct",
                           "mlterm-direct", "kitty-direct", "st-direct", "tmux-direct", "vte-direct"}) {
    for (int colour = 0; colour < 16; ++colour) {
      const std::string sent = colourBytes(term, ColourDepth::Direct, colour, 15 - colour);
      SCOPED_TRACE(std::string(term) + " colour " + std::to_string(colour) + ": " + ::testing::PrintToString(sent));
      int found = 0;
      for (auto it = std::sregex_iterator(sent.begin(), sent.end(), colourString); it != std::sregex_iterator(); ++it) {
        const palette::Rgb want = palette::kText[(*it)[1] == "3" ? colour : 15 - colour];
        // At most one step from the colour in a channel, and only where the exact value would
        // be read as a palette index.
        EXPECT_LE(std::abs(std::stoi((*it)[2]) - want.r), 1);
        EXPECT_LE(std::abs(std::stoi((*it)[3]) - want.g), 1);
        EXPECT_EQ(std::stoi((*it)[4]), want.b);
        ++found;
      }
      EXPECT_EQ(found, 2) << "a foreground and a background, both as RGB";
    }
  }
}

}  // namespace
}  // namespace vorlane::terminal
