// The terminal console on a pseudo-terminal: what it reads from the keyboard side, what it
// sends to the screen side, and the terminal it leaves behind.
#include "platform/terminal/terminal_console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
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
  const std::vector<std::string> expected = {"Y",
                                             "y",
                                             keys::kUp,
                                             keys::kDown,
                                             keys::kLeft,
                                             keys::kRight,
                                             keys::kEnter,
                                             keys::extended(keys::kScanHome),
                                             keys::extended(keys::kScanEnd),
                                             keys::extended(keys::kScanPageUp),
                                             keys::kPageDown,
                                             keys::extended(keys::kScanDelete),
                                             keys::extended(keys::kScanF1),
                                             keys::extended(keys::kScanF12),
                                             "q",
                                             keys::kBackspace,
                                             keys::kTab};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(nextKey(console), expected[i]) << "key " << i;
  }
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(TerminalConsoleTest, EscapeAloneIsTheEscKey) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  pty.type("\x1b");
  EXPECT_EQ(nextKey(console), keys::kEscape) << "once the escape delay has passed, with nothing typed";
  pty.type("\033y");  // Alt+Y as terminals send it: one extended key, as on the PC
  EXPECT_EQ(nextKey(console), keys::extended(21));
  pty.type("\x1b");
  EXPECT_EQ(nextKey(console), keys::kEscape);
  pty.type("y");  // typed after the Esc has been taken: a key of its own
  EXPECT_EQ(nextKey(console), "y");
}

TEST_F(TerminalConsoleTest, MouseClicksAndFocusReportsLeftOnByAnotherProgramAreNoKeys) {
  // Both ways terminal descriptions start a mouse report, and a terminal that sends the
  // other form; the old form's bytes here spell "M", the game's Right key.
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    setenv("TERM", term, 1);
    PseudoTerminal pty(80, 25);
    TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
    pty.type(
        "\x1b[<0;45;3M\x1b[<0;45;3m"
        "\x1b[M -M\x1b[M#-M"
        "\x1b[I\x1b[O"
        "q");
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
  EXPECT_LT(move.size(), 60u) << "one cell: a cursor move, its colours, the character, a reset: "
                              << ::testing::PrintToString(move);
}

