#include "platform/lines/lines_console.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/ending_signals.hpp"
#include "platform/keys.hpp"
#include "platform/terminal_io.hpp"
#include "platform/utf8.hpp"

namespace vorlane {
namespace {

constexpr int kGoneStatus = 128 + SIGHUP;
constexpr int kInterruptStatus = 128 + SIGINT;
constexpr char kCtrlC = '\x03';
// The longest line that can name a key; a longer one is no key, however long it grows.
constexpr std::size_t kLongestKeyLine = 32;

double steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> namedKey(std::string_view name) {
  using keys::HostKey;
  struct Name {
    std::string_view name;
    HostKey key;
  };
  static constexpr std::array<Name, 27> kNames = {{
      {"Up", HostKey::Up},         {"Down", HostKey::Down},
      {"Left", HostKey::Left},     {"Right", HostKey::Right},
      {"Home", HostKey::Home},     {"End", HostKey::End},
      {"PageUp", HostKey::PageUp}, {"PageDown", HostKey::PageDown},
      {"Insert", HostKey::Insert}, {"Delete", HostKey::Delete},
      {"Enter", HostKey::Enter},   {"Esc", HostKey::Escape},
      {"Escape", HostKey::Escape}, {"Backspace", HostKey::Backspace},
      {"Tab", HostKey::Tab},       {"F1", HostKey::F1},
      {"F2", HostKey::F2},         {"F3", HostKey::F3},
      {"F4", HostKey::F4},         {"F5", HostKey::F5},
      {"F6", HostKey::F6},         {"F7", HostKey::F7},
      {"F8", HostKey::F8},         {"F9", HostKey::F9},
      {"F10", HostKey::F10},       {"F11", HostKey::F11},
      {"F12", HostKey::F12},
  }};
  if (sameName(name, "Space")) return std::string(" ");
  for (const Name& entry : kNames) {
    if (sameName(name, entry.name)) return keys::keyText(entry.key);
  }
  return std::nullopt;
}

// A sentence as plain text: a control character (there should be none) becomes a space, so
// nothing told can move a terminal's cursor or change its modes.
std::string plainLine(std::string_view words) {
  std::string line(words);
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7f) c = ' ';
  }
  return line;
}

// The sentences of a text a line each: a line ends after a full stop that ends a word (not
// the points of "SHUFFLING..." or "CARDS...", nor "e.g.", which go on).
std::string sentenceLines(std::string_view words) {
  std::string out(words);
  for (std::size_t i = 2; i + 1 < out.size(); ++i) {
    if (out[i] == '.' && out[i + 1] == ' ' && out[i - 1] != '.' && out[i - 2] != '.') out[i + 1] = '\n';
  }
  return out;
}

}  // namespace

LineKey readLineKey(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return {LineKey::Kind::Key, keys::kEnter};
  if (line.size() == 1 && line[0] == kDescribeKey) return {LineKey::Kind::Describe, ""};
  utf8::Decoder decoder;
  std::vector<char32_t> characters;
  for (const char c : line) {
    if (const std::optional<char32_t> ch = decoder.take(static_cast<unsigned char>(c))) characters.push_back(*ch);
  }
  if (characters.size() == 1 && !decoder.pending()) {
    if (std::optional<std::string> key = keys::characterText(characters.front())) {
      return {LineKey::Kind::Key, std::move(*key)};
    }
    return {};
  }
  if (std::optional<std::string> key = namedKey(line)) return {LineKey::Kind::Key, std::move(*key)};
  return {};
}

std::unique_ptr<Console> openLines(const FrontEndOptions& options) { return std::make_unique<LinesConsole>(options); }

LinesConsole::LinesConsole(const FrontEndOptions& options, LinesTuning tuning)
    : LinesConsole(options, STDIN_FILENO, STDOUT_FILENO, tuning) {}

