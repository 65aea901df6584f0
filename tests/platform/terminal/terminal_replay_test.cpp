// The terminal console sends only the cells that changed since the last wait. Replayed into a
// terminal emulator (libvterm), those updates must leave the very screen that a fresh
// console shows when it paints the same video memory whole: nothing left behind by an erased
// pointer, a removed card or a move, no colour carried over from a neighbouring cell.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/game_state.hpp"
#include "display/board_frame.hpp"
#include "flow/column_update.hpp"
#include "flow/player_turn.hpp"
#include "flow/program_flow.hpp"
#include "platform/cp437.hpp"
#include "platform/keys.hpp"
#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminal_console.hpp"
#include "platform/terminal/terminal_screen.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/pseudo_terminal.hpp"
#include "tests/support/terminal_emulator.hpp"

namespace vorlane {
namespace {

using testing::PseudoTerminal;

constexpr int kColumns = 80;
constexpr int kLines = 25;

// One cell as the emulator shows it.
struct ShownCell {
  char32_t ch = U' ';
  std::string fg;  // "default", "#n" for palette entry n, or "rgb(r,g,b)"
  std::string bg;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

std::string describe(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return "default";
  if (VTERM_COLOR_IS_INDEXED(&colour)) return "#" + std::to_string(colour.indexed.idx);
  return "rgb(" + std::to_string(colour.rgb.red) + "," + std::to_string(colour.rgb.green) + "," +
         std::to_string(colour.rgb.blue) + ")";
}

std::string describe(const ShownCell& cell) {
  std::ostringstream text;
  text << "U+" << std::hex << static_cast<unsigned>(cell.ch) << std::dec << " fg " << cell.fg << " bg " << cell.bg
       << (cell.bold ? " bold" : "") << (cell.reverse ? " reverse" : "");
  return text.str();
}

using ShownScreen = std::vector<ShownCell>;

// What a terminal emulator shows, cell by cell.
ShownScreen shownScreen(const testing::TerminalEmulator& model) {
  return model.screen([](const VTermScreenCell& cell) {
    return ShownCell{testing::TerminalEmulator::character(cell), describe(cell.fg, true), describe(cell.bg, false),
                     cell.attrs.bold != 0, cell.attrs.reverse != 0};
  });
}

// Reads the screen side of a pseudo-terminal all the time, so that the console never waits
// on a full one, and hands over everything sent up to the moment `sent()` is called.
class ScreenSide {
 public:
  explicit ScreenSide(PseudoTerminal& pty) : pty_(pty), reader_([this] { read(); }) {}
  ~ScreenSide() {
    stop_ = true;
    reader_.join();
  }
  ScreenSide(const ScreenSide&) = delete;
  ScreenSide& operator=(const ScreenSide&) = delete;

  // What the console sent since the last call. A mark written to the terminal side now
  // arrives after all of it.
  std::string sent() {
    const std::string mark = "\x1b_replay-mark-" + std::to_string(++marks_) + "\x1b\\";
    if (write(pty_.slave(), mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) {
      throw std::runtime_error("cannot write the mark");
    }
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return bytes_.find(mark) != std::string::npos; })) {
      throw std::runtime_error("the mark never arrived");
    }
    const std::size_t at = bytes_.find(mark);
    std::string before = bytes_.substr(0, at);
    bytes_.erase(0, at + mark.size());
    return before;
  }

 private:
  void read() {
    while (!stop_) {
      pollfd fd{pty_.master(), POLLIN, 0};
      if (::poll(&fd, 1, 20) <= 0) continue;
      const std::string bytes = pty_.drain();
      std::lock_guard lock(mutex_);
      bytes_ += bytes;
      arrived_.notify_all();
    }
  }

  PseudoTerminal& pty_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string bytes_;
  int marks_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

TerminalTuning quick() {
  TerminalTuning tuning;
  tuning.sound = false;  // tones are then waits of their length, with the screen shown first
  tuning.idleWaitMs = 0;
  return tuning;
}

// What a person at the terminal would see at a wait: the video memory, and the emulator fed
// with every byte sent so far.
struct SeenAtWait {
  VideoMemory video;
  ShownScreen shown;
};

// The terminal console with a scripted player: each time the game waits for a key, what the
// terminal shows is recorded, and the next key of the script is the answer.
class ScriptedTerminal : public TerminalConsole {
 public:
  ScriptedTerminal(PseudoTerminal& pty, std::deque<std::string> keys)
      : TerminalConsole({}, pty.slave(), pty.slave(), quick()), screenSide_(pty), keys_(std::move(keys)) {}

  std::vector<SeenAtWait> seen;

 protected:
  // The game waits for a key: what the terminal shows is recorded, and the next key of the
  // script is typed.
  void waitForInput(int timeoutMs) override {
    if (timeoutMs != kWaitWithoutEnd) return TerminalConsole::waitForInput(timeoutMs);
    model_.feed(screenSide_.sent());
    seen.push_back({video(), shownScreen(model_)});
    if (keys_.empty()) throw std::logic_error("the script ran out of keys");
    queueKey(std::move(keys_.front()));
    keys_.pop_front();
  }

