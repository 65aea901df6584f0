#include "platform/terminal/terminal_console.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/ending_signals.hpp"
#include "platform/terminal/curses_keys.hpp"
#include "platform/terminal/terminal_screen.hpp"
#include "platform/terminal/terminfo.hpp"
#include "platform/terminal_io.hpp"

namespace vorlane {
namespace {

constexpr int kGoneStatus = 128 + SIGHUP;
constexpr int kInterruptStatus = 128 + SIGINT;
constexpr char kCtrlC = '\x03';

double steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<Console> openTerminal(const FrontEndOptions& options) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    throw FrontEndUnavailable("standard input and output must be a terminal");
  }
  return std::make_unique<TerminalConsole>(options);
}

TerminalConsole::TerminalConsole(const FrontEndOptions& options, TerminalTuning tuning)
    : TerminalConsole(options, STDIN_FILENO, STDOUT_FILENO, tuning) {}

TerminalConsole::TerminalConsole(const FrontEndOptions& options, int inputFd, int outputFd, TerminalTuning tuning)
    : tuning_(tuning), inputFd_(inputFd), outputFd_(outputFd) {
  setIdleWait(tuning.idleWaitMs);
  try {
    open(options);
  } catch (...) {
    close();
    throw;
  }
}

TerminalConsole::~TerminalConsole() { close(); }

void TerminalConsole::open(const FrontEndOptions& options) {
  terminal::useUtf8Characters();
  // The audio opens at the first tone, so a game without sound never loads it.
  if (tuning_.sound) speaker_.emplace(Speaker::Opening::OnFirstUse);
  signals_.emplace(outputFd_);
  screen_.emplace(inputFd_, outputFd_);
  signals_->armEmergencyRestore(screen_->restoreBytes());
  decoder_.emplace(keys::describedKeySequences(), tuning_.escapeDelayMs);
  depth_ = terminal::depthFor(screen_->colours(), options.monochrome, terminal::flag("RGB"));
  setMonochrome(depth_ == terminal::ColourDepth::Monochrome);
  writer_.emplace(depth_);
}

void TerminalConsole::close() {
  if (screen_) {
    {
      const terminal::TerminalSignals::Writing writing;
      if (writer_) send(writer_->release());
      screen_->leave();
    }
    screen_.reset();
  }
  signals_.reset();
  speaker_.reset();
}

int TerminalConsole::terminalColumns() const { return screen_->columns(); }
int TerminalConsole::terminalLines() const { return screen_->lines(); }

bool TerminalConsole::tooSmall() const {
  return screen_->columns() < terminal::kNeededColumns || screen_->lines() < terminal::kNeededLines;
}

void TerminalConsole::serviceStopSignal() {
  if (const int signal = signals_->stopSignal(); signal != 0) throw FrontEndLeft{signals::exitStatusFor(signal)};
}

void TerminalConsole::serviceSignals() {
  serviceStopSignal();
  if (signals_->takeSuspend()) suspend();
  if (signals_->takeContinued()) {
    // Stopped and continued from outside: the shell may have changed the terminal.
    screen_->restoreModes();
    followTerminalSize();  // it may have been resized meanwhile
  }
  if (signals_->takeResized()) followTerminalSize();
}

void TerminalConsole::followTerminalSize() {
  screen_->followSize();
  repaintAll_ = true;
}

void TerminalConsole::suspend() {
  {
    // The shell gets its terminal back while we are stopped. It may already have taken it
    // (it sees the job stop before we get here), so restoring the modes from what is now the
    // background must not stop us a second time on SIGTTOU.
    const terminal::IgnoringTtou ignoring;
    send(writer_->release());
    screen_->leave();
  }
  signals_->stopProcess();
  screen_->resume();
  present(true);
}

void TerminalConsole::present(bool everything) {
  const int columns = screen_->columns();
  const int lines = screen_->lines();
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
  const terminal::TerminalSignals::Writing writing;
  // A stop signal that came just before the write began must not wait behind it either.
  serviceStopSignal();
  send(bytes);
  screen_->showCursor(cursor.has_value());
  presentedChange_ = video().changeCount();
  presentedOnce_ = true;
  repaintAll_ = false;
}

void TerminalConsole::send(const std::string& bytes) {
  if (bytes.empty()) return;
  screen_->flush();  // what curses wrote goes first
  if (!terminal::writeAll(screen_->outputFd(), bytes)) {
    // Part of the picture may not have arrived: nothing of it counts as shown.
    writer_->forget();
    repaintAll_ = true;
  }
}

void TerminalConsole::readTypedKeys() {
  const terminal::InputRead read = terminal::readWaitingInput(inputFd_);
  if (read.ended) throw FrontEndLeft{kGoneStatus};
  std::vector<std::string> keys;
  decoder_->feed(read.bytes, steadyMs(), keys);
  for (std::string& key : keys) {
    if (key.size() == 1 && key[0] == kCtrlC) throw FrontEndLeft{kInterruptStatus};  // no signal from the terminal
    queueKey(std::move(key));
  }
}

void TerminalConsole::waitForReadable(int ms) {
  // A key sequence begun ends at the escape delay: the wait ends then to read it.
  if (const std::optional<double> deadline = decoder_->sequenceDeadline()) {
    const int untilDeadline = std::max(0, static_cast<int>(std::ceil(*deadline - steadyMs())));
    ms = ms < 0 ? untilDeadline : std::min(ms, untilDeadline);
  }
  pollfd fds[2] = {{inputFd_, POLLIN, 0}, {signals_->wakeFd(), POLLIN, 0}};
  if (::poll(fds, 2, ms) > 0 && fds[1].revents != 0) signals_->drainWake();
  // Whatever woke the wait (bytes, the end of the input, the delay) is read by the caller.
}

void TerminalConsole::sleepFor(double ms) {
  signals_->sleepWaking(ms, [this] { serviceSignals(); });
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

void TerminalConsole::finishSound() {
  if (!speaker_ || speaker_->silent()) return;
  speaker_->finish();
  serviceSignals();
}

bool TerminalConsole::soundBeep() {
  if (!soundAvailable()) return false;
  speaker_->playTone(kBeepHz, kBeepTicks);
  serviceSignals();
  return true;
}

void TerminalConsole::ringBell() {
  const terminal::TerminalSignals::Writing writing;
  screen_->bell();
}

}  // namespace vorlane
