/*
 * Plays a scripted user against the inherited console. Keys enter its queue at once, at a chosen
 * poll or when the program waits, while time is just a sum of requested durations. Sounds and
 * words are logged before their callbacks run. Pauses and sounds restart the count of idle polls
 * that ends a stuck script.
 */
#include "platform/virtual_console.hpp"

#include "platform/screen_text.hpp"

namespace vorlane {

VirtualConsole::VirtualConsole() = default;

void VirtualConsole::type(const std::string& key) { queueKey(key); }

void VirtualConsole::type(std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) type(key);
}

void VirtualConsole::typeAfterPolls(long polls, const std::string& key) {
  // With polls_ at 5, a delay of 0 is due at the next gathering and 2 at the third.
  scheduled_.push_back(Scheduled{polls_ + polls, key});
}

void VirtualConsole::typeWhenWaiting(const std::string& key) { waiting_.push_back(key); }

void VirtualConsole::typeWhenWaiting(std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) typeWhenWaiting(key);
}

void VirtualConsole::gatherInput() {
  // Runs before the schedule is read, so a key it schedules with delay 0 still arrives in this
  // poll.
  if (onPoll) onPoll(*this);
  // Keys scheduled for this poll arrive in the order they were scheduled.
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->atPoll <= polls_) {
      queueKey(it->key);
      it = scheduled_.erase(it);
    } else {
      ++it;
    }
  }
  ++polls_;
  if (queuedKeyCount() > 0) {
    // Keys still scheduled or waiting hold the count still. With a limit of 3, the fourth idle
    // poll throws.
    idlePolls_ = 0;
  } else if (scheduled_.empty() && waiting_.empty() && ++idlePolls_ > idlePollLimit) {
    throw KeysExhausted{polls_};
  }
}

void VirtualConsole::waitForInput(int) {
  if (waiting_.empty()) return;
  queueKey(waiting_.front());
  waiting_.pop_front();
  idlePolls_ = 0;
}

void VirtualConsole::sleepFor(double ms) {
  idlePolls_ = 0;
  // The log and the count drop the fraction: 2.5 gives 2 here, but elapsedMs_ grows by 2.5.
  pauses_.push_back(static_cast<int>(ms));
  pauseCounts_ += static_cast<long>(ms);
  elapsedMs_ += ms;
}

bool VirtualConsole::soundTone(int hz, float ticks) {
  idlePolls_ = 0;
  elapsedMs_ += ticks * 1000.0 / kTicksPerSecond;
  sounds_.push_back(SoundEvent{SoundEvent::Kind::Tone, hz, ticks});
  if (onSound) onSound(*this, sounds_.back());
  return true;
}

bool VirtualConsole::soundBeep() {
  idlePolls_ = 0;
  elapsedMs_ += kBeepSeconds * 1000.0;
  sounds_.push_back(SoundEvent{SoundEvent::Kind::Beep, kBeepHz, 0});
  if (onSound) onSound(*this, sounds_.back());
  return true;
}

void VirtualConsole::showWords(std::string_view words, Telling how) {
  told_.push_back(Told{how, std::string(words)});
  if (onTold) onTold(*this, told_.back());
}

void VirtualConsole::seedRandom(int seed) {
  seeds_.push_back(seed);
  Console::seedRandom(seed);
}

float VirtualConsole::nextRandom() { return random_ ? random_() : Console::nextRandom(); }

std::string VirtualConsole::rowText(int row) const { return rowBytes(video(), row); }

std::string VirtualConsole::dump() const { return toText(video()); }

}  // namespace vorlane
