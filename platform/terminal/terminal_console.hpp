// The game in a terminal, on ncursesw. The video memory is shown at the points where the
// program waits (pollKey, pause, playTone), and only when it changed; curses then sends
// only the cells that differ from what the terminal already shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/speaker.hpp"
#include "platform/console.hpp"
#include "platform/front_end.hpp"
#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminal_input.hpp"
#include "platform/terminal/terminal_screen.hpp"
#include "platform/terminal/terminal_writer.hpp"

namespace vorlane {

// Thrown from a wait point when the player interrupted (Ctrl-C), the program was told to
// stop (SIGTERM, SIGQUIT or any other signal that would end it) or the terminal went away
// (SIGHUP, input that ended or failed). Carries the exit status of vorlane, 128 + n after
// signal n.
struct TerminalLeft {
  int status = 0;
};

// Settings the tests and the benchmarks change; the game runs with the defaults.
struct TerminalTuning {
  bool sound = true;      // open the audio device
  // How long an empty poll after an empty poll may wait for input. A key, a signal or a
  // resize ends the wait at once, so only the idle cost depends on it.
  int idleWaitMs = 100;
  int escapeDelayMs = 25; // how long a lone Esc waits for the rest of a key sequence
};

class TerminalConsole : public Console {
 public:
  // The terminal on standard input and output.
  explicit TerminalConsole(const FrontEndOptions& options, TerminalTuning tuning = {});
  // A terminal on the given descriptors (a pseudo-terminal in the tests).
  TerminalConsole(const FrontEndOptions& options, int inputFd, int outputFd, TerminalTuning tuning = {});
  ~TerminalConsole() override;

  terminal::ColourDepth colourDepth() const { return depth_; }
  // Shows the video memory now if it changed; `everything` repaints the whole terminal
  // as after a resize or a return from suspension.
  void present(bool everything = false);
  bool soundAvailable() { return speaker_ && speaker_->available(); }
  // The size the game lays itself out on: the terminal's, bounded.
  int terminalColumns() const;
  int terminalLines() const;

 protected:
  void gatherInput() override;
  void presentIfChanged() override;
  // Asleep in poll(): a key, a signal, a resize or the end of a key sequence wakes it.
  void waitForInput(int timeoutMs) override;
  // In a way that signals interrupt.
  void sleepFor(double ms) override;
  bool soundTone(int hz, float ticks) override;
  bool soundBeep() override;
  // The terminal's bell.
  void ringBell() override;

 private:
  void open(const FrontEndOptions& options);
  void close();
  // Handles what the signals asked for; throws TerminalLeft when the program must end.
  void serviceSignals();
  void serviceStopSignal();
  void suspend();
  // Takes the terminal's size (bounded) after a resize, and has everything drawn again.
  void followTerminalSize();
  // Reads every key already typed into the queue; throws TerminalLeft when the input ended.
  void readTypedKeys();
  // Waits until input arrives, a signal comes, `ms` pass (no end when negative) or an
  // unfinished key sequence ends; the caller reads what came.
  void waitForReadable(int ms);
  void holdWhileTooSmall();
  // Sends what the screen writer wrote, then lets curses write on its own again.
  void send(const std::string& bytes);
  bool tooSmall() const;

  TerminalTuning tuning_;
  int inputFd_ = -1;
  int outputFd_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  void* screen_ = nullptr;  // SCREEN*, kept out of this header
  std::optional<Speaker> speaker_;
  terminal::ColourDepth depth_ = terminal::ColourDepth::Monochrome;
  bool monochromeWanted_ = false;

  std::optional<terminal::InputDecoder> decoder_;
  std::uint64_t presentedChange_ = 0;
  bool presentedOnce_ = false;
  bool repaintAll_ = false;
  std::optional<terminal::ScreenWriter> writer_;
  int shownColumns_ = 0;
  int shownLines_ = 0;
  int cursorShown_ = -1;
};

// Switches the character type to UTF-8 when the user's locale is not, so the card glyphs
// can be shown; returns false when no UTF-8 locale exists.
bool useUtf8Characters();

}  // namespace vorlane
