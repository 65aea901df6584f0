#include "platform/terminal/terminal_console.hpp"

// Functions only: the curses macros (clear, erase, move, ...) would rewrite our own calls.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "platform/keys.hpp"
#include "platform/terminal/curses_keys.hpp"
#include "platform/terminal/terminal_input.hpp"

namespace vorlane {
namespace {

constexpr int kGoneStatus = 128 + SIGHUP;
constexpr int kInterruptStatus = 128 + SIGINT;
constexpr int kHoldWaitMs = 100;
// Reads that find nothing although the input reports ready, in a row, before the input
// counts as ended.
constexpr int kDeadInputReads = 3;

// What the signal handlers share with the console. One terminal console runs at a time.
volatile std::sig_atomic_t gStopSignal = 0;
volatile std::sig_atomic_t gSuspendWanted = 0;
volatile std::sig_atomic_t gContinued = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
int gTerminalFd = -1;
termios gShellModes{};
bool gHaveShellModes = false;
char gRestoreSequence[256];
std::size_t gRestoreLength = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction gSavedStop[4];
struct sigaction gSavedSuspend;
struct sigaction gSavedContinue;
std::terminate_handler gSavedTerminate = nullptr;

void wake() {
  const int saved = errno;
  if (gWakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gWakeWrite, &byte, 1);
  }
  errno = saved;
}

// The terminal as the shell left it, with nothing but async-signal-safe calls: for a
// second stop signal while the first is still being handled, and for std::terminate.
void emergencyRestore() {
  if (gTerminalFd < 0) return;
  [[maybe_unused]] const ssize_t written = write(gTerminalFd, gRestoreSequence, gRestoreLength);
  if (gHaveShellModes) tcsetattr(gTerminalFd, TCSANOW, &gShellModes);
}

extern "C" void onStopSignal(int signal) {
  if (gStopSignal != 0) {
    emergencyRestore();
    _exit(128 + signal);
  }
  gStopSignal = signal;
  wake();
}

extern "C" void onSuspend(int) {
  gSuspendWanted = 1;
  wake();
}

extern "C" void onContinue(int) {
  gContinued = 1;
  wake();
}

void installHandler(int signal, void (*handler)(int), struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in poll() ends when a signal comes
  sigaction(signal, &action, saved);
}

// A string capability of the terminal's description; nullptr when it is absent or cancelled.
const char* capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// Appends a terminfo string without its padding marks ("$<5>"), which only tputs reads.
void appendCapability(const char* name) {
  const char* value = capability(name);
  if (value == nullptr) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    if (gRestoreLength < sizeof gRestoreSequence) gRestoreSequence[gRestoreLength++] = *p;
  }
}

// Key sequences terminals send in the cursor-key mode their terminal description does not
// name (keypad mode on or off, xterm, rxvt, the Linux console, screen): all of them count.
struct KeySequence {
  const char* bytes;
  int code;
};
constexpr KeySequence kExtraSequences[] = {
    {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},   {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},   {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
    {"\x1b[H", KEY_HOME},  {"\x1b[F", KEY_END},    {"\x1bOH", KEY_HOME},  {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME}, {"\x1b[4~", KEY_END},   {"\x1b[7~", KEY_HOME}, {"\x1b[8~", KEY_END},
    {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},    {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
    {"\x1bOM", KEY_ENTER}, {"\x1bOP", KEY_F(1)},   {"\x1bOQ", KEY_F(2)},  {"\x1bOR", KEY_F(3)},
    {"\x1bOS", KEY_F(4)},  {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)},
    {"\x1b[14~", KEY_F(4)}, {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)},
    {"\x1b[19~", KEY_F(8)}, {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)}, {"\x1b[23~", KEY_F(11)},
    {"\x1b[24~", KEY_F(12)}, {"\x1b[Z", KEY_BTAB},
};

