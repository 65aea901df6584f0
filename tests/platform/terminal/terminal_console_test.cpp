// The terminal console on a pseudo-terminal: what it reads from the keyboard side, what it
// sends to the screen side, and the terminal it leaves behind.
#include "platform/terminal/terminal_console.hpp"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.hpp"
#include "tests/support/pseudo_terminal.hpp"

// The curses library keeps the few bytes it set aside for a screen whose terminal type it
// did not know; that is its own, once per failed start, and not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\n"; }

namespace vorlane {
namespace {

TerminalTuning quiet() {
  TerminalTuning tuning;
  tuning.sound = false;
  return tuning;
}

using testing::PseudoTerminal;

class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TERM", "xterm-256color", 1); }
};

// Polls until a key comes, a bounded number of times (an empty poll may wait briefly).
std::string nextKey(TerminalConsole& console) {
  for (int i = 0; i < 200; ++i) {
    std::string key = console.pollKey();
    if (!key.empty()) return key;
  }
  return "";
}

TEST_F(TerminalConsoleTest, KeysTypedAheadArriveInOrderAsKeyTexts) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  // Both forms of the cursor keys, as terminals send them in and out of keypad mode.
  pty.type("Yy\x1bOA\x1b[B\x1bOD\x1b[C\r\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[3~\x1bOP\x1b[24~q\x7f\t");
  const std::vector<std::string> expected = {
      "Y", "y", keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter,
      keys::extended(keys::kScanHome), keys::extended(keys::kScanEnd), keys::extended(keys::kScanPageUp),
      keys::kPageDown, keys::extended(keys::kScanDelete), keys::extended(keys::kScanF1),
      keys::extended(keys::kScanF12), "q", keys::kBackspace, keys::kTab};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(nextKey(console), expected[i]) << "key " << i;
  }
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(TerminalConsoleTest, EscapeAloneIsTheEscKey) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  pty.type("\x1b");
  EXPECT_EQ(nextKey(console), keys::kEscape);
  pty.type("\x1b" "a");  // Esc then a key that starts no sequence: both arrive
  EXPECT_EQ(nextKey(console), keys::kEscape);
  EXPECT_EQ(nextKey(console), "a");
}

TEST_F(TerminalConsoleTest, MouseClicksAndFocusReportsLeftOnByAnotherProgramAreNoKeys) {
  // Both ways terminal descriptions start a mouse report, and a terminal that sends the
  // other form; the old form's bytes here spell "M", the game's Right key.
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    setenv("TERM", term, 1);
    PseudoTerminal pty(80, 25);
    TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
    pty.type("\x1b[<0;45;3M\x1b[<0;45;3m" "\x1b[M -M\x1b[M#-M" "\x1b[I\x1b[O" "q");
    EXPECT_EQ(nextKey(console), "q") << term;
    EXPECT_EQ(console.pollKey(), "") << term;
  }
}

TEST_F(TerminalConsoleTest, AKeyTypedWhileThePollWaitsAnswersThatPoll) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  EXPECT_EQ(console.pollKey(), "");
  pty.type("n");
  // The second empty poll in a row waits in poll() and returns the key it woke for.
  EXPECT_EQ(console.pollKey(), "n");
}

TEST_F(TerminalConsoleTest, SendsOnlyWhatChanged) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  console.setColor(7, 1, 1);
  console.clearScreen();
  console.locate(1, 5, 0);
  console.writeText("VORLANE - VER881121QR");
  console.pollKey();
  const std::string first = pty.drain();
  EXPECT_NE(first.find("VORLANE - VER881121QR"), std::string::npos);

  console.pollKey();
  EXPECT_EQ(pty.drain(), "") << "nothing changed, nothing sent";

  console.locate(20, 46);
  console.setColor(14, 1);
  console.writeText("\x18");  // the pointer's arrow
  console.pollKey();
  const std::string move = pty.drain();
  EXPECT_NE(move.find("\u2191"), std::string::npos);
  EXPECT_LT(move.size(), 60u) << "one cell: a cursor move, its colours, the character, a reset: " << ::testing::PrintToString(move);
}

TEST_F(TerminalConsoleTest, MonochromeWhenAskedOrWithoutColours) {
  const struct {
    const char* term;
    bool mono;
    terminal::ColourDepth depth;
    int equipment;
  } cases[] = {
      {"xterm-256color", false, terminal::ColourDepth::Xterm256, kEquipmentColor},
      {"xterm", false, terminal::ColourDepth::Eight, kEquipmentColor},
      {"xterm-mono", false, terminal::ColourDepth::Monochrome, kEquipmentMonochrome},
      {"xterm-256color", true, terminal::ColourDepth::Monochrome, kEquipmentMonochrome},
  };
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    PseudoTerminal pty(80, 25);
    FrontEndOptions options;
    options.monochrome = c.mono;
    TerminalConsole console(options, pty.slave(), pty.slave(), quiet());
    EXPECT_EQ(console.colourDepth(), c.depth) << c.term;
    EXPECT_EQ(console.equipmentByte(), c.equipment) << c.term;
  }
}

