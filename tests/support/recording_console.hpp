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

  std::string pollKey() override {
    std::string key = VirtualConsole::pollKey();
    if (!key.empty()) {
      keysTaken.push_back(KeyTaken{key, video()});
      if (onKeyTaken) onKeyTaken(*this, key);
    }
    return key;
  }

  void pause(int counts) override {
    VirtualConsole::pause(counts);
    pausesSeen.push_back(PauseSeen{counts, pollCount(), video()});
    if (onPause) onPause(*this);
  }
};

// The 80 characters of text row `row` of a copy of the screen.
inline std::string rowText(const VideoMemory& screen, int row) {
  std::string text;
  for (int column = 1; column <= VideoMemory::kColumns; ++column) {
    text += static_cast<char>(screen.cell(row, column).ch);
  }
  return text;
}

// The text screen of a copy, one numbered line per row, for failure messages.
inline std::string dumpText(const VideoMemory& screen) {
  std::string text;
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    text += (row < 10 ? " " : "") + std::to_string(row) + " |" + rowText(screen, row) + "|\n";
  }
  return text;
}

// The 40x25 characters written in graphics mode, '.' where none is, for failure messages.
inline std::string dumpGraphicsText(const VideoMemory& screen) {
  std::string text;
  for (int row = 1; row <= VideoMemory::kGraphicsRows; ++row) {
    text += (row < 10 ? " " : "") + std::to_string(row) + " |";
    for (int column = 1; column <= VideoMemory::kGraphicsColumns; ++column) {
      const auto ch = screen.graphicsChar(row, column);
      text += ch == 0 ? '.' : static_cast<char>(ch);
    }
    text += "|\n";
  }
  return text;
}

}  // namespace vorlane::testing