void drainWakePipe() {
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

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

TerminalConsole::TerminalConsole(const FrontEndOptions& options, TerminalTuning tuning)
    : TerminalConsole(options, STDIN_FILENO, STDOUT_FILENO, tuning) {}

TerminalConsole::TerminalConsole(const FrontEndOptions& options, int inputFd, int outputFd, TerminalTuning tuning)
    : tuning_(tuning), inputFd_(inputFd), outputFd_(outputFd), monochromeWanted_(options.monochrome) {
  try {
    open(options);
  } catch (...) {
    close();
    throw;
  }
}

TerminalConsole::~TerminalConsole() { close(); }

void TerminalConsole::open(const FrontEndOptions&) {
  useUtf8Characters();
  // The audio opens at the first tone, so a game without sound never loads it.
  if (tuning_.sound) speaker_.emplace(Speaker::Opening::OnFirstUse);

  gStopSignal = 0;
  gSuspendWanted = 0;
  gContinued = 0;
  gHaveShellModes = tcgetattr(outputFd_, &gShellModes) == 0;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  gWakeRead = wake[0];
  gWakeWrite = wake[1];
  for (int i = 0; i < 4; ++i) installHandler(kStopSignals[i], onStopSignal, &gSavedStop[i]);
  installHandler(SIGTSTP, onSuspend, &gSavedSuspend);
  installHandler(SIGCONT, onContinue, &gSavedContinue);

  const int in = dup(inputFd_);
  const int out = dup(outputFd_);
  in_ = in >= 0 ? fdopen(in, "r") : nullptr;
  out_ = out >= 0 ? fdopen(out, "w") : nullptr;
  if (in_ == nullptr || out_ == nullptr) {
    if (in_ == nullptr && in >= 0) ::close(in);
    if (out_ == nullptr && out >= 0) ::close(out);
    throw std::runtime_error("cannot open the terminal");
  }
  const char* term = std::getenv("TERM");
  const std::string termName = term != nullptr ? term : "";
  const std::string advice = "set TERM to your terminal's type (e.g. TERM=xterm-256color) or play in a window "
                             "with --window";
  if (termName.empty()) throw std::runtime_error("TERM is not set; " + advice);
  SCREEN* screen = newterm(nullptr, out_, in_);
  if (screen == nullptr) {
    throw std::runtime_error("the terminal type \"" + termName + "\" is not known here; " + advice);
  }
  screen_ = screen;
  set_term(screen);
  // A terminal that cannot place the cursor (TERM=dumb) would show the board as one long
  // run of text.
  if (capability("cup") == nullptr) {
    throw std::runtime_error("the terminal type \"" + termName + "\" cannot place the cursor; " + advice);
  }
  gTerminalFd = outputFd_;
  gRestoreLength = 0;
  appendCapability("sgr0");
  appendCapability("cnorm");
  appendCapability("rmkx");
  appendCapability("rmcup");
  gSavedTerminate = std::set_terminate([] {
    emergencyRestore();
    std::abort();
  });

  cbreak();  // Ctrl-C, Ctrl-Z and Ctrl-\ stay signals
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  for (const KeySequence& sequence : kExtraSequences) {
    if (key_defined(sequence.bytes) == 0) define_key(sequence.bytes, sequence.code);
  }
  set_escdelay(tuning_.escapeDelayMs);
  const char* mouseStart = capability("kmous");
  const bool sgrMouse = mouseStart != nullptr && std::strcmp(mouseStart, "\x1b[<") == 0;
  reports_.emplace(KEY_MOUSE, sgrMouse);
  curs_set(0);
  cursorShown_ = 0;
  if (has_colors()) {
    start_color();
    use_default_colors();  // spares resetting pair 0 to white on black after every update
  }
  depth_ = terminal::depthFor(has_colors() ? COLORS : 0, monochromeWanted_);
}

void TerminalConsole::close() {
  if (screen_ != nullptr) {
    set_term(static_cast<SCREEN*>(screen_));
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
    std::set_terminate(gSavedTerminate);
  }
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
  in_ = nullptr;
  out_ = nullptr;
  if (gWakeRead >= 0) {
    for (int i = 0; i < 4; ++i) sigaction(kStopSignals[i], &gSavedStop[i], nullptr);
    sigaction(SIGTSTP, &gSavedSuspend, nullptr);
    sigaction(SIGCONT, &gSavedContinue, nullptr);
    ::close(gWakeRead);
    ::close(gWakeWrite);
    gWakeRead = -1;
    gWakeWrite = -1;
  }
  gTerminalFd = -1;
  speaker_.reset();
}

bool TerminalConsole::tooSmall() const {
  return COLS < terminal::kNeededColumns || LINES < terminal::kNeededLines;
}

void TerminalConsole::serviceSignals() {
  if (gStopSignal != 0) throw TerminalLeft{gStopSignal == SIGHUP ? kGoneStatus : 128 + gStopSignal};
  if (gSuspendWanted != 0) {
    gSuspendWanted = 0;
    suspend();
  }
  if (gContinued != 0) {
    // Stopped and continued from outside: the shell may have changed the terminal.
    gContinued = 0;
    reset_prog_mode();
    repaintAll_ = true;
  }
}

void TerminalConsole::suspend() {
  // The shell gets its terminal back while we are stopped. It may already have taken it
  // (it sees the job stop before we get here), so restoring the modes from what is now the
  // background must not stop us a second time on SIGTTOU.
  struct sigaction ignore {};
  struct sigaction savedTtou {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &savedTtou);
  endwin();
  sigaction(SIGTTOU, &savedTtou, nullptr);
  struct sigaction mine {};
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  gContinued = 0;
  present(true);
}

void TerminalConsole::drawCell(int line, int column, const terminal::TerminalCell& cell) {
  const terminal::CellStyle style = terminal::styleFor(cell.fg, cell.bg, depth_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.reverse) attributes |= A_REVERSE;
  int pair = 0;
  if (style.fg >= 0) pair = std::max(0, alloc_pair(style.fg, style.bg));
  const wchar_t text[2] = {style.blank ? L' ' : static_cast<wchar_t>(cell.ch), L'\0'};
  cchar_t character;
  setcchar(&character, text, attributes, 0, &pair);
  mvwadd_wch(stdscr, line, column, &character);
}

void TerminalConsole::present(bool everything) {
  const int columns = COLS;
  const int lines = LINES;
  const bool resized = columns != shownColumns_ || lines != shownLines_;
  everything = everything || repaintAll_;
  if (presentedOnce_ && !everything && !resized && video().changeCount() == presentedChange_) return;
  std::vector<terminal::TerminalCell> cells = terminal::composeScreen(video(), columns, lines);
  if (everything || resized) {
    shown_.clear();
    if (everything) clearok(curscr, TRUE);
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!shown_.empty() && shown_[i] == cells[i]) continue;
    drawCell(static_cast<int>(i) / columns, static_cast<int>(i) % columns, cells[i]);
  }
  shown_ = std::move(cells);
  shownColumns_ = columns;
  shownLines_ = lines;
  int cursorLine = 0;
  int cursorColumn = 0;
  const bool cursor = terminal::cursorPosition(video(), columns, lines, cursorLine, cursorColumn);
  if (cursor) wmove(stdscr, cursorLine, cursorColumn);
  leaveok(stdscr, cursor ? FALSE : TRUE);
  if ((cursor ? 1 : 0) != cursorShown_) {
    curs_set(cursor ? 1 : 0);
    cursorShown_ = cursor ? 1 : 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
  presentedChange_ = video().changeCount();
  presentedOnce_ = true;
  repaintAll_ = false;
}

bool TerminalConsole::readTypedKeys() {
  std::vector<terminal::InputEvent> burst;
  wtimeout(stdscr, 0);
  for (;;) {
    wint_t ch = 0;
    const int result = wget_wch(stdscr, &ch);
    if (result == ERR) break;
    burst.push_back({result == KEY_CODE_YES, static_cast<int>(ch)});
  }
  for (const terminal::InputEvent& event : reports_->filter(burst)) {
    if (event.keyCode) {
      if (event.value == KEY_RESIZE) {
        repaintAll_ = true;
      } else if (std::optional<std::string> key = keys::cursesKeyText(event.value)) {
        queueKey(*key);
      }
      continue;
    }
    if (event.value == 3) throw TerminalLeft{kInterruptStatus};  // Ctrl-C where the terminal sends no signal
    if (std::optional<std::string> key = keys::characterText(static_cast<char32_t>(event.value))) {
      queueKey(*key);
    }
  }
  return !burst.empty();
}

void TerminalConsole::waitForReadable(int ms) {
  pollfd fds[2] = {{fileno(in_), POLLIN, 0}, {gWakeRead, POLLIN, 0}};
  const int ready = ::poll(fds, 2, ms);
  if (ready <= 0) return;
  if (fds[1].revents != 0) drainWakePipe();
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw TerminalLeft{kGoneStatus};
  if ((fds[0].revents & POLLIN) == 0) return;
  if (readTypedKeys()) {
    emptyReadsWhileReadable_ = 0;
    return;
  }
  // Ready but nothing to read: an input that has ended reads as ready for ever.
  int pending = 0;
  if (ioctl(fileno(in_), FIONREAD, &pending) == 0 && pending == 0 &&
      ++emptyReadsWhileReadable_ >= kDeadInputReads) {
    throw TerminalLeft{kGoneStatus};
  }
}

void TerminalConsole::sleepFor(double ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
  for (;;) {
    serviceSignals();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd wakeFd{gWakeRead, POLLIN, 0};
    if (::poll(&wakeFd, 1, static_cast<int>(left)) > 0) drainWakePipe();
  }
  // Whatever is left of the last millisecond.
  const auto rest = deadline - Clock::now();
  if (rest > Clock::duration::zero()) {
    timespec ts{0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(rest).count())};
    nanosleep(&ts, nullptr);
  }
}