LinesConsole::LinesConsole(const FrontEndOptions& options, int inputFd, int outputFd, LinesTuning tuning)
    : tuning_(tuning), inputFd_(inputFd), outputFd_(outputFd), typed_(isatty(inputFd) != 0) {
  setMonochrome(options.monochrome);
  setWantsWords(true);
  try {
    open();
  } catch (...) {
    close();
    throw;
  }
}

LinesConsole::~LinesConsole() { close(); }

void LinesConsole::open() {
  // The audio opens at the first tone, so a game without sound never loads it.
  if (tuning_.sound) speaker_.emplace(Speaker::Opening::OnFirstUse);
  // A reader that stops (a pager, head) makes the next line's write fail instead of ending the
  // game at once: the output gone then ends it as the terminal gone does, its modes given back.
  // Ignored first, SIGPIPE is left alone by the signals caught below.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (struct sigaction found{}; sigaction(SIGPIPE, &ignore, &found) == 0) savedPipe_ = found;
  signals_.emplace(inputFd_);
  if (!typed_) return;
  if (termios modes{}; tcgetattr(inputFd_, &modes) == 0) shellModes_ = modes;
  // A fault or std::terminate puts the recorded modes back; nothing was drawn to undo.
  signals_->armEmergencyRestore("");
  decoder_.emplace(std::vector<terminal::KeySequence>{}, tuning_.escapeDelayMs);
  takeKeyboard();
}

void LinesConsole::close() {
  giveKeyboardBack();
  signals_.reset();
  speaker_.reset();
  if (savedPipe_) sigaction(SIGPIPE, &*savedPipe_, nullptr);
  savedPipe_.reset();
}

void LinesConsole::takeKeyboard() {
  if (!shellModes_) return;
  termios modes = *shellModes_;
  // A key at a time and no echo; Ctrl-C, Ctrl-Z and Ctrl-\ stay signals, and the output is
  // left as it was, so that each line ends as the shell's do.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(inputFd_, TCSANOW, &modes);
}

void LinesConsole::giveKeyboardBack() {
  if (shellModes_) tcsetattr(inputFd_, TCSANOW, &*shellModes_);
}

void LinesConsole::serviceSignals() {
  if (const int signal = signals_->stopSignal(); signal != 0) throw FrontEndLeft{signals::exitStatusFor(signal)};
  if (signals_->takeSuspend()) suspend();
  // Stopped and continued from outside: the shell may have changed the terminal's modes. Back
  // from the shell, the player hears where the game stands again, as the terminal redraws it.
  if (signals_->takeContinued()) {
    takeKeyboard();
    requestDescription();
  }
  signals_->takeResized();  // nothing is laid out on the screen's size
}

void LinesConsole::suspend() {
  {
    // The shell may already have taken the terminal back: restoring the modes from the
    // background must not stop us a second time.
    const terminal::IgnoringTtou ignoring;
    giveKeyboardBack();
  }
  signals_->stopProcess();
  takeKeyboard();
  requestDescription();
}

void LinesConsole::readTypedKeys() {
  const terminal::InputRead read = terminal::readWaitingInput(inputFd_);
  if (read.ended) throw FrontEndLeft{kGoneStatus};
  std::vector<std::string> keys;
  decoder_->feed(read.bytes, steadyMs(), keys);
  decoder_->expire(steadyMs(), keys);
  for (std::string& key : keys) {
    if (key.size() == 1 && key[0] == kCtrlC) throw FrontEndLeft{kInterruptStatus};  // no signal from the terminal
    if (key.size() == 1 && key[0] == kDescribeKey) {
      requestDescription();
      continue;
    }
    queueKey(std::move(key));
  }
}