 private:
  ScreenSide screenSide_;
  testing::TerminalEmulator model_{kColumns, kLines};
  std::deque<std::string> keys_;
};

// What a console that has never shown anything sends for this video memory, replayed into a
// fresh emulator.
ShownScreen freshRepaint(const VideoMemory& video) {
  PseudoTerminal pty(kColumns, kLines);
  testing::TerminalEmulator model(kColumns, kLines);
  {
    ScreenSide screenSide(pty);
    TerminalConsole console({}, pty.slave(), pty.slave(), quick());
    console.video() = video;
    console.present();
    model.feed(screenSide.sent());
  }
  return shownScreen(model);
}

// The emulator's screen as the video memory says it should look on this terminal: every
// character, and the colours that terminal_colours gives its cell.
ShownScreen expectedScreen(const VideoMemory& video) {
  ShownScreen cells;
  for (const terminal::TerminalCell& cell : terminal::composeScreen(video, kColumns, kLines)) {
    const terminal::CellStyle style = terminal::styleFor(cell.fg, cell.bg, terminal::ColourDepth::Xterm256);
    cells.push_back(ShownCell{style.blank ? U' ' : cell.ch, "#" + std::to_string(style.fg),
                              "#" + std::to_string(style.bg), style.bold, style.reverse});
  }
  return cells;
}

// The first cells that differ, by row and column from 1.
::testing::AssertionResult sameScreen(const ShownScreen& actual, const ShownScreen& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  int reported = 0;
  for (std::size_t i = 0; i < actual.size() && reported < 8; ++i) {
    if (actual[i] == expected[i]) continue;
    failure << "\n  row " << i / kColumns + 1 << " column " << i % kColumns + 1 << ": " << describe(actual[i])
            << ", not " << describe(expected[i]);
    ++reported;
  }
  return failure;
}

char32_t at(const ShownScreen& screen, int row, int column) { return screen[(row - 1) * kColumns + column - 1].ch; }

// Row `row` (from 1) as UTF-8.
std::string rowText(const ShownScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < kColumns; ++column) text += cp437::encodeUtf8(screen[(row - 1) * kColumns + column].ch);
  return text;
}

class TerminalReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TERM", "xterm-256color", 1); }
};

TEST_F(TerminalReplayTest, TheChangedCellsOfEveryWaitShowWhatAFullRedrawShows) {
  using testing::cardCode;
  enum Suit { kHearts = 1, kDiamonds, kClubs, kSpades };
  // Three rows of cards, dealt as the deck deals them, with the sound on so that the tones
  // show the screen half-way through a redraw too.
  const CardCode deals[3][4] = {
      {cardCode(13, kSpades), cardCode(5, kHearts), cardCode(9, kHearts), cardCode(3, kClubs)},
      {cardCode(2, kDiamonds), cardCode(4, kClubs), cardCode(7, kSpades), cardCode(11, kClubs)},
      {cardCode(1, kHearts), cardCode(6, kDiamonds), cardCode(12, kSpades), cardCode(8, kClubs)},
  };
  const std::vector<std::deque<std::string>> turns = {
      // The five of hearts goes (the nine outranks it).
      {keys::kRight, keys::kDown, keys::kEnter},
      // The four of clubs goes, which empties the column; the two of diamonds moves up into
      // it; the pointer wraps round from the first column to the last.
      {keys::kRight, keys::kDown, keys::kLeft, keys::kUp, keys::kLeft, keys::kEnter},
      // Esc repaints the pointer; Q ends the game, N declines another.
      {keys::kEscape, "q", "n"},
  };
  std::deque<std::string> script;
  for (const auto& turn : turns) script.insert(script.end(), turn.begin(), turn.end());

  PseudoTerminal pty(kColumns, kLines);
  std::vector<SeenAtWait> seen;
  {
    ScriptedTerminal console(pty, script);
    Game game(console);
    setUpGameTexts(game.state);
    game.state.soundAnswer = "Y";
    for (int deal = 0; deal < 3; ++deal) {
      for (int c = 1; c <= kColumnsOfCards; ++c) game.state.dealOrder[4 * deal + c] = deals[deal][c - 1];
    }
    drawBoardFrame(game);
    try {
      for (int deal = 0; deal < 3; ++deal) {
        dealNextRow(game);
        redrawColumns(game);
        playerTurn(game);
      }
      ADD_FAILURE() << "the game did not end on Q and N";
    } catch (const ProgramEnded&) {
    }
    seen = std::move(console.seen);
  }

  ASSERT_EQ(seen.size(), 12u) << "a wait before each of the twelve keys";
  const ShownScreen& board = seen[0].shown;
  EXPECT_NE(rowText(board, 1).find("VORLANE - VER881121QR"), std::string::npos) << rowText(board, 1);
  EXPECT_NE(rowText(board, 3).find("K♠"), std::string::npos) << "the king of spades: " << rowText(board, 3);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(sameScreen(seen[i].shown, expectedScreen(seen[i].video))) << "the emulator at wait " << i + 1;
    EXPECT_TRUE(sameScreen(seen[i].shown, freshRepaint(seen[i].video))) << "changed cells at wait " << i + 1;
  }
  // The script did what it says: the pointer moved, the card went, the two moved up, the
  // pointer wrapped round.
  EXPECT_EQ(at(seen[0].shown, 1, 46), U'\u2193');
  EXPECT_EQ(at(seen[1].shown, 1, 54), U'\u2193');
  for (int row = 2; row <= 8; ++row) {
    for (int column = 51; column <= 57; ++column)
      EXPECT_EQ(at(seen[2].shown, row, column), U' ') << row << "," << column;
  }
  EXPECT_EQ(at(seen[7].shown, 3, 52), U'2');
  EXPECT_EQ(at(seen[7].shown, 3, 53), U'\u2666');
  EXPECT_EQ(at(seen[8].shown, 1, 70), U'\u2193');
  const ShownScreen& last = seen.back().shown;
  EXPECT_NE(rowText(last, 23).find("PLAY AGAIN? Y=Yes N=No"), std::string::npos) << rowText(last, 23);
}

}  // namespace
}  // namespace vorlane
