#include "platform/terminal/terminal_console.hpp"

// Functions only: the curses macros (clear, erase, move, ...) would rewrite our own calls.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/ending_signals.hpp"
#include "platform/keys.hpp"
#include "platform/terminal/curses_keys.hpp"
#include "platform/terminal/terminal_input.hpp"
#include "platform/terminal/terminal_io.hpp"
#include "platform/terminal/terminfo.hpp"

namespace vorlane {
namespace {

constexpr int kGoneStatus = 128 + SIGHUP;
constexpr int kInterruptStatus = 128 + SIGINT;
constexpr char kCtrlC = '\x03';

double steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the signal handlers share with the console. One terminal console runs at a time.
volatile std::sig_atomic_t gStopSignal = 0;
volatile std::sig_atomic_t gSuspendWanted = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gResized = 0;
// Set while the screen is being written: a write the terminal does not take (its output
// stopped, its reader stalled) would hold a stop signal off for ever.
volatile std::sig_atomic_t gWritingScreen = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
int gTerminalFd = -1;
termios gShellModes{};
bool gHaveShellModes = false;
char gRestoreSequence[256];
std::size_t gRestoreLength = 0;

struct sigaction gSavedSuspend;
struct sigaction gSavedContinue;
struct sigaction gSavedResize;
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
// stop signal that cannot wait for the game to end in order, for a fault and for
// std::terminate. Output the terminal has not taken is dropped and output stopped by
// Ctrl-S resumes, and the restoring bytes are written without waiting, so a stalled
// terminal cannot hold the end up.
void emergencyRestore() {
  if (gTerminalFd < 0) return;
  const int fd = gTerminalFd;
  tcflush(fd, TCOFLUSH);
  tcflow(fd, TCOON);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (gWritingScreen != 0) {
    // Cancels a control sequence the interrupted write left half sent.
    [[maybe_unused]] const ssize_t cancel = write(fd, "\x18", 1);
  }
  [[maybe_unused]] const ssize_t written = write(fd, gRestoreSequence, gRestoreLength);
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  if (gHaveShellModes) tcsetattr(fd, TCSANOW, &gShellModes);
}

[[noreturn]] void endAtOnce(int signal) {
  emergencyRestore();
  _exit(signals::exitStatusFor(signal));
}

extern "C" void onStopSignal(int signal) {
  // A second signal while the first is handled, or any during a write to the screen,
  // ends the program here.
  if (gStopSignal != 0 || gWritingScreen != 0) endAtOnce(signal);
  gStopSignal = signal;
  wake();
}

extern "C" void onFault(int signal) {
  emergencyRestore();
  signals::passOnFault(signal);
}

extern "C" void onSuspend(int) {
  gSuspendWanted = 1;
  wake();
}

extern "C" void onContinue(int) {
  gContinued = 1;
  wake();
}

extern "C" void onResize(int) {
  gResized = 1;
  wake();
}

// Marks a write to the screen (see gWritingScreen).
class WritingScreen {
 public:
  WritingScreen() { gWritingScreen = 1; }
  ~WritingScreen() { gWritingScreen = 0; }
  WritingScreen(const WritingScreen&) = delete;
  WritingScreen& operator=(const WritingScreen&) = delete;
};

void installHandler(int signal, void (*handler)(int), struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in poll() ends when a signal comes
  sigaction(signal, &action, saved);
}

// The size the terminal reports, bounded: the game needs only the 80x25 screen and its
// surround, and curses keeps several cells for every cell of the terminal, so a terminal of
// 20000x20000 would take gigabytes and seconds per picture. Beyond the bound the game is
// shown in the bounded area at the top left. False when the terminal reports no size.
bool boundedSize(int fd, int& columns, int& lines) {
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
    if (boundedSize(fd, columns, lines)) {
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

// Why the system refused a file or a terminal, in words a player can act on.
std::string reasonFor(int error) {
  if (error == EMFILE || error == ENFILE) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return "too many files are open (the limit, ulimit -n, is " + std::to_string(limit.rlim_cur) + ")";
  }
  return std::strerror(error);
}

// Appends a terminfo string as it is sent, its padding applied.
void appendCapability(const char* name) {
  for (const char byte : terminal::padded(terminal::capability(name))) {
    if (gRestoreLength < sizeof gRestoreSequence) gRestoreSequence[gRestoreLength++] = byte;
  }
}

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
  setIdleWait(tuning.idleWaitMs);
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
  gResized = 0;
  gHaveShellModes = tcgetattr(outputFd_, &gShellModes) == 0;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot start: " + reasonFor(errno));
  }
  gWakeRead = wake[0];
  gWakeWrite = wake[1];
  // Before curses starts, so that it leaves these signals to us.
  signals::catchEnding(onStopSignal, onFault);
  installHandler(SIGTSTP, onSuspend, &gSavedSuspend);
  installHandler(SIGCONT, onContinue, &gSavedContinue);
  installHandler(SIGWINCH, onResize, &gSavedResize);