TEST_F(TerminalConsoleTest, MonochromeWhenAskedOrWithoutColours) {
  const struct {
    const char* term;
    bool mono;
    terminal::ColourDepth depth;
    int equipment;
  } cases[] = {
      {"xterm-256color", false, terminal::ColourDepth::Xterm256, kEquipmentColor},
      {"xterm-direct", false, terminal::ColourDepth::Direct, kEquipmentColor},
      {"xterm-direct", true, terminal::ColourDepth::Monochrome, kEquipmentMonochrome},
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

TEST_F(TerminalConsoleTest, DirectColourTerminalGetsTheVgaColoursAsRgb) {
  setenv("TERM", "xterm-direct", 1);
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  console.setColor(4, 7, 1);
  console.locate(3, 44, 0);
  console.writeText("\x03");  // a heart on a card's face
  console.setColor(6, 8);
  console.writeText("P");  // the reminder box
  console.pollKey();
  const std::string sent = pty.drain();
  for (const char* colour : {"38:2::170:0:0", "48:2::170:170:170", "38:2::170:85:0", "48:2::85:85:85"}) {
    EXPECT_NE(sent.find(colour), std::string::npos) << colour << " in " << ::testing::PrintToString(sent);
  }
  // Not the xterm-256 indexes, which such a terminal would take for RGB values.
  EXPECT_EQ(sent.find("38;5;"), std::string::npos);
  EXPECT_EQ(sent.find("48:2::0:0:19"), std::string::npos);
}

TEST_F(TerminalConsoleTest, EverySignalThatWouldEndTheProgramEndsItWithTheTerminalRestored) {
  const int signalsThatEnd[] = {SIGINT,  SIGTERM,   SIGQUIT,  SIGHUP,       SIGUSR1, SIGUSR2, SIGALRM,
                                SIGPIPE, SIGVTALRM, SIGPROF,  SIGXCPU,      SIGXFSZ, SIGTRAP, SIGSYS,
                                SIGIO,   SIGPWR,    SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (const int signal : signalsThatEnd) {
    PseudoTerminal pty(80, 25);
    termios before{};
    tcgetattr(pty.slave(), &before);
    ASSERT_NE(before.c_iflag & IXON, 0u) << "a terminal as a shell leaves it";
    {
      TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
      termios playing{};
      tcgetattr(pty.slave(), &playing);
      EXPECT_EQ(playing.c_lflag & (ECHO | ICANON), 0u) << "keys are read one by one, unechoed";
      EXPECT_EQ(playing.c_iflag & IXON, 0u) << "Ctrl-S cannot stop the game's output";
      EXPECT_EQ(console.pollKey(), "");
      std::raise(signal);
      try {
        console.pollKey();
        ADD_FAILURE() << "signal " << signal << " did not end the program";
      } catch (const FrontEndLeft& left) {
        EXPECT_EQ(left.status, 128 + signal) << "signal " << signal;
      }
    }
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "signal " << signal;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << "signal " << signal;
    const std::string sent = pty.drain();
    EXPECT_NE(sent.find("\x1b[?1049l"), std::string::npos) << "back on the main screen";
    EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos) << "cursor visible";
    // The program's own handlers are gone again.
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
  }
}

TEST_F(TerminalConsoleTest, ASignalTheShellIgnoresStaysIgnored) {
  PseudoTerminal pty(80, 25);
  std::signal(SIGUSR1, SIG_IGN);
  {
    TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
    EXPECT_EQ(console.pollKey(), "");
    std::raise(SIGUSR1);
    EXPECT_NO_THROW(console.pollKey());
  }
  struct sigaction action {};
  sigaction(SIGUSR1, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_IGN);
  std::signal(SIGUSR1, SIG_DFL);
}

// Runs `game` in a child process on the pseudo-terminal and returns its wait status; the
// child ends with the status a FrontEndLeft carries, or 0.
int inChild(PseudoTerminal& pty, const std::function<void(TerminalConsole&)>& game,
            const std::function<void(pid_t)>& meanwhile) {
  const pid_t child = fork();
  if (child == 0) {
    int status = 0;
    try {
      TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
      game(console);
    } catch (const FrontEndLeft& left) {
      status = left.status;
    }
    _exit(status);
  }
  meanwhile(child);
  int status = 0;
  for (int i = 0; i < 1000; ++i) {  // ten seconds at most
    if (waitpid(child, &status, WNOHANG) == child) return status;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ADD_FAILURE() << "the game did not end";
  return status;
}

TEST_F(TerminalConsoleTest, AFaultRestoresTheTerminalAndTakesItsCourse) {
  for (const int fault : {SIGABRT, SIGILL}) {
    PseudoTerminal pty(80, 25);
    termios before{};
    tcgetattr(pty.slave(), &before);
    const int status = inChild(
        pty,
        [&](TerminalConsole& console) {
          console.pollKey();
          std::raise(fault);
        },
        [](pid_t) {});
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == fault) << "signal " << fault << ", status " << status;
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "signal " << fault;
    EXPECT_NE(pty.drain().find("\x1b[?1049l"), std::string::npos) << "back on the main screen";
  }
}

TEST_F(TerminalConsoleTest, AWriteTheTerminalDoesNotTakeCannotHoldASignalOff) {
  // Nobody reads the screen side: the game's writes fill the terminal's buffer and block.
  PseudoTerminal pty(200, 60);
  termios before{};
  tcgetattr(pty.slave(), &before);
  const int status = inChild(
      pty,
      [](TerminalConsole& console) {
        for (int picture = 0;; ++picture) {
          console.setColor(picture % 16, (picture + 1) % 8);
          console.clearScreen();
          console.writeText(std::string(1500, static_cast<char>('A' + picture % 26)));
          console.present(true);
        }
      },
      [&](pid_t child) {
        // Until the buffer stays full for a moment: the game is stuck in a write.
        int waiting = -1;
        for (int i = 0; i < 500; ++i) {
          usleep(20000);
          int now = 0;
          ioctl(pty.master(), FIONREAD, &now);
          if (now > 0 && now == waiting) break;
          waiting = now;
        }
        kill(child, SIGTERM);
      });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << "status " << status;
  termios after{};
  tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_NE(pty.drain().find("\x1b[?1049l"), std::string::npos) << "back on the main screen";
}

TEST_F(TerminalConsoleTest, ANonBlockingTerminalWithASlowReaderStillShowsEveryCell) {
  // Another program left the descriptor non-blocking, and the terminal's reader has fallen
  // behind: its buffer is full when the board is drawn.
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  console.pollKey();
  pty.drain();
  ASSERT_EQ(fcntl(pty.slave(), F_SETFL, fcntl(pty.slave(), F_GETFL) | O_NONBLOCK), 0);
  const std::string filler(4096, '.');
  while (write(pty.slave(), filler.data(), filler.size()) > 0) {
  }
  ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
  // Every cell in a colour of its own, so that the picture is far larger than one write.
  for (int row = 1; row <= 24; ++row) {
    console.locate(row, 1, 0);
    for (int column = 1; column <= 80; column += 8) {
      console.setColor(column / 8 % 15 + 1, row % 8);
      console.writeText("R" + std::to_string(100 + row) + "C" + std::to_string(100 + column).substr(1));
    }
  }
  std::atomic<bool> shown{false};
  std::atomic<pid_t> presenter{0};
  std::thread game([&] {
    presenter = static_cast<pid_t>(syscall(SYS_gettid));
    console.present();
    shown = true;
  });
  // The game either gives up at once (it dropped what the terminal did not take) or waits in
  // poll() for the terminal to take more; only then does the reader catch up.
  const auto inPoll = [&] {
    std::ifstream call("/proc/self/task/" + std::to_string(presenter.load()) + "/syscall");
    long number = -1;
    call >> number;
    return number == SYS_poll || number == SYS_ppoll;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!shown && (presenter == 0 || !inPoll()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  std::string screen;
  while (!shown) {
    pollfd side{pty.master(), POLLIN, 0};
    poll(&side, 1, 100);
    screen += pty.drain();
  }
  game.join();
  screen += pty.drain();
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; column += 8) {
      const std::string cell = "R" + std::to_string(100 + row) + "C" + std::to_string(100 + column).substr(1);
      EXPECT_NE(screen.find(cell), std::string::npos) << cell << " never reached the terminal";
    }
  }
  console.pollKey();
  EXPECT_EQ(pty.drain(), "") << "and what was shown counts as shown";
}

TEST_F(TerminalConsoleTest, ATerminalThatGoesAwayEndsTheProgram) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  EXPECT_EQ(console.pollKey(), "");
  pty.closeMaster();
  try {
    for (int i = 0; i < 10; ++i) console.pollKey();
    ADD_FAILURE() << "polling went on without a terminal";
  } catch (const FrontEndLeft& left) {
    EXPECT_EQ(left.status, 129);
  }
}

TEST_F(TerminalConsoleTest, BytesThatFormNoKeyAreNoEndOfTheTerminal) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  // A Latin-1 terminal's "é", one at a time, and a character the PC has not, in pieces.
  for (const char* bytes : {"\xe9", "\xe9", "\xe9", "\xe2", "\x98", "\x83", "\xe9\xe9\xe9"}) {
    pty.type(bytes);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(console.pollKey(), "");
  }
  pty.type("q");
  EXPECT_EQ(nextKey(console), "q");
}

