// The floor of the terminal benchmark: the game on the plainest console ncurses allows. It
// paints the cells that changed with one colour pair per colour, hides the cursor, waits for
// every key in a blocking getch, and sounds nothing. What vorlane costs beyond this is the
// cost of its own terminal front-end.
//
// Usage: vorlane_bench_floor [--mono | --version]
// SIGCONT repaints the whole terminal, as it does in vorlane.
#define NCURSES_NOMACROS
#include <curses.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "flow/program_flow.hpp"
#include "platform/console.hpp"
#include "platform/terminal/curses_keys.hpp"
#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminal_screen.hpp"

namespace {

volatile std::sig_atomic_t gRepaint = 0;
extern "C" void onContinue(int) { gRepaint = 1; }

class FloorConsole : public vorlane::Console {
 public:
  explicit FloorConsole(bool monochrome) {
    setMonochrome(monochrome);
    std::setlocale(LC_ALL, "");
    newterm(nullptr, stdout, stdin);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    leaveok(stdscr, TRUE);
    start_color();
    struct sigaction action {};
    action.sa_handler = onContinue;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCONT, &action, nullptr);  // no SA_RESTART: a blocked getch returns
  }
  ~FloorConsole() override { endwin(); }

 protected:
  void gatherInput() override {
    wtimeout(stdscr, 0);
    while (readKey()) {
    }
  }
  void presentIfChanged() override { present(); }
  // A blocking getch, for at most `timeoutMs` (no end when negative).
  void waitForInput(int timeoutMs) override {
    wtimeout(stdscr, timeoutMs);
    readKey();
  }
  void sleepFor(double ms) override { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }
  // Silent: the base lets each tone's time pass.
  bool soundTone(int, float) override { return false; }

 private:
  bool readKey() {
    wint_t ch = 0;
    const int result = wget_wch(stdscr, &ch);
    if (result == ERR) return false;
    std::optional<std::string> key;
    if (result == KEY_CODE_YES) {
      key = vorlane::keys::cursesKeyText(static_cast<int>(ch));
    } else if (ch < 0x80) {
      key = std::string(1, static_cast<char>(ch));
    }
    if (key) queueKey(*key);
    return true;
  }

  void present() {
    const bool everything = gRepaint != 0;
    gRepaint = 0;
    if (everything) {
      shown_.clear();
      clearok(curscr, TRUE);
    } else if (video().changeCount() == presented_ && !shown_.empty()) {
      return;
    }
    std::vector<vorlane::terminal::TerminalCell> cells = vorlane::terminal::composeScreen(video(), COLS, LINES);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (shown_.size() == cells.size() && shown_[i] == cells[i]) continue;
      const vorlane::terminal::CellStyle style =
          vorlane::terminal::styleFor(cells[i].fg, cells[i].bg, vorlane::terminal::ColourDepth::Xterm256);
      const wchar_t text[2] = {static_cast<wchar_t>(cells[i].ch), L'\0'};
      cchar_t character;
      int pair = pairFor(style.fg, style.bg);
      setcchar(&character, text, A_NORMAL, 0, &pair);
      mvwadd_wch(stdscr, static_cast<int>(i) / COLS, static_cast<int>(i) % COLS, &character);
    }
    shown_ = std::move(cells);
    presented_ = video().changeCount();
    wrefresh(stdscr);
  }

  int pairFor(int fg, int bg) {
    const auto [entry, added] = pairs_.try_emplace({fg, bg}, static_cast<int>(pairs_.size()) + 1);
    if (added) init_pair(static_cast<short>(entry->second), static_cast<short>(fg), static_cast<short>(bg));
    return entry->second;
  }

  std::vector<vorlane::terminal::TerminalCell> shown_;
  std::uint64_t presented_ = 0;
  std::map<std::pair<int, int>, int> pairs_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("vorlane_bench_floor");
    return 0;
  }
  try {
    FloorConsole console(argc > 1 && std::strcmp(argv[1], "--mono") == 0);
    vorlane::runVorlane(console);
  } catch (const vorlane::ProgramEnded&) {
  }
  return 0;
}