  const int in = dup(inputFd_);
  const int out = dup(outputFd_);
  const int dupError = errno;
  in_ = in >= 0 ? fdopen(in, "r") : nullptr;
  out_ = out >= 0 ? fdopen(out, "w") : nullptr;
  if (in_ == nullptr || out_ == nullptr) {
    if (in_ == nullptr && in >= 0) ::close(in);
    if (out_ == nullptr && out >= 0) ::close(out);
    throw std::runtime_error("cannot open the terminal: " + reasonFor(in < 0 || out < 0 ? dupError : errno));
  }
  const char* term = std::getenv("TERM");
  const std::string termName = term != nullptr ? term : "";
  const std::string advice = "set TERM to your terminal's type (e.g. TERM=xterm-256color) or play in a window "
                             "with --window";
  if (termName.empty()) throw std::runtime_error("TERM is not set; " + advice);
  SCREEN* screen = nullptr;
  {
    const SizeForCurses size(outputFd_);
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
  if (terminal::capability("cup") == nullptr) {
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
  // Ctrl-S would stop the terminal's output and with it the game, which then could not even
  // be ended by a signal: output flow control is off while the game runs. Curses keeps these
  // modes for its return from Ctrl-Z; leaving restores the user's own.
  termios modes{};
  if (tcgetattr(outputFd_, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(outputFd_, TCSANOW, &modes);
    def_prog_mode();
  }
  // The keys are read and decoded here, not by curses, so curses never switches the keypad:
  // both cursor-key modes are known.
  decoder_.emplace(keys::describedKeySequences(), tuning_.escapeDelayMs);
  if (has_colors()) start_color();
  // Curses writes what it set up when it next flushes: now, before the screen writer's first
  // bytes, which it must not come after.
  curs_set(0);
  cursorShown_ = 0;
  depth_ = terminal::depthFor(has_colors() ? COLORS : 0, monochromeWanted_, terminal::flag("RGB"));
  setMonochrome(depth_ == terminal::ColourDepth::Monochrome);
  writer_.emplace(depth_);
}

void TerminalConsole::close() {
  if (screen_ != nullptr) {
    set_term(static_cast<SCREEN*>(screen_));
    {
      const WritingScreen writing;
      if (writer_) send(writer_->release());
      endwin();
    }
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
    std::set_terminate(gSavedTerminate);
  }
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
  in_ = nullptr;
  out_ = nullptr;
  if (gWakeRead >= 0) {
    signals::restoreEnding();
    sigaction(SIGTSTP, &gSavedSuspend, nullptr);
    sigaction(SIGCONT, &gSavedContinue, nullptr);
    sigaction(SIGWINCH, &gSavedResize, nullptr);
    ::close(gWakeRead);
    ::close(gWakeWrite);
    gWakeRead = -1;
    gWakeWrite = -1;
  }
  gTerminalFd = -1;
  speaker_.reset();
}

int TerminalConsole::terminalColumns() const { return COLS; }
int TerminalConsole::terminalLines() const { return LINES; }

bool TerminalConsole::tooSmall() const {
  return COLS < terminal::kNeededColumns || LINES < terminal::kNeededLines;
}

void TerminalConsole::serviceStopSignal() {
  if (gStopSignal != 0) throw TerminalLeft{signals::exitStatusFor(gStopSignal)};
}

void TerminalConsole::serviceSignals() {
  serviceStopSignal();
  if (gSuspendWanted != 0) {
    gSuspendWanted = 0;
    suspend();
  }
  if (gContinued != 0) {
    // Stopped and continued from outside: the shell may have changed the terminal.
    gContinued = 0;
    reset_prog_mode();
    followTerminalSize();  // it may have been resized meanwhile
  }
  if (gResized != 0) {
    gResized = 0;
    followTerminalSize();
  }
}

void TerminalConsole::followTerminalSize() {
  int columns = 0;
  int lines = 0;
  if (boundedSize(outputFd_, columns, lines) && (columns != COLS || lines != LINES)) resizeterm(lines, columns);
  repaintAll_ = true;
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
  send(writer_->release());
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
  doupdate();  // curses takes the screen again (its alternate screen, its modes)
  present(true);
}

void TerminalConsole::present(bool everything) {
  const int columns = COLS;
  const int lines = LINES;
  const bool resized = columns != shownColumns_ || lines != shownLines_;
  everything = everything || repaintAll_;
  if (presentedOnce_ && !everything && !resized && video().changeCount() == presentedChange_) return;
  const std::vector<terminal::TerminalCell> cells = terminal::composeScreen(video(), columns, lines);
  std::optional<terminal::CursorSpot> cursor;
  if (terminal::CursorSpot spot; terminal::cursorPosition(video(), columns, lines, spot.line, spot.column)) {
    cursor = spot;
  }
  const std::string bytes = writer_->update(cells, columns, lines, everything, cursor);
  shownColumns_ = columns;
  shownLines_ = lines;
  const WritingScreen writing;
  // A stop signal that came just before the write began must not wait behind it either.
  serviceStopSignal();
  send(bytes);
  if ((cursor ? 1 : 0) != cursorShown_) {
    curs_set(cursor ? 1 : 0);
    cursorShown_ = cursor ? 1 : 0;
  }
  presentedChange_ = video().changeCount();
  presentedOnce_ = true;
  repaintAll_ = false;
}

void TerminalConsole::send(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fflush(out_);  // what curses wrote goes first
  if (!terminal::writeAll(fileno(out_), bytes)) {
    // Part of the picture may not have arrived: nothing of it counts as shown.
    writer_->forget();
    repaintAll_ = true;
  }
}

void TerminalConsole::readTypedKeys() {
  const terminal::InputRead read = terminal::readWaitingInput(inputFd_);
  if (read.ended) throw TerminalLeft{kGoneStatus};
  std::vector<std::string> keys;
  decoder_->feed(read.bytes, steadyMs(), keys);
  for (std::string& key : keys) {
    if (key.size() == 1 && key[0] == kCtrlC) throw TerminalLeft{kInterruptStatus};  // no signal from the terminal
    queueKey(std::move(key));
  }
}

void TerminalConsole::waitForReadable(int ms) {
  // A key sequence begun ends at the escape delay: the wait ends then to read it.
  if (const std::optional<double> deadline = decoder_->sequenceDeadline()) {
    const int untilDeadline = std::max(0, static_cast<int>(std::ceil(*deadline - steadyMs())));
    ms = ms < 0 ? untilDeadline : std::min(ms, untilDeadline);
  }
  pollfd fds[2] = {{inputFd_, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
  if (::poll(fds, 2, ms) > 0 && fds[1].revents != 0) drainWakePipe();
  // Whatever woke the wait (bytes, the end of the input, the delay) is read by the caller.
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
    waitForReadable(-1);  // a resize comes as a signal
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
}

void TerminalConsole::presentIfChanged() {
  serviceSignals();  // a resize shows at once
  readTypedKeys();   // Ctrl-C comes as a key: it ends a long show or pause promptly
  present();
}

void TerminalConsole::waitForInput(int timeoutMs) {
  waitForReadable(timeoutMs);
  gatherInput();
}

bool TerminalConsole::soundTone(int hz, float ticks) {
  if (!speaker_ || speaker_->silent()) return false;
  speaker_->playTone(hz, ticks);
  serviceSignals();
  return true;
}

bool TerminalConsole::soundBeep() {
  if (!soundAvailable()) return false;
  speaker_->playTone(kBeepHz, kBeepTicks);
  serviceSignals();
  return true;
}

void TerminalConsole::ringBell() {
  const WritingScreen writing;
  ::beep();
}

}  // namespace vorlane