TEST_F(TerminalConsoleTest, TheTerminalsOwnSizeWinsOverLinesAndColumnsInTheEnvironment) {
  const struct {
    int columns, lines;
    const char* environmentLines;
    const char* environmentColumns;
  } cases[] = {{80, 25, "5", "10"}, {120, 40, "24", "80"}, {100, 30, "99999", "99999"}};
  for (const auto& c : cases) {
    setenv("LINES", c.environmentLines, 1);
    setenv("COLUMNS", c.environmentColumns, 1);
    PseudoTerminal pty(c.columns, c.lines);
    {
      TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
      EXPECT_EQ(console.terminalColumns(), c.columns) << c.environmentColumns;
      EXPECT_EQ(console.terminalLines(), c.lines) << c.environmentLines;
      // and its real changes are followed
      pty.resize(c.columns + 7, c.lines + 3);
      std::raise(SIGWINCH);
      console.pause(1);
      EXPECT_EQ(console.terminalColumns(), c.columns + 7);
      EXPECT_EQ(console.terminalLines(), c.lines + 3);
    }
    EXPECT_STREQ(std::getenv("LINES"), c.environmentLines) << "the environment is the companion's as it was";
    EXPECT_STREQ(std::getenv("COLUMNS"), c.environmentColumns);
  }
  unsetenv("LINES");
  unsetenv("COLUMNS");
}

