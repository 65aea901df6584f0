// The analysis of the tones heard, on samples the speaker's own voice renders: a cue heard as
// recorded passes, and a tone of it cut short is named, also where a low pitch follows it.
#include "tests/replay/tone_analysis.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/speaker_voice.hpp"
#include "platform/console.hpp"

namespace vorlane::replay {
namespace {

// Renders the tones (hz, ticks) with the given silence before each (in samples, the tone
// queued that late) into a file of raw samples, as the disk audio driver writes them.
struct Queued {
  int hz;
  double ticks;
  int lateSamples;
};

std::string renderToFile(const std::vector<Queued>& tones) {
  voice::Voice voice;
  std::vector<float> samples;
  const auto renderUpTo = [&](std::int64_t end) {
    while (voice.position() < end) {
      float block[64];
      voice.render(block, 64);
      samples.insert(samples.end(), block, block + 64);
    }
  };
  for (const Queued& tone : tones) {
    renderUpTo(voice.queuedEnd() + tone.lateSamples);
    voice.queue(tone.hz, std::llround(tone.ticks / kTicksPerSecond * voice.rate()));
  }
  renderUpTo(voice.queuedEnd() + voice.rate() / 10);  // the last fade and a silence after it
  const std::string path = ::testing::TempDir() + "vorlane_tones_" + std::to_string(getpid()) + ".raw";
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(samples.data()),
             static_cast<std::streamsize>(samples.size() * sizeof(float)));
  return path;
}

Recording recordingOf(const std::vector<Queued>& tones) {
  Recording recording;
  recording.waits.push_back(Wait{});
  for (const Queued& tone : tones) recording.finalTones.push_back(Tone{tone.hz, tone.ticks});
  return recording;
}

TEST(ToneAnalysis, ACueHeardAsRecordedPassesAndAToneCutShortIsNamed) {
  // The cue of a removed card: four falling pitches, then a low pair below the speaker's
  // bass, heard as spikes a long half period apart.
  const std::vector<Queued> cue = {{500, 1, 0}, {400, 1, 0}, {300, 1, 0}, {200, 1, 0}, {44, 1, 0}, {48, 1, 0}};
  const std::string whole = renderToFile(cue);
  EXPECT_EQ(compareHeardTones(recordingOf(cue), whole), "");
  std::remove(whole.c_str());
  std::vector<Queued> played = cue;
  played[3].ticks = 0.8;  // 11 ms short
  const std::string path = renderToFile(played);
  const std::string difference = compareHeardTones(recordingOf(cue), path);
  EXPECT_NE(difference.find("200.0 Hz"), std::string::npos) << difference;
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vorlane::replay
