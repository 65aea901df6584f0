// The console of the tests: keys come from a script, time is virtual, tones are logged and
// the screen is the video memory itself, open to inspection.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/keys.hpp"

namespace vorlane {

// Thrown when the program keeps polling for a key that the script will never type, so a
// test fails instead of hanging.
struct KeysExhausted {
  long polls = 0;
};

struct SoundEvent {
  enum class Kind { Tone, Beep };
  Kind kind = Kind::Tone;
  int hz = 0;
  float ticks = 0;
  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

// One sentence told in words, as the console received it.
struct Told {
  Telling how = Telling::kEvent;
  std::string words;
  friend bool operator==(const Told&, const Told&) = default;
};

class VirtualConsole : public Console {
 public:
  VirtualConsole();

  // Keys. `type` queues keys now, as if typed before anything that follows. `typeAfterPolls`
  // makes a key arrive once the program has made `polls` more calls of pollKey, counting
  // from now: 0 means at the very next poll.
  void type(const std::string& key);
  void type(std::initializer_list<std::string> keys);
  void typeAfterPolls(long polls, const std::string& key);
  // Keys a player types one at a time, each only once the program is waiting: a key is
  // handed over at a poll that follows an empty poll, so no flush can discard it.
  void typeWhenWaiting(const std::string& key);
  void typeWhenWaiting(std::initializer_list<std::string> keys);
  std::size_t keysNotYetTyped() const { return waiting_.size(); }
  // Called at the start of every pollKey, before the queue is read; a test can type there.
  std::function<void(VirtualConsole&)> onPoll;
  long pollCount() const { return polls_; }
  std::size_t keysWaiting() const { return queuedKeyCount(); }
  // Empty polls in a row, with nothing queued or scheduled, before KeysExhausted is thrown.
  long idlePollLimit = 10000;

  // Virtual time in milliseconds: pause adds its counts, a tone its length.
  double elapsedMs() const { return elapsedMs_; }
  long pauseCounts() const { return pauseCounts_; }
  const std::vector<int>& pauses() const { return pauses_; }

  const std::vector<SoundEvent>& sounds() const { return sounds_; }
  void clearSounds() { sounds_.clear(); }
  // Called after each tone or beep is logged; a test can look at the screen there.
  std::function<void(VirtualConsole&, const SoundEvent&)> onSound;

  // Words, off as on a front-end that shows none until a test turns them on.
  void setWordsShown(bool shown) { setWantsWords(shown); }
  const std::vector<Told>& told() const { return told_; }
  void clearTold() { told_.clear(); }
  // Called after each sentence is logged; a test can look at the screen there.
  std::function<void(VirtualConsole&, const Told&)> onTold;
  using Console::requestDescription;

  using Console::setEquipmentByte;
  void setTimeOfDay(std::string text) { timeOfDay_ = std::move(text); }
  // Replaces the random generator, e.g. with "always 0" or "always just below 1".
  void setRandom(std::function<float()> generator) { random_ = std::move(generator); }
  const std::vector<int>& seeds() const { return seeds_; }

  // Screen inspection.
  const Cell& cell(int row, int column) const { return video().cell(row, column); }
  // The 80 characters of a text row as bytes.
  std::string rowText(int row) const;
  // The whole text screen, one line per row with row numbers, characters as UTF-8, and a
  // second block of colour codes (foreground and background as hex digits).
  std::string dump() const;

  std::string timeOfDay() override { return timeOfDay_; }
  void seedRandom(int seed) override;
  float nextRandom() override;

 protected:
  // Scheduled keys arrive; a key typed "when waiting" arrives only at a poll that may wait.
  void gatherInput() override;
  void presentIfChanged() override {}
  void waitForInput(int timeoutMs) override;
  // Virtual time: a pause adds its counts, a tone its length.
  void sleepFor(double ms) override;
  bool soundTone(int hz, float ticks) override;
  bool soundBeep() override;
  void showWords(std::string_view words, Telling how) override;

 private:
  struct Scheduled {
    long atPoll;
    std::string key;
  };
  std::vector<Scheduled> scheduled_;
  std::deque<std::string> waiting_;
  long polls_ = 0;
  long idlePolls_ = 0;
  double elapsedMs_ = 0;
  long pauseCounts_ = 0;
  std::vector<int> pauses_;
  std::vector<SoundEvent> sounds_;
  std::vector<Told> told_;
  std::string timeOfDay_ = "12:00:00";
  std::function<float()> random_;
  std::vector<int> seeds_;
};

}  // namespace vorlane