void TerminalConsole::holdWhileTooSmall() {
  // Keys typed at the notice were not typed at the game.
  const std::size_t kept = queuedKeyCount();
  while (tooSmall()) {
    present();
    waitForReadable(kHoldWaitMs);
    serviceSignals();
    readTypedKeys();
    dropQueuedKeysFrom(kept);
  }
  present(true);
}

void TerminalConsole::gatherInput() {
  serviceSignals();
  readTypedKeys();
  if (tooSmall()) holdWhileTooSmall();
  present();
}

void TerminalConsole::waitForInput() {
  waitForReadable(tuning_.idleWaitMs);
  gatherInput();
}

void TerminalConsole::pause(int counts) {
  serviceSignals();
  readTypedKeys();  // keys wait in the queue in order; a resize shows at once
  present();
  if (counts > 0) sleepFor(counts);
  noteActivity();
}

void TerminalConsole::playTone(int hz, float ticks) {
  serviceSignals();
  readTypedKeys();
  present();
  if (speaker_ && !speaker_->silent()) {
    speaker_->playTone(hz, ticks);
  } else if (ticks > 0) {
    sleepFor(ticks * 1000.0 / kTicksPerSecond);
  }
  serviceSignals();
  noteActivity();
}

void TerminalConsole::beep() {
  serviceSignals();
  present();
  if (soundAvailable()) {
    speaker_->playTone(kBeepHz, static_cast<float>(kBeepSeconds * kTicksPerSecond));
  } else {
    ::beep();  // the terminal bell, for as long as the tone would have sounded
    sleepFor(kBeepSeconds * 1000.0);
  }
  serviceSignals();
  noteActivity();
}

int TerminalConsole::equipmentByte() {
  return depth_ == terminal::ColourDepth::Monochrome ? kEquipmentMonochrome : kEquipmentColor;
}

}  // namespace vorlane
