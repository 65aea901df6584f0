// The game's only way to the machine: screen, keyboard, speaker, clock, random numbers and
// the start of another program. Positions count from 1, colours are 0..15 in CGA order,
// characters are code page 437 bytes, keys are texts ("" for none, one byte for an
// ordinary key, "\0" and the scan code for an extended key).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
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

inline constexpr int kSilenceHz = 32767;
inline constexpr double kTicksPerSecond = 18.2;
inline constexpr int kBeepHz = 800;
inline constexpr double kBeepSeconds = 0.25;

// How long a poll that follows an empty poll may wait for input: a key ends the wait at
// once, so only what a waiting game costs depends on it.
inline constexpr int kIdleWaitMs = 100;
// Keys the queue holds; a PC's keyboard buffer held 15, a paste may bring thousands.
inline constexpr std::size_t kTypeAheadLimit = 256;

// How a sentence for a player who cannot see the screen is to be told.
enum class Telling {
  kEvent,        // what just happened (a deal, a pointer move): told once the player listens
  kAlert,        // what interrupts ("ILLEGAL MOVE", a verdict): told at once
  kScreen,       // the text of the screen now shown (a question, a page): kept to be read again
  kDescription,  // the answer to the player's request to describe the board
};

class Console {
 public:
  Console();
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
  void captureImage(int x1, int y1, int x2, int y2, Image& image) const { image = video_.captureImage(x1, y1, x2, y2); }
  void xorImage(int x, int y, const Image& image) { video_.xorImage(x, y, image); }

  // Keyboard: returns at once in meaning; "" when no key waits. Keys typed ahead wait in
  // order, up to kTypeAheadLimit of them, as in a PC's keyboard buffer: what is typed while
  // it is full is dropped. A poll that follows an empty poll, with nothing shown or sounded
  // in between, lets the realisation wait for input briefly (kIdleWaitMs), so that a game
  // polling for a key costs next to no CPU while a flush of typed-ahead keys still ends at
  // once and discards exactly what was typed before it.
  std::string pollKey();
  // The two ways the game waits for a key, asleep until a key comes. takeKey answers with a
  // key typed ahead, if any; waitForNewKey first discards every key typed ahead and counts
  // only a key typed after.
  std::string takeKey();
  std::string waitForNewKey();

  // The game's counted empty loop made real: one count is one millisecond on a real
  // front-end, virtual time in tests.
  void pause(int counts);

  // A square wave of `hz` for ticks/18.2 seconds after the tones before it, returning when it
  // has sounded or while a few tens of milliseconds of it are still queued, so that the
  // tones of a cue follow each other without a gap on a busy machine; 32767 Hz is silence of
  // that length. Without sound it keeps its length in silence. A pause or a wait for a key
  // starts once the sound before it has played.
  void playTone(int hz, float ticks);

  // 800 Hz for a quarter of a second; the bell where there is no sound.
  void beep();

  int equipmentByte() const { return equipment_; }

  // Words for a player who cannot see the screen. A realisation that shows them (a live
  // region, a line of text) says so; with any other nothing is told, and the game asks
  // wantsWords() before it makes a sentence, so words cost nothing where no one reads them.
  bool wantsWords() const { return wantsWords_; }
  void tell(std::string_view words, Telling how = Telling::kEvent) {
    if (wantsWords_ && !words.empty()) showWords(words, how);
  }
  // How to describe the whole board in words, handed in by the layer that knows the board.
  // A realisation's own key asks for it (requestDescription); the answer comes at the next
  // wait for a key, where the screen is as the player last saw it.
  void setDescriber(std::function<std::string()> describe) { describe_ = std::move(describe); }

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
  // What a realisation supplies. The base calls these at the points where the program
  // waits and keeps the rules of waiting itself: which poll may wait, that the screen is
  // shown before every wait, that a tone without sound still takes its time.

  // Takes the input that has arrived, without waiting, handing each key to queueKey, and
  // deals with what signals asked for (a realisation may end the program from here).
  virtual void gatherInput() = 0;
  // Shows the video memory if it changed since it was last shown, and keeps up with what
  // the screen's owner asked (a resize, a window to redraw). Called before every wait.
  virtual void presentIfChanged() = 0;
  // Waits until input arrives, a signal or a resize comes or `timeoutMs` pass
  // (kWaitWithoutEnd: no end), and takes the input that came.
  virtual void waitForInput(int timeoutMs) = 0;
  // Lets `ms` milliseconds pass (none when `ms` is 0 or less). Keys typed meanwhile wait in
  // the queue.
  virtual void sleepFor(double ms) = 0;
  // Sounds a tone after those before it and returns when it has sounded, or while at most
  // voice::kQueueAheadSeconds of it is still queued; false when there is no sound, and the
  // base then lets the tone's time pass in silence.
  virtual bool soundTone(int hz, float ticks) = 0;
  // Returns once every tone handed to soundTone has sounded (a realisation whose tones
  // return early waits here; the base calls it before a pause and before a wait for a key).
  virtual void finishSound() {}
  // The beep; false when there is no sound (the base then rings the bell and lets the
  // beep's time pass).
  virtual bool soundBeep() { return soundTone(kBeepHz, kBeepTicks); }
  virtual void ringBell() {}
  // The program has read `key` from the queue, to act on it or, in the flush of
  // waitForNewKey, to drop it (the tests look at the screen here).
  virtual void keyRead(const std::string& key) { (void)key; }
  // Shows or says one sentence of words (only called when the realisation asked for words).
  virtual void showWords(std::string_view words, Telling how) {
    (void)words;
    (void)how;
  }

  static constexpr int kWaitWithoutEnd = -1;
  static constexpr float kBeepTicks = static_cast<float>(kBeepSeconds * kTicksPerSecond);

  // Hands in a key typed; dropped when the queue is full.
  void queueKey(std::string key);
  std::size_t queuedKeyCount() const { return keys_.size(); }
  // Forgets the keys queued after the first `count`.
  void dropQueuedKeysFrom(std::size_t count) {
    if (keys_.size() > count) keys_.resize(count);
  }
  void setEquipmentByte(int value) { equipment_ = value; }
  void setMonochrome(bool monochrome) { equipment_ = monochrome ? kEquipmentMonochrome : kEquipmentColor; }
  // The realisation shows words (from its constructor).
  void setWantsWords(bool wanted) { wantsWords_ = wanted; }
  // The player asked for the board in words; many requests before the answer make one.
  void requestDescription() { descriptionAsked_ = true; }
  // How long an empty poll after an empty poll waits for input (the tests make it 0).
  void setIdleWait(int ms) { idleWaitMs_ = ms; }

 private:
  VideoMemory video_;
  RandomGenerator random_;
  std::deque<std::string> keys_;
  bool lastPollEmpty_ = false;
  std::uint64_t changeAtLastPoll_ = 0;
  int equipment_ = kEquipmentColor;
  int idleWaitMs_ = kIdleWaitMs;
  bool wantsWords_ = false;
  bool descriptionAsked_ = false;
  std::function<std::string()> describe_;

  // Takes input and shows the screen; when `mayWait` and the last poll was empty with
  // nothing shown or sounded since, first waits up to `waitMs` for input.
  std::string nextKey(int waitMs);
  // Answers a request for the board in words, if one came.
  void answerDescription();
  // Something was shown or sounded: the next empty poll returns at once.
  void noteActivity() { lastPollEmpty_ = false; }
};

}  // namespace vorlane
