// The speaker's voice on its own: tones queued, samples rendered and measured, no device.
#include "platform/audio/speaker_voice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "platform/console.hpp"
#include "platform/virtual_console.hpp"
#include "presentation/sound_cues.hpp"
#include "tests/platform/audio/tone_segments.hpp"

namespace vorlane::voice {
namespace {

// Queues each tone as the speaker does (its length in samples at the voice's rate, the PC's
// silence a rest), renders them all in device-sized buffers and a little silence after.
std::vector<float> renderTones(Voice& voice, const std::vector<SoundEvent>& sounds, double restAfterTicks = 1) {
  const auto samplesFor = [&](double ticks) { return std::llround(ticks / kTicksPerSecond * voice.rate()); };
  for (const SoundEvent& sound : sounds) {
    voice.queue(sound.hz == kSilenceHz ? 0.0 : sound.hz, samplesFor(sound.ticks));
  }
  voice.queue(0, samplesFor(restAfterTicks));
  std::vector<float> samples;
  constexpr int kBuffer = 512;
  while (voice.sounding()) {
    samples.resize(samples.size() + kBuffer);
    voice.render(samples.data() + samples.size() - kBuffer, kBuffer);
  }
  return samples;
}

SoundEvent tone(int hz, float ticks) { return SoundEvent{SoundEvent::Kind::Tone, hz, ticks}; }

TEST(SpeakerVoice, RemovalCueIsFourFallingTonesOfOneTickEach) {
  VirtualConsole console;
  Game game(console);
  game.state.soundAnswer = "Y";
  playRemovalCue(game);
  ASSERT_EQ(console.sounds().size(), 4u);
  Voice voice;
  const std::vector<Segment> found = toneSegments(renderTones(voice, console.sounds()), voice.rate());
  std::string list;
  for (const Segment& segment : found)
    list += " " + std::to_string(segment.hz) + "Hz/" + std::to_string(segment.ms) + "ms";
  ASSERT_EQ(found.size(), 4u) << "tones found in the samples:" << list;
  const double expectedHz[] = {500, 400, 300, 200};
  const double tickMs = 1000.0 / kTicksPerSecond;
  for (int t = 0; t < 4; ++t) {
    EXPECT_NEAR(found[t].hz, expectedHz[t], expectedHz[t] * 0.02) << "tone " << t;
    // Within a period of the tone and the fade at its edges.
    EXPECT_NEAR(found[t].ms, tickMs, 1000.0 / expectedHz[t] + 3) << "tone " << t;
  }
}

TEST(SpeakerVoice, TonesAreSmoothModerateAndRestsAndUnplayablePitchesAreSilent) {
  for (const int rate : {kSampleRate, 44100, 22050}) {
    Voice voice(rate);
    // 16 kHz is above what 22050 samples a second carry: it sounds as a rest there.
    const bool unplayable = rate / 2 <= 16000;
    const std::vector<float> s =
        renderTones(voice, {tone(1000, 2), tone(kSilenceHz, 2), tone(unplayable ? 16000 : 40, 2)});
    float peak = 0;
    float steepest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(s[i]));
      steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_GT(peak, 0.1f) << rate << ": the tones are heard";
    EXPECT_LT(peak, 0.5f) << rate << ": at a moderate level";
    // A raw square wave would jump by twice its level in one sample.
    EXPECT_LT(steepest, 0.2f) << rate << ": edges are smoothed";
    const std::vector<Segment> found = toneSegments(s, rate);
    ASSERT_GE(found.size(), 1u);
    EXPECT_NEAR(found.front().hz, 1000, 20) << rate;
    // The rest (with an unplayable pitch, everything after the first tone) is quiet.
    std::size_t longestQuiet = 0;
    std::size_t run = 0;
    bool heard = false;
    for (float v : s) {
      heard = heard || std::abs(v) > 0.05f;
      run = heard && std::abs(v) < 0.01f ? run + 1 : 0;
      longestQuiet = std::max(longestQuiet, run);
    }
    const double quietTicks = unplayable ? 2 + 2 + 1 : 2;
    EXPECT_GT(longestQuiet * 1000.0 / rate, quietTicks * 1000.0 / kTicksPerSecond * 0.8) << rate;
  }
}

TEST(SpeakerVoice, SilenceAfterAToneLeavesEveryFilterStateExactlyZero) {
  // Left to decay, the filters would sink into subnormal numbers and stay there, each
  // sample of silence costing many times a sample of sound.
  Voice voice;
  const std::vector<float> s = renderTones(voice, {tone(1000, 2)}, 2);  // about ten buffers of silence
  EXPECT_TRUE(voice.atRest());
  EXPECT_EQ(s.back(), 0.0f);
  for (const float v : s) EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL);
}

TEST(SpeakerVoice, TonesFollowEachOtherWithoutGapsAndALateToneStartsAtTheNextSample) {
  Voice voice(1000);
  EXPECT_EQ(voice.queue(440, 100), 100);
  EXPECT_EQ(voice.queue(0, 50), 150);
  std::vector<float> out(400);
  voice.render(out.data(), 400);
  EXPECT_FALSE(voice.sounding());
  // Queued after the voice has run dry, a tone starts with the next sample rendered.
  EXPECT_EQ(voice.queue(440, 10), 410);
  EXPECT_EQ(voice.position(), 400);
  EXPECT_TRUE(voice.sounding());
}

TEST(SpeakerVoice, ACutDropsTheTonesNotYetSoundedAndTheNextStartsAtOnce) {
  // Two tones queued, a little of the first rendered: the cut forgets the rest of both, the
  // wave fades, and a tone queued after it starts with the next sample.
  Voice voice(48000);
  voice.queue(1000, 4800);
  voice.queue(2000, 4800);
  std::vector<float> out(480);
  voice.render(out.data(), 480);
  voice.cut();
  EXPECT_FALSE(voice.sounding());
  EXPECT_EQ(voice.queuedEnd(), 480);
  std::vector<float> after(4800);
  voice.render(after.data(), static_cast<int>(after.size()));
  EXPECT_TRUE(voice.atRest()) << "the wave did not fade out after the cut";
  EXPECT_EQ(voice.queue(500, 10), 4800 + 480 + 10);
}

}  // namespace
}  // namespace vorlane::voice
