// A virtual console that keeps a copy of the screen at the moments a person could look at
// it: whenever the program takes a key, and whenever it pauses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/video_memory.hpp"
#include "platform/virtual_console.hpp"

namespace vorlane::testing {

class RecordingConsole : public VirtualConsole {
 public:
  struct KeyTaken {
    std::string key;
    VideoMemory screen;
  };
  struct PauseSeen {
    int counts;
    long pollsBefore;
    VideoMemory screen;
  };

  std::vector<KeyTaken> keysTaken;
  std::vector<PauseSeen> pausesSeen;
  // Called after a key has been recorded, before the program gets it.
  std::function<void(RecordingConsole&, const std::string&)> onKeyTaken;
  // Called after a pause has been recorded.
  std::function<void(RecordingConsole&)> onPause;

 protected:
  void keyRead(const std::string& key) override {
    keysTaken.push_back(KeyTaken{key, video()});
    if (onKeyTaken) onKeyTaken(*this, key);
  }

  void sleepFor(double ms) override {
    VirtualConsole::sleepFor(ms);
    pausesSeen.push_back(PauseSeen{static_cast<int>(ms), pollCount(), video()});
    if (onPause) onPause(*this);
  }
};

}  // namespace vorlane::testing
