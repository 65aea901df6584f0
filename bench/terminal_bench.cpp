// Figures of the terminal front-end on a pseudo-terminal: the bytes sent for a pointer
// move, a dealt row and a full repaint, and the CPU used while a question waits, each
// beside the simplest alternative (repainting everything each time, polling without
// waiting). Prints figures; asserts nothing.
//
// Usage: vorlane_terminal_bench [seconds of waiting, default 10]
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/deck.hpp"
#include "flow/program_flow.hpp"
#include "core/game_state.hpp"
#include "display/board_frame.hpp"
#include "display/column_redraw.hpp"
#include "flow/column_update.hpp"
#include "flow/player_turn.hpp"
#include "platform/terminal/terminal_console.hpp"

namespace {

struct Pty {
  int master = -1;
  int slave = -1;
  Pty() {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      std::perror("openpty");
      std::exit(1);
    }
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  // Bytes the program sent since the last call.
  std::size_t drain() const {
    std::size_t total = 0;
    char buffer[8192];
    for (;;) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return total;
      total += static_cast<std::size_t>(n);
    }
  }
};

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Bytes {
  std::size_t pointerMove = 0;
  std::size_t dealtRow = 0;
  std::size_t fullRepaint = 0;
};

// Lays out a game after its first deal, then moves the pointer and deals a row, counting
// what each sends when presented as the game presents (only changes) or repainted whole.
Bytes measureBytes(bool repaintEverything) {
  Pty pty;
  vorlane::TerminalTuning tuning;
  tuning.sound = false;
  vorlane::TerminalConsole console({}, pty.slave, pty.slave, tuning);
  vorlane::Game game(console);
  vorlane::GameState& s = game.state;
  setUpGameTexts(s);
  s.soundAnswer = "N";
  shuffleDeck(game);
  drawBoardFrame(game);
  dealNextRow(game);
  redrawColumns(game);
  s.pointerColumn = 1;
  drawPointer(game);
  console.present(repaintEverything);
  pty.drain();

  Bytes bytes;
  erasePointer(game);
  s.pointerColumn += 1;
  drawPointer(game);
  console.present(repaintEverything);
  bytes.pointerMove = pty.drain();

  erasePointer(game);
  dealNextRow(game);
  redrawColumns(game);
  console.present(repaintEverything);
  bytes.dealtRow = pty.drain();

  console.present(true);
  bytes.fullRepaint = pty.drain();
  return bytes;
}

// CPU seconds used by a question waiting `seconds` for a key that does not come.
double measureWaiting(double seconds, int idleWaitMs) {
  Pty pty;
  vorlane::TerminalTuning tuning;
  tuning.sound = false;
  tuning.idleWaitMs = idleWaitMs;
  vorlane::TerminalConsole console({}, pty.slave, pty.slave, tuning);
  console.locate(11, 22);
  console.writeLine("Do you want sound? Y=Yes N=No");
  const double before = cpuSeconds();
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long polls = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (!console.pollKey().empty()) break;
    ++polls;
    if (polls % 4096 == 0) pty.drain();
  }
  const double used = cpuSeconds() - before;
  std::printf("    %ld polls\n", polls);
  return used;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("TERM", "xterm-256color", 1);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const Bytes changes = measureBytes(false);
  const Bytes whole = measureBytes(true);
  std::printf("bytes sent to an 80x25 xterm-256color terminal   changed cells   whole screen each time\n");
  std::printf("  pointer move                                   %13zu   %22zu\n", changes.pointerMove, whole.pointerMove);
  std::printf("  a dealt row (four cards and the counter)       %13zu   %22zu\n", changes.dealtRow, whole.dealtRow);
  std::printf("  full repaint                                   %13zu   %22zu\n", changes.fullRepaint, whole.fullRepaint);
  std::printf("CPU while a question waits %.0f s for a key:\n", seconds);
  std::printf("  waiting in poll() (10 ms):\n");
  const double blocking = measureWaiting(seconds, 10);
  std::printf("    %.3f s CPU = %.2f %% of a core\n", blocking, 100.0 * blocking / seconds);
  std::printf("  waiting in poll() (100 ms):\n");
  const double longer = measureWaiting(seconds, 100);
  std::printf("    %.3f s CPU = %.2f %% of a core\n", longer, 100.0 * longer / seconds);
  std::printf("  busy polling:\n");
  const double busy = measureWaiting(seconds, 0);
  std::printf("    %.3f s CPU = %.2f %% of a core\n", busy, 100.0 * busy / seconds);
  return 0;
}
