#include "platform/console.hpp"

#include <cstdio>
#include <ctime>

#include "platform/test_aids.hpp"

namespace vorlane {

// The test aids' key wait log is opened here, so that a file it cannot use is said before the
// front-end takes the screen.
Console::Console() { environmentKeyWaitLog(); }

std::string Console::timeOfDay() {
  if (auto fixed = environmentClock().next()) return *fixed;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

void Console::queueKey(std::string key) {
  if (keys_.size() < kTypeAheadLimit) keys_.push_back(std::move(key));
}

void Console::answerDescription() {
  if (!descriptionAsked_) return;
  descriptionAsked_ = false;
  if (wantsWords_ && describe_) tell(describe_(), Telling::kDescription);
}

std::string Console::nextKey(int waitMs) {
  const bool idle = lastPollEmpty_ && video_.changeCount() == changeAtLastPoll_;
  gatherInput();
  presentIfChanged();
  answerDescription();
  if (keys_.empty() && idle) {
    waitForInput(waitMs);
    presentIfChanged();
    answerDescription();
  }
  changeAtLastPoll_ = video_.changeCount();
  if (keys_.empty()) {
    lastPollEmpty_ = true;
    return "";
  }
  lastPollEmpty_ = false;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  keyRead(key);
  return key;
}

std::string Console::pollKey() { return nextKey(idleWaitMs_); }

std::string Console::takeKey() {
  finishSound();
  if (KeyWaitLog& log = environmentKeyWaitLog(); log.active()) {
    // A look that shows the screen without waiting: if no key has come, the program waits.
    std::string key = nextKey(0);
    if (!key.empty()) return key;
    log.noteWait();
  }
  for (;;) {
    std::string key = nextKey(kWaitWithoutEnd);
    if (!key.empty()) return key;
  }
}

std::string Console::waitForNewKey() {
  // Keys typed while the sound before the wait plays are typed ahead of it, as they were
  // while a tone held the program.
  finishSound();
  // Every key typed before now goes, all that a look brings at once; the first look that
  // finds none ends the flush.
  while (!pollKey().empty()) {
    for (const std::string& key : keys_) keyRead(key);
    keys_.clear();
  }
  return takeKey();
}

void Console::pause(int counts) {
  finishSound();
  presentIfChanged();
  sleepFor(counts);
  noteActivity();
}

void Console::playTone(int hz, float ticks) {
  presentIfChanged();
  if (!soundTone(hz, ticks) && ticks > 0) sleepFor(ticks * 1000.0 / kTicksPerSecond);
  noteActivity();
}

void Console::beep() {
  presentIfChanged();
  if (!soundBeep()) {
    ringBell();
    sleepFor(kBeepSeconds * 1000.0);
  }
  noteActivity();
}

}  // namespace vorlane
