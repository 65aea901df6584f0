/*
 * Checks which tones the sound cues send to the console and that the player's sound answer governs
 * them. Tests of the cues build a game on a recording console, set soundAnswer, call the cue and
 * compare the recorded events in order. The answer has to be set before the cue is called, since
 * the cue decides from it whether to play. Silence and an unchanged screen are checked as results
 * of their own.
 */
#include "presentation/sound_cues.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::GameFixture;

// Builds the expected events from pairs of frequency in hertz and length in ticks, so {500, 1}
// becomes a Tone event of 500 Hz lasting one tick.
std::vector<SoundEvent> tones(std::initializer_list<std::pair<int, float>> list) {
  std::vector<SoundEvent> out;
  for (const auto& [hz, ticks] : list) out.push_back(SoundEvent{SoundEvent::Kind::Tone, hz, ticks});
  return out;
}

TEST(SoundIsOn, OnlyForCapitalOrSmallY) {
  struct Case {
    const char* answer;
    bool on;
  };
  // The match is on the whole answer: "YY" and " Y" contain a Y and still leave sound off, as does
  // an empty answer.
  const Case cases[] = {{"Y", true}, {"y", true},   {"N", false}, {"n", false},
                        {"", false}, {"YY", false}, {" Y", false}};
  for (const Case& c : cases) {
    GameState s;
    s.soundAnswer = c.answer;
    EXPECT_EQ(soundIsOn(s), c.on) << '"' << c.answer << '"';
  }
}

TEST(SoundCues, ShuffleIsThreeRestsEachFollowedByTwentyLowTones) {
  GameFixture f;
  f.game.state.soundAnswer = "y";
  playShuffleCue(f.game);
  std::vector<SoundEvent> expected;
  for (int burst = 0; burst < 3; ++burst) {
    // The rest is itself a Tone event, at kSilenceHz, so it counts among the recorded sounds.
    expected.push_back(SoundEvent{SoundEvent::Kind::Tone, kSilenceHz, 8});
    for (int pair = 0; pair < 10; ++pair) {
      expected.push_back(SoundEvent{SoundEvent::Kind::Tone, 48, 1});
      expected.push_back(SoundEvent{SoundEvent::Kind::Tone, 40, 1});
    }
  }
  EXPECT_EQ(f.console.sounds(), expected);
  EXPECT_EQ(f.console.sounds().size(), 63u);
  float ticks = 0;
  for (const SoundEvent& e : f.console.sounds()) ticks += e.ticks;
  // Each burst is one rest of 8 ticks and 20 tones of 1 tick: 3 × 21 = 63 events and 3 × 28 = 84
  // ticks. Exact comparison of floats holds because these small whole numbers have no rounding.
  EXPECT_EQ(ticks, 84.0f);
}

TEST(SoundCues, CardRemovalAndMoveSequences) {
  struct Case {
    const char* name;
    std::function<void(Game&)> cue;
    std::vector<SoundEvent> expected;
  };
  const Case cases[] = {
      {"card", playCardCue, tones({{44, 1}, {48, 1}})},
      {"removal", playRemovalCue, tones({{500, 1}, {400, 1}, {300, 1}, {200, 1}})},
      {"move", playMoveCue, tones({{400, 1}, {500, 1}, {600, 1}, {700, 1}})},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps the tones of the previous cue out of the recording.
    GameFixture f;
    f.game.state.soundAnswer = "Y";
    c.cue(f.game);
    EXPECT_EQ(f.console.sounds(), c.expected) << c.name;
  }
}

TEST(SoundCues, EveryCueIsSilentWhenSoundIsOff) {
  for (const char* answer : {"N", "n", ""}) {
    GameFixture f;
    f.game.state.soundAnswer = answer;
    playShuffleCue(f.game);
    playCardCue(f.game);
    playRemovalCue(f.game);
    playMoveCue(f.game);
    EXPECT_TRUE(f.console.sounds().empty()) << answer;
    // With sound off a cue takes no time either: the tones are not replaced by pauses of the same
    // length.
    EXPECT_EQ(f.console.elapsedMs(), 0.0);
  }
}

TEST(SoundCues, NoCueChangesTheScreen) {
  GameFixture f;
  f.game.state.soundAnswer = "Y";
  const auto before = f.console.video().changeCount();
  playShuffleCue(f.game);
  playCardCue(f.game);
  playRemovalCue(f.game);
  playMoveCue(f.game);
  EXPECT_EQ(f.console.video().changeCount(), before);
}

}  // namespace
}  // namespace vorlane