TEST_F(TerminalConsoleTest, AHugeTerminalIsLaidOutOnABoundedPart) {
  PseudoTerminal pty(20000, 20000);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  EXPECT_EQ(console.terminalColumns(), terminal::kLargestColumns);
  EXPECT_EQ(console.terminalLines(), terminal::kLargestLines);
  console.writeText("VORLANE");
  console.pause(1);
  const std::string sent = pty.drain();
  EXPECT_NE(sent.find("VORLANE"), std::string::npos);
  pty.resize(30000, 30000);
  std::raise(SIGWINCH);
  console.pause(1);
  EXPECT_EQ(console.terminalColumns(), terminal::kLargestColumns);
  pty.resize(90, 30);
  std::raise(SIGWINCH);
  console.pause(1);
  EXPECT_EQ(console.terminalColumns(), 90);
}

TEST_F(TerminalConsoleTest, TooFewFilesToStartIsSaidAsSuch) {
  // With the terminal and three more open, the files run out at each step of the start: the
  // pipe of signals, the terminal's own descriptors, the terminal's description.
  for (const rlim_t files : {6, 7, 8}) {
    PseudoTerminal pty(80, 25);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    if (child == 0) {
      dup2(pty.slave(), 0);
      dup2(errors[1], 3);
      for (int fd = 4; fd < 1024; ++fd) ::close(fd);
      rlimit limit{files, files};
      setrlimit(RLIMIT_NOFILE, &limit);
      try {
        TerminalConsole console({}, 0, 0, quiet());
      } catch (const std::exception& error) {
        const std::string message = error.what();
        [[maybe_unused]] const ssize_t written = write(3, message.data(), message.size());
        _exit(1);
      }
      _exit(0);
    }
    ::close(errors[1]);
    std::string message;
    char buffer[256];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    ::close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << files << " files";
    EXPECT_NE(message.find("ulimit -n"), std::string::npos) << files << " files: " << message;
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

// How often a thread of this process has been put on a CPU so far, or -1 when the kernel
// does not count it.
long timesScheduled(pid_t thread) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/schedstat");
  long onCpuNs = 0;
  long waitedNs = 0;
  long count = -1;
  file >> onCpuNs >> waitedNs >> count;
  return file ? count : -1;
}

// Runs takeKey on a thread of its own, as the game waits for a key; the test acts meanwhile.
class KeyWait {
 public:
  explicit KeyWait(TerminalConsole& console)
      : thread_([this, &console] {
          waiter_ = static_cast<pid_t>(syscall(SYS_gettid));
          try {
            key_ = console.takeKey();
          } catch (const FrontEndLeft& left) {
            status_ = left.status;
          }
        }) {}
  ~KeyWait() {
    if (thread_.joinable()) thread_.join();
  }
  KeyWait(const KeyWait&) = delete;
  KeyWait& operator=(const KeyWait&) = delete;

  // Waits until the waiting thread has gone to sleep: scheduled no more over a while.
  long asleep() {
    while (waiter_ == 0) std::this_thread::yield();
    long before = timesScheduled(waiter_);
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const long now = timesScheduled(waiter_);
      if (now == before) return now;
      before = now;
    }
    return before;
  }
  pid_t waiter() const { return waiter_; }
  std::string key() {
    thread_.join();
    return key_;
  }
  int status() {
    thread_.join();
    return status_;
  }

 private:
  std::atomic<pid_t> waiter_{0};
  std::string key_;
  int status_ = 0;
  std::thread thread_;
};

TEST_F(TerminalConsoleTest, AKeyWaitSleepsWithoutWakingUntilAKeyComes) {
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  KeyWait wait(console);
  const long asleep = wait.asleep();
  if (asleep < 0) GTEST_SKIP() << "the kernel here counts no scheduling";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(timesScheduled(wait.waiter()), asleep) << "the wait woke up with nothing typed";
  pty.type("k");
  EXPECT_EQ(wait.key(), "k");
}

TEST_F(TerminalConsoleTest, AResizeOrAStopSignalWakesAKeyWait) {
  {
    PseudoTerminal pty(80, 25);
    TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
    console.locate(12, 30, 0);
    console.writeText("still here");
    KeyWait wait(console);
    wait.asleep();
    pty.drain();
    pty.resize(100, 30);
    std::raise(SIGWINCH);
    EXPECT_NE(pty.readUntil("still here").find("still here"), std::string::npos) << "redrawn at once";
    pty.type("k");
    EXPECT_EQ(wait.key(), "k");
  }
  PseudoTerminal pty(80, 25);
  TerminalConsole console({}, pty.slave(), pty.slave(), quiet());
  KeyWait wait(console);
  wait.asleep();
  std::raise(SIGTERM);
  EXPECT_EQ(wait.status(), 128 + SIGTERM);
}

}  // namespace
}  // namespace vorlane