void LinesConsole::takeLineKey() {
  for (;;) {
    const std::size_t end = pendingInput_.find('\n');
    if (end == std::string::npos && !inputEnded_) {
      if (skippingLine_ || pendingInput_.size() > kLongestKeyLine) {
        pendingInput_.clear();
        skippingLine_ = true;
      }
      const terminal::InputRead read = terminal::readWaitingInput(inputFd_);
      pendingInput_ += read.bytes;
      inputEnded_ = read.ended;
      if (read.bytes.empty() && !read.ended) return;  // the next line has not come yet
      continue;
    }
    if (end == std::string::npos && pendingInput_.empty() && !skippingLine_) throw FrontEndLeft{kGoneStatus};
    // A last line without its line feed is a line all the same.
    const std::string line = pendingInput_.substr(0, end);
    pendingInput_.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    if (skippingLine_) {
      skippingLine_ = false;
      continue;
    }
    const LineKey key = readLineKey(line);
    if (key.kind == LineKey::Kind::Describe) {
      requestDescription();
      return;
    }
    if (key.kind == LineKey::Kind::Key) {
      if (key.key.size() == 1 && key.key[0] == kCtrlC) throw FrontEndLeft{kInterruptStatus};
      queueKey(key.key);
      return;
    }
  }
}

void LinesConsole::gatherInput() {
  if (outputFailed_) throw FrontEndLeft{kGoneStatus};  // no one can hear the game any more
  serviceSignals();
  // Keys read a line each come only when the game waits for one (waitForInput).
  if (typed_) readTypedKeys();
}

void LinesConsole::presentIfChanged() { gatherInput(); }

void LinesConsole::waitForInput(int timeoutMs) {
  if (typed_) {
    // A key sequence begun ends at the escape delay: the wait ends then to read it.
    if (const std::optional<double> deadline = decoder_->sequenceDeadline()) {
      const int untilDeadline = std::max(0, static_cast<int>(std::ceil(*deadline - steadyMs())));
      timeoutMs = timeoutMs < 0 ? untilDeadline : std::min(timeoutMs, untilDeadline);
    }
  } else if (pendingInput_.find('\n') != std::string::npos || inputEnded_) {
    timeoutMs = 0;  // a line is there to take
  }
  pollfd fds[2] = {{inputFd_, POLLIN, 0}, {signals_->wakeFd(), POLLIN, 0}};
  if (::poll(fds, 2, timeoutMs) > 0 && fds[1].revents != 0) signals_->drainWake();
  gatherInput();
  if (!typed_) takeLineKey();
}

void LinesConsole::sleepFor(double ms) {
  signals_->sleepWaking(ms, [this] { serviceSignals(); });
}

bool LinesConsole::soundTone(int hz, float ticks) {
  if (!speaker_ || speaker_->silent()) return false;
  speaker_->playTone(hz, ticks);
  serviceSignals();
  return true;
}

void LinesConsole::finishSound() {
  if (!speaker_ || speaker_->silent()) return;
  speaker_->finish();
  serviceSignals();
}

bool LinesConsole::soundBeep() {
  if (!speaker_ || !speaker_->available()) return false;
  speaker_->playTone(kBeepHz, kBeepTicks);
  serviceSignals();
  return true;
}

void LinesConsole::ringBell() {
  // The bell only where a terminal rings it: in a file or a pipe it would be a stray byte.
  if (isatty(outputFd_) != 0) write("\a");
}

void LinesConsole::showWords(std::string_view words, Telling how) {
  // Every telling goes out at once: a line console has nothing to keep or to interrupt. What
  // happened is one line, so that an event is heard whole; a screen's text or the board
  // described that is longer than a terminal's line is a sentence a line, which a braille
  // display shows one at a time.
  constexpr std::size_t kTerminalLine = 80;
  const bool bySentence = (how == Telling::kScreen || how == Telling::kDescription) && words.size() > kTerminalLine;
  write(plainLine(bySentence ? sentenceLines(words) : words) + "\n");
}

void LinesConsole::write(std::string_view text) {
  if (outputFailed_) return;
  const terminal::TerminalSignals::Writing writing;
  if (!terminal::writeAll(outputFd_, text)) outputFailed_ = true;
}

}  // namespace vorlane
