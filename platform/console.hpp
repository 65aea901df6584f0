// The game's only way to the machine: screen, keyboard, speaker, clock, random numbers and
// the start of another program. Positions count from 1, colours are 0..15 in CGA order,
// characters are code page 437 bytes, keys are texts ("" for none, one byte for an
// ordinary key, "\0" and the scan code for an extended key).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/random.hpp"
#include "platform/video_memory.hpp"

namespace vorlane {

// Thrown by runProgram: the program is over and `companion` is to be started once the
// front-end has been shut down and the terminal restored.
struct ProgramEnded {
  std::string companion;
};

// Equipment byte values: bits 4 and 5 give the initial video mode.
inline constexpr int kEquipmentColor = 32;       // 80x25 colour
inline constexpr int kEquipmentMonochrome = 48;  // 80x25 monochrome

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  virtual ~Console() = default;

  // Screen. All screen semantics live in the video memory; a realisation only shows it.
  void setTextMode() { video_.setTextMode(); }
  void setGraphicsMode() { video_.setGraphicsMode(); }
  void setColor(int a) { video_.setColor(a); }
  void setColor(int a, int b) { video_.setColor(a, b); }
  void setColor(int a, int b, int c) { video_.setColor(a, b, c); }
  void clearScreen() { video_.clearScreen(); }
  void locate(int row, int column) { video_.locate(row, column); }
  void locate(int row, int column, int cursor) { video_.locate(row, column, cursor); }
  void writeText(std::string_view text) { video_.writeText(text); }
  void writeLine(std::string_view text) { video_.writeLine(text); }
  void drawLine(int x1, int y1, int x2, int y2, int colour) { video_.drawLine(x1, y1, x2, y2, colour); }
  void drawBox(int x1, int y1, int x2, int y2, int colour) { video_.drawBox(x1, y1, x2, y2, colour); }
  void fillBox(int x1, int y1, int x2, int y2, int colour) { video_.fillBox(x1, y1, x2, y2, colour); }
  void setPixel(int x, int y, int colour) { video_.setPixel(x, y, colour); }
  void captureImage(int x1, int y1, int x2, int y2, Image& image) const {
    image = video_.captureImage(x1, y1, x2, y2);
  }
  void xorImage(int x, int y, const Image& image) { video_.xorImage(x, y, image); }

  // Keyboard: returns at once in meaning; "" when no key waits. Keys typed ahead wait in
  // order and are never lost. A poll that follows an empty poll, with nothing shown or
  // sounded in between, lets the realisation wait for input briefly, so that a game
  // polling for a key costs next to no CPU while a flush of typed-ahead keys still ends at
  // once and discards exactly what was typed before it.
  virtual std::string pollKey();
  // The two ways the game waits for a key. takeKey answers with a key typed ahead, if any;
  // waitForNewKey first discards the keys typed ahead and counts only a key typed after.
  virtual std::string takeKey();
  virtual std::string waitForNewKey();

  // The game's counted empty loop made real: one count is one millisecond on a real
  // front-end, virtual time in tests.
  virtual void pause(int counts) = 0;

  // A square wave of `hz` for ticks/18.2 seconds, returning when it has sounded;
  // 32767 Hz is silence of that length.
  virtual void playTone(int hz, float ticks) = 0;

  // 800 Hz for a quarter of a second.
  virtual void beep() = 0;

  virtual int equipmentByte() = 0;

  // Local time as "hh:mm:ss".
  virtual std::string timeOfDay();

  virtual void seedRandom(int seed) { random_.seed(seed); }
  // 0 <= value < 1, single precision.
  virtual float nextRandom() { return random_.next(); }

  // Ends this program and starts the named one; never returns.
  [[noreturn]] void runProgram(std::string_view name) { throw ProgramEnded{std::string(name)}; }

  VideoMemory& video() { return video_; }
  const VideoMemory& video() const { return video_; }

 protected:
  // How a realisation gets its keys. gatherInput takes whatever input has arrived, without
  // waiting, and shows the screen if it changed; waitForInput waits up to a short idle time
  // for input and takes it. Both hand keys in through queueKey.
  virtual void gatherInput() {}
  virtual void waitForInput() {}
  void queueKey(std::string key) { keys_.push_back(std::move(key)); }
  std::size_t queuedKeyCount() const { return keys_.size(); }
  // Forgets the keys queued after the first `count`.
  void dropQueuedKeysFrom(std::size_t count) {
    if (keys_.size() > count) keys_.resize(count);
  }
  // The program did something a person sees or hears (a pause, a tone): the next empty
  // poll must not wait.
  void noteActivity() { lastPollEmpty_ = false; }

 private:
  VideoMemory video_;
  RandomGenerator random_;
  std::deque<std::string> keys_;
  bool lastPollEmpty_ = false;
  std::uint64_t changeAtLastPoll_ = 0;
};

inline constexpr int kSilenceHz = 32767;
inline constexpr double kTicksPerSecond = 18.2;
inline constexpr int kBeepHz = 800;
inline constexpr double kBeepSeconds = 0.25;

}  // namespace vorlane
