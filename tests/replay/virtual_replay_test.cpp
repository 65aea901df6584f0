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
  const std::string difference = firstDifference(*recording, seen, 0, true);
  EXPECT_TRUE(difference.empty()) << GetParam() << ".txt: virtual console: " << difference;
}

// The same game told in words, the board asked for at every wait: nothing the player sees or
// hears changes, and the words come.
TEST_P(VirtualReplay, TheGameToldInWordsShowsAndSoundsTheSame) {
  std::string problem;
  const auto recording = readFile(std::string(VORLANE_REPLAYS_DIR) + "/" + GetParam() + ".txt", problem);
  ASSERT_TRUE(recording) << problem;
  std::vector<Told> told;
  const Recording seen =
      playOnVirtualConsole(recording->options, recording->clock(), recording->keys(), {}, true, &told);
  const std::string difference = firstDifference(*recording, seen, 0, true);
  EXPECT_TRUE(difference.empty()) << GetParam() << ".txt: virtual console with words: " << difference;
  const auto descriptions =
      std::count_if(told.begin(), told.end(), [](const Told& t) { return t.how == Telling::kDescription; });
  EXPECT_EQ(static_cast<std::size_t>(descriptions), recording->waits.size()) << "one answer at each wait";
}

// The comparison the runners rely on: a recording read back is itself, and one changed cell
// or tone is found and named by its wait.
TEST(ReplayFormat, ReadsBackAndNamesTheFirstDifference) {
  std::string problem;
  const auto recording = readFile(std::string(VORLANE_REPLAYS_DIR) + "/illegal_moves.txt", problem);
  ASSERT_TRUE(recording) << problem;
  const auto again = parse(toText(*recording), problem);
  ASSERT_TRUE(again) << problem;
  EXPECT_EQ(toText(*again), toText(*recording));
  EXPECT_EQ(firstDifference(*recording, *again), "");

  Recording changed = *recording;
  std::string& screen = changed.waits[5].screen;
  const std::size_t row3 = screen.find("\n 3 |");
  screen.replace(screen.find("│", row3 + 10), std::string("│").size(), "X");
  EXPECT_EQ(firstDifference(*recording, changed).substr(0, 48), "wait 6 (after key Right): the screen: row 3 colu");

  changed = *recording;
  changed.waits[8].tones.push_back(Tone{440, 2});
  EXPECT_EQ(firstDifference(*recording, changed),
            "wait 9 (after key Up): tone 1 of 0: expected ' (none)', seen ' 440/2' (1 tones)");
  changed = *recording;
  changed.waits.pop_back();
  changed.ending.clear();
  EXPECT_EQ(firstDifference(*recording, changed).substr(0, 30), "wait 18 (after key Q): never c");
}

INSTANTIATE_TEST_SUITE_P(Recordings, VirtualReplay, ::testing::ValuesIn(recordings()), [](const auto& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
});

}  // namespace
}  // namespace vorlane::replay
