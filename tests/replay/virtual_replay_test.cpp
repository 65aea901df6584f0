// Every recorded game (tests/replays/*.txt) replayed on the virtual console: its keys typed
// at its waits with its clock, every wait's screen and tones must be the recording's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/replay.hpp"

namespace vorlane::replay {
namespace {

std::vector<std::string> recordings() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VORLANE_REPLAYS_DIR)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class VirtualReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(VirtualReplay, EveryWaitShowsAndSoundsWhatWasRecorded) {
  std::string problem;
  const auto recording = readFile(std::string(VORLANE_REPLAYS_DIR) + "/" + GetParam() + ".txt", problem);
  ASSERT_TRUE(recording) << problem;
  ASSERT_FALSE(recording->ending.empty()) << "a recording ends with the program";
  std::vector<std::string> keys = recording->keys();
  const Recording seen = playOnVirtualConsole(recording->options, recording->clock(), keys);
  EXPECT_EQ(firstDifference(*recording, seen, 0), "") << GetParam() << ".txt";
}

INSTANTIATE_TEST_SUITE_P(Recordings, VirtualReplay, ::testing::ValuesIn(recordings()),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace vorlane::replay
