#include "platform/console.hpp"

#include <cstdio>
#include <ctime>

namespace vorlane {

std::string Console::timeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string Console::pollKey() {
  const bool idle = lastPollEmpty_ && video_.changeCount() == changeAtLastPoll_;
  gatherInput();
  if (keys_.empty() && idle) waitForInput();
  changeAtLastPoll_ = video_.changeCount();
  if (keys_.empty()) {
    lastPollEmpty_ = true;
    return "";
  }
  lastPollEmpty_ = false;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string Console::takeKey() {
  std::string key;
  while (key.empty()) key = pollKey();
  return key;
}

std::string Console::waitForNewKey() {
  while (!pollKey().empty()) {
  }
  return takeKey();
}

}  // namespace vorlane
