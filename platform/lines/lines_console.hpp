// The game told line by line. Nothing of the screen is drawn: each sentence the game tells
// (platform/console.hpp: tell) is one line of plain UTF-8 text, and the key `?` asks for the
// whole board in words without reaching the game. The keys are read as the terminal reads them
// when standard input is a terminal (arrows, Enter, letters, Esc, through the shared decoder),
// else one key a line (readLineKey), handed to the game only when it waits for a key, so that a
// script's keys are not dropped as keys typed ahead. The speaker sounds as in the terminal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/speaker.hpp"
#include "platform/console.hpp"
#include "platform/front_end.hpp"
#include "platform/terminal_input.hpp"
#include "platform/terminal_signals.hpp"

namespace vorlane {

// The key of the line console's own that asks for the board in words; the game never gets it.
inline constexpr char kDescribeKey = '?';

// What one line of input stands for when keys are read a line each.
struct LineKey {
  enum class Kind { Key, Describe, NoKey };
  Kind kind = Kind::NoKey;
  std::string key;  // the key text, for Kind::Key
};

// An empty line is Enter; a single character is that key (`?` the request to describe the
// board); otherwise a key's name, in any case: Up, Down, Left, Right, Home, End, PageUp,
// PageDown, Insert, Delete, F1 to F12, Enter, Esc (or Escape), Backspace, Tab, Space. A
// carriage return before the line's end is no part of it.
LineKey readLineKey(std::string_view line);

struct LinesTuning {
  bool sound = true;       // open the audio device
  int escapeDelayMs = 25;  // how long a lone Esc waits for the rest of a key sequence
};

class LinesConsole : public Console {
 public:
  // On standard input and output.
  explicit LinesConsole(const FrontEndOptions& options, LinesTuning tuning = {});
  // On the given descriptors (pipes or a pseudo-terminal in the tests).
  LinesConsole(const FrontEndOptions& options, int inputFd, int outputFd, LinesTuning tuning = {});
  ~LinesConsole() override;

 protected:
  void gatherInput() override;
  // Nothing is drawn; the words went out as they were told.
  void presentIfChanged() override;
  void waitForInput(int timeoutMs) override;
  void sleepFor(double ms) override;
  bool soundTone(int hz, float ticks) override;
  bool soundBeep() override;
  void finishSound() override;
  void ringBell() override;
  void showWords(std::string_view words, Telling how) override;

 private:
  void open();
  void close();
  // Throws FrontEndLeft when a signal asked the program to end; suspends on Ctrl-Z.
  void serviceSignals();
  void suspend();
  // The terminal's modes for reading a key at a time, without echo.
  void takeKeyboard();
  void giveKeyboardBack();
  // Typed keys: the decoded bytes that have arrived go to the queue.
  void readTypedKeys();
  // A key a line: the next line's key goes to the queue, when one has come.
  void takeLineKey();
  void write(std::string_view text);

  LinesTuning tuning_;
  int inputFd_ = -1;
  int outputFd_ = -1;
  bool typed_ = false;  // the input is a terminal
  std::optional<Speaker> speaker_;
  std::optional<terminal::TerminalSignals> signals_;
  std::optional<terminal::InputDecoder> decoder_;
  std::optional<termios> shellModes_;          // the terminal's modes as the shell left them
  std::optional<struct sigaction> savedPipe_;  // SIGPIPE as it was found, ignored meanwhile
  std::string pendingInput_;                   // bytes read of lines not yet taken
  bool skippingLine_ = false;                  // in a line too long to be a key, until its end
  bool inputEnded_ = false;
  bool outputFailed_ = false;
};

}  // namespace vorlane
