#include "platform/terminal/curses_screen.hpp"

// Functions only: the curses macros (clear, erase, move, ...) would rewrite our own calls.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/terminal/terminal_screen.hpp"
#include "platform/terminal/terminfo.hpp"
#include "platform/terminal_io.hpp"

namespace vorlane::terminal {
namespace {

// The size the terminal reports, bounded: the game needs only the 80x25 screen and its
// surround, and curses keeps several cells for every cell of the terminal, so a terminal of
// 20000x20000 would take gigabytes and seconds per picture. Beyond the bound the game is
// shown in the bounded area at the top left. False when the terminal reports no size.
bool boundedSizeOf(int fd, int& columns, int& lines) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = std::min(static_cast<int>(size.ws_col), terminal::kLargestColumns);
  lines = std::min(static_cast<int>(size.ws_row), terminal::kLargestLines);
  return true;
}

// Curses takes LINES and COLUMNS from the environment over the terminal's own size, so a
// value left over from another terminal would win for ever. While curses starts they say
// the real size (bounded); afterwards they are back as they were, for the companion.
class SizeForCurses {
 public:
  explicit SizeForCurses(int fd) {
    for (std::size_t i = 0; i < 2; ++i) {
      const char* value = std::getenv(kNames[i]);
      if (value != nullptr) saved_[i] = value;
    }
    int columns = 0;
    int lines = 0;
    if (boundedSizeOf(fd, columns, lines)) {
      setenv("LINES", std::to_string(lines).c_str(), 1);
      setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    } else {
      unsetenv("LINES");  // then the terminal description's size
      unsetenv("COLUMNS");
    }
  }
  ~SizeForCurses() {
    for (std::size_t i = 0; i < 2; ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  SizeForCurses(const SizeForCurses&) = delete;
  SizeForCurses& operator=(const SizeForCurses&) = delete;

 private:
  static constexpr const char* kNames[2] = {"LINES", "COLUMNS"};
  std::optional<std::string> saved_[2];
};

SCREEN* screenOf(void* screen) { return static_cast<SCREEN*>(screen); }

}  // namespace

bool boundedSize(int fd, int& columns, int& lines) { return boundedSizeOf(fd, columns, lines); }

bool useUtf8Characters() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
      return true;
    }
  }
  return false;
}

CursesScreen::CursesScreen(int inputFd, int outputFd) : outputFd_(outputFd) {
  const int in = dup(inputFd);
  const int out = dup(outputFd);
  const int dupError = errno;
  in_ = in >= 0 ? fdopen(in, "r") : nullptr;
  out_ = out >= 0 ? fdopen(out, "w") : nullptr;
  if (in_ == nullptr || out_ == nullptr) {
    if (in_ == nullptr && in >= 0) ::close(in);
    if (out_ == nullptr && out >= 0) ::close(out);
    const int error = in < 0 || out < 0 ? dupError : errno;
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    throw std::runtime_error("cannot open the terminal: " + reasonFor(error));
  }
  try {
    const char* term = std::getenv("TERM");
    const std::string termName = term != nullptr ? term : "";
    const std::string advice =
        "set TERM to your terminal's type (e.g. TERM=xterm-256color) or play in a window with --window";
    if (termName.empty()) throw std::runtime_error("TERM is not set; " + advice);
    SCREEN* screen = nullptr;
    {
      const SizeForCurses size(outputFd);
      screen = newterm(nullptr, out_, in_);
    }
    if (screen == nullptr) {
      // Curses says only that it failed. Its description of the terminal may be missing, or
      // it could not be read for want of a file to read it with.
      const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (probe < 0) throw std::runtime_error("cannot read the terminal's description: " + reasonFor(errno));
      ::close(probe);
      throw std::runtime_error("the terminal type \"" + termName + "\" is not known here; " + advice);
    }
    screen_ = screen;
    set_term(screen);
    // A terminal that cannot place the cursor (TERM=dumb) would show the board as one long
    // run of text.
    if (capability("cup") == nullptr) {
      throw std::runtime_error("the terminal type \"" + termName + "\" cannot place the cursor; " + advice);
    }
  } catch (...) {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screenOf(screen_));
    }
    std::fclose(in_);
    std::fclose(out_);
    throw;
  }
  cbreak();  // Ctrl-C, Ctrl-Z and Ctrl-\ stay signals
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Curses keeps these modes for its return from Ctrl-Z; leaving restores the user's own.
  termios modes{};
  if (tcgetattr(outputFd, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(outputFd, TCSANOW, &modes);
    def_prog_mode();
  }
  // The keys are read and decoded by the game, not by curses, so curses never switches the
  // keypad: both cursor-key modes are known.
  if (has_colors()) start_color();
  // Curses writes what it set up when it next flushes: now, before the screen writer's first
  // bytes, which it must not come after.
  showCursor(false);
}

CursesScreen::~CursesScreen() {
  set_term(screenOf(screen_));
  if (!left_) endwin();
  delscreen(screenOf(screen_));
  std::fclose(in_);
  std::fclose(out_);
}

int CursesScreen::columns() const { return COLS; }
int CursesScreen::lines() const { return LINES; }

void CursesScreen::followSize() {
  int columns = 0;
  int lines = 0;
  if (boundedSizeOf(outputFd_, columns, lines) && (columns != COLS || lines != LINES)) resizeterm(lines, columns);
}

int CursesScreen::colours() const { return has_colors() ? COLORS : 0; }

void CursesScreen::leave() {
  endwin();
  left_ = true;
}

void CursesScreen::resume() {
  doupdate();  // curses takes the screen again (its alternate screen, its modes)
  left_ = false;
}

void CursesScreen::restoreModes() { reset_prog_mode(); }

void CursesScreen::showCursor(bool shown) {
  if ((shown ? 1 : 0) == cursorShown_) return;
  curs_set(shown ? 1 : 0);
  cursorShown_ = shown ? 1 : 0;
}

void CursesScreen::bell() { ::beep(); }

int CursesScreen::outputFd() const { return fileno(out_); }

void CursesScreen::flush() { std::fflush(out_); }

std::string CursesScreen::restoreBytes() const {
  std::string bytes;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) bytes += padded(capability(name));
  return bytes;
}

}  // namespace vorlane::terminal
