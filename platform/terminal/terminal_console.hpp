// The game in a terminal. The video memory is shown at the points where the program waits,
// and only when it changed: the screen writer sends only the cells that differ from what the
// terminal already shows. Curses takes the terminal over and gives it back; the keys are read
// from the descriptor and decoded here; the signals are noted by TerminalSignals and acted on
// at the next wait point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/speaker.hpp"
#include "platform/console.hpp"
#include "platform/front_end.hpp"
#include "platform/terminal/curses_screen.hpp"
#include "platform/terminal/terminal.hpp"
#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminal_writer.hpp"
#include "platform/terminal_input.hpp"
#include "platform/terminal_signals.hpp"

namespace vorlane {

// Settings the tests and the benchmarks change; the game runs with the defaults.
struct TerminalTuning {
  bool sound = true;  // open the audio device
  // How long an empty poll after an empty poll may wait for input. A key, a signal or a
  // resize ends the wait at once, so only the idle cost depends on it.
  int idleWaitMs = 100;
  int escapeDelayMs = 25;  // how long a lone Esc waits for the rest of a key sequence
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
  void finishSound() override;
  // The terminal's bell.
  void ringBell() override;

 private:
  // Takes the terminal over: the signals, curses, the key decoder and the screen writer.
  void open(const FrontEndOptions& options);
  void close();
  // Handles what the signals asked for; throws FrontEndLeft when the program must end.
  void serviceSignals();
  void serviceStopSignal();
  void suspend();
  // Takes the terminal's size (bounded) after a resize, and has everything drawn again.
  void followTerminalSize();
  // Reads the keys typed (what one look reads) into the queue; throws FrontEndLeft when the
  // input ended.
  void readTypedKeys();
  // Waits until input arrives, a signal comes, `ms` pass (no end when negative) or an
  // unfinished key sequence ends; the caller reads what came.
  void waitForReadable(int ms);
  void holdWhileTooSmall();
  // Sends what the screen writer wrote, after what curses wrote itself.
  void send(const std::string& bytes);
  bool tooSmall() const;

  TerminalTuning tuning_;
  int inputFd_ = -1;
  int outputFd_ = -1;
  std::optional<Speaker> speaker_;
  std::optional<terminal::TerminalSignals> signals_;
  std::optional<terminal::CursesScreen> screen_;
  terminal::ColourDepth depth_ = terminal::ColourDepth::Monochrome;

  std::optional<terminal::InputDecoder> decoder_;
  std::uint64_t presentedChange_ = 0;
  bool presentedOnce_ = false;
  bool repaintAll_ = false;
  std::optional<terminal::ScreenWriter> writer_;
  int shownColumns_ = 0;
  int shownLines_ = 0;
};

}  // namespace vorlane