TEST_F(TerminalConsoleTest, StopSignalsEndTheProgramAndTheTerminalIsRestored) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGQUIT, 131}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    PseudoTerminal pty(80, 25);
    termios before{};
    tcgetattr(pty.slave(), &before);
    {
      TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
      termios playing{};
      tcgetattr(pty.slave(), &playing);
      EXPECT_EQ(playing.c_lflag & (ECHO | ICANON), 0u) << "keys are read one by one, unechoed";
      EXPECT_EQ(console.pollKey(), "");
      std::raise(c.signal);
      try {
        console.pollKey();
        ADD_FAILURE() << "signal " << c.signal << " did not end the program";
      } catch (const TerminalLeft& left) {
        EXPECT_EQ(left.status, c.status) << "signal " << c.signal;
      }
    }
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "signal " << c.signal;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << "signal " << c.signal;
    const std::string sent = pty.drain();
    EXPECT_NE(sent.find("\x1b[?1049l"), std::string::npos) << "back on the main screen";
    EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos) << "cursor visible";
  }
  // The program's own handlers are gone again.
  struct sigaction action {};
  sigaction(SIGTERM, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST_F(TerminalConsoleTest, ATerminalThatGoesAwayEndsTheProgram) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  EXPECT_EQ(console.pollKey(), "");
  pty.closeMaster();
  try {
    for (int i = 0; i < 10; ++i) console.pollKey();
    ADD_FAILURE() << "polling went on without a terminal";
  } catch (const TerminalLeft& left) {
    EXPECT_EQ(left.status, 129);
  }
}

TEST_F(TerminalConsoleTest, ATerminalTheGameCannotDrawOnIsOneClearErrorAndChangesNothing) {
  const struct {
    const char* term;  // nullptr: TERM not set
    const char* named;
  } cases[] = {
      {"no-such-terminal-here", "\"no-such-terminal-here\" is not known"},
      {"dumb", "\"dumb\" cannot place the cursor"},
      {nullptr, "TERM is not set"},
  };
  for (const auto& c : cases) {
    if (c.term != nullptr) {
      setenv("TERM", c.term, 1);
    } else {
      unsetenv("TERM");
    }
    PseudoTerminal pty(80, 25);
    termios before{};
    tcgetattr(pty.slave(), &before);
    try {
      TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
      ADD_FAILURE() << "no error for " << c.named;
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
      EXPECT_NE(message.find("--window"), std::string::npos) << message;
    }
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.named;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << c.named;
  }
}

TEST_F(TerminalConsoleTest, AResizeIsRedrawnAtTheNextPauseAndTypedKeysKeepTheirOrder) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  console.writeText("title text");
  console.pause(1);
  pty.drain();
  pty.type("ab");
  pty.resize(100, 30);
  std::raise(SIGWINCH);
  console.pause(1);
  EXPECT_NE(pty.drain().find("title text"), std::string::npos) << "the whole screen again, centred anew";
  pty.type("c");
  EXPECT_EQ(nextKey(console), "a");
  EXPECT_EQ(nextKey(console), "b");
  EXPECT_EQ(nextKey(console), "c");
}

TEST_F(TerminalConsoleTest, ATooSmallTerminalHoldsTheGameUntilItGrows) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  console.locate(3, 10);
  console.writeText("still here");
  EXPECT_EQ(console.pollKey(), "");
  pty.drain();

  pty.resize(60, 20);
  std::raise(SIGWINCH);
  // Another thread watches the screen side: once the notice shows, a key is typed (it
  // belongs to the notice, not the game) and the terminal grows again.
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  std::string whileSmall;
  const pthread_t game = pthread_self();
  std::thread player([&] {
    pthread_sigmask(SIG_BLOCK, &winch, nullptr);
    whileSmall = pty.readUntil("This one is 60x20");
    pty.type("x");  // typed before the terminal grows, so read while it is held
    pty.resize(80, 25);
    pthread_kill(game, SIGWINCH);
  });
  const std::string key = console.pollKey();
  player.join();
  EXPECT_NE(whileSmall.find("needs a terminal of at least 80x24"), std::string::npos) << whileSmall;
  EXPECT_EQ(key, "") << "the key typed at the notice is not the game's";
  const std::string after = pty.drain();
  EXPECT_NE(after.find("still here"), std::string::npos) << "everything redrawn after growing";
  pty.type("k");
  EXPECT_EQ(nextKey(console), "k");
}

}  // namespace
}  // namespace vorlane
