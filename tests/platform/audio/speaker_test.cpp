// The speaker recorded through SDL's disk audio driver: the cues are measured from the
// samples themselves.
#include "platform/audio/speaker.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "platform/virtual_console.hpp"
#include "presentation/sound_cues.hpp"

namespace vorlane {

// What the tests see of a speaker beyond its interface: the voice's filters and the device.
class SpeakerProbe {
 public:
  static std::array<double, 4> filterStates(Speaker& speaker) {
    std::lock_guard lock(speaker.mutex_);
    return {speaker.highPassIn_, speaker.highPassOut_, speaker.lowPass_, speaker.lowPass2_};
  }
  static void closeWhenIdleFor(Speaker& speaker, std::chrono::milliseconds idle) {
    std::lock_guard lock(speaker.mutex_);
    speaker.closeAfter_ = idle;
  }
  static bool waitUntilClosed(Speaker& speaker, std::chrono::seconds atMost) {
    std::unique_lock lock(speaker.mutex_);
    return speaker.changed_.wait_for(lock, atMost, [&] { return !speaker.deviceOpen_; });
  }
};

namespace {

// A console whose tones go to a real speaker; everything else is the virtual console.
class SpeakerConsole : public VirtualConsole {
 public:
  explicit SpeakerConsole(Speaker& speaker) : speaker_(speaker) {}

 protected:
  bool soundTone(int hz, float ticks) override {
    VirtualConsole::soundTone(hz, ticks);
    speaker_.playTone(hz, ticks);
    return true;
  }

 private:
  Speaker& speaker_;
};

struct Recording {
  std::vector<float> samples;
  int rate = 0;
};

// Runs `play` on a speaker that records to a file, and returns what it recorded.
template <typename Play>
Recording record(Play play) {
  const std::string path = ::testing::TempDir() + "vorlane_speaker_" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  Recording recording;
  {
    Speaker speaker;
    EXPECT_TRUE(speaker.available()) << speaker.unavailableReason();
    if (!speaker.available()) return recording;
    recording.rate = speaker.sampleRate();
    play(speaker);
    // A little silence after the last tone, so its fade-out is on the recording.
    speaker.playTone(kSilenceHz, 1);
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream file(path, std::ios::binary);
  file.seekg(0, std::ios::end);
  const auto bytes = static_cast<std::size_t>(file.tellg());
  file.seekg(0);
  recording.samples.resize(bytes / sizeof(float));
  file.read(reinterpret_cast<char*>(recording.samples.data()),
            static_cast<std::streamsize>(recording.samples.size() * sizeof(float)));
  std::remove(path.c_str());
  return recording;
}

struct Segment {
  double hz = 0;
  double ms = 0;
};

// Splits a recording into tones by the spacing of its rising zero crossings: crossings a
// similar period apart belong to one tone.
std::vector<Segment> tones(const Recording& recording) {
  std::vector<double> crossings;  // in samples, interpolated
  const std::vector<float>& s = recording.samples;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) crossings.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
  }
  std::vector<Segment> segments;
  std::size_t first = 0;
  auto close = [&](std::size_t last) {
    if (last <= first + 2) return;  // a stray crossing, not a tone
    const double periods = static_cast<double>(last - first);
    const double span = crossings[last] - crossings[first];
    const double hz = recording.rate * periods / span;
    // The tone lasts from half a period before its first crossing to half after its last.
    segments.push_back(Segment{hz, (span + span / periods) * 1000.0 / recording.rate});
  };
  // A period far from the mean period of the tone so far starts the next tone.
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    const double period = crossings[i] - crossings[i - 1];
    const double mean = i - 1 > first ? (crossings[i - 1] - crossings[first]) / static_cast<double>(i - 1 - first)
                                      : period;
    if (std::abs(period - mean) > 0.1 * mean) {
      close(i - 1);
      first = i - 1;
    }
  }
  if (!crossings.empty()) close(crossings.size() - 1);
  return segments;
}

TEST(Speaker, RemovalCueIsFourFallingTonesOfOneTickEach) {
  const Recording recording = record([](Speaker& speaker) {
    SpeakerConsole console(speaker);
    Game game(console);
    game.state.soundAnswer = "Y";
    playRemovalCue(game);
    ASSERT_EQ(console.sounds().size(), 4u);
  });
  ASSERT_GT(recording.rate, 0);
  const std::vector<Segment> found = tones(recording);
  std::string list;
  for (const Segment& segment : found) list += " " + std::to_string(segment.hz) + "Hz/" + std::to_string(segment.ms) + "ms";
  ASSERT_EQ(found.size(), 4u) << "tones found in the recording:" << list;
  const double expectedHz[] = {500, 400, 300, 200};
  const double tickMs = 1000.0 / kTicksPerSecond;
  for (int t = 0; t < 4; ++t) {
    EXPECT_NEAR(found[t].hz, expectedHz[t], expectedHz[t] * 0.02) << "tone " << t;
    // Within a period of the tone and the fade at its edges.
    EXPECT_NEAR(found[t].ms, tickMs, 1000.0 / expectedHz[t] + 3) << "tone " << t;
  }
}

TEST(Speaker, TonesAreSmoothModerateAndRestsAreSilent) {
  const Recording recording = record([](Speaker& speaker) {
    speaker.playTone(1000, 2);
    speaker.playTone(kSilenceHz, 2);
    speaker.playTone(40, 2);
  });
  ASSERT_GT(recording.rate, 0);
  const std::vector<float>& s = recording.samples;
  float peak = 0;
  float steepest = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(s[i]));
    steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
  }
  EXPECT_GT(peak, 0.1f) << "the tones are heard";
  EXPECT_LT(peak, 0.5f) << "at a moderate level";
  // A raw square wave would jump by twice its level in one sample.
  EXPECT_LT(steepest, 0.2f) << "edges are smoothed";

  // The rest: find the quiet stretch between the two tones.
  const std::vector<Segment> found = tones(recording);
  ASSERT_GE(found.size(), 1u);
  EXPECT_NEAR(found.front().hz, 1000, 20);
  std::size_t longestQuiet = 0;
  std::size_t run = 0;
  bool heard = false;
  for (float v : s) {
    heard = heard || std::abs(v) > 0.05f;
    if (heard && std::abs(v) < 0.01f) {
      longestQuiet = std::max(longestQuiet, ++run);
    } else {
      run = 0;
    }
  }
  const double restMs = 2 * 1000.0 / kTicksPerSecond;
  EXPECT_GT(longestQuiet * 1000.0 / recording.rate, restMs * 0.8) << "the rest is silence";
}

}  // namespace
}  // namespace vorlane

namespace vorlane {
namespace {

TEST(Speaker, SilenceAfterAToneLeavesEveryFilterStateExactlyZero) {
  // Left to decay, the filters would sink into subnormal numbers and stay there, each
  // sample of silence costing many times a sample of sound.
  record([](Speaker& speaker) {
    speaker.playTone(1000, 2);
    speaker.playTone(kSilenceHz, 2);  // about ten buffers of silence
    for (const double state : SpeakerProbe::filterStates(speaker)) EXPECT_EQ(state, 0.0);
  });
}

TEST(Speaker, ASilentSpeakerClosesItsDeviceAndOpensItAgainForTheWholeNextTone) {
  const Recording recording = record([](Speaker& speaker) {
    SpeakerProbe::closeWhenIdleFor(speaker, std::chrono::milliseconds(50));
    speaker.playTone(500, 2);
    ASSERT_TRUE(SpeakerProbe::waitUntilClosed(speaker, std::chrono::seconds(20)))
        << "the device stays open while nothing sounds";
    speaker.playTone(1000, 2);
  });
  // The disk driver starts its file again when the device opens again: the file holds what
  // sounded after the reopening, which must be the second tone from its first period.
  const std::vector<Segment> found = tones(recording);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].hz, 1000, 20);
  const double toneMs = 2 * 1000.0 / kTicksPerSecond;
  EXPECT_NEAR(found[0].ms, toneMs, 1000.0 / 1000 + 3) << "within a period and the fades";
}

// Runs `play` in a child process that cannot start a thread, and returns its exit status:
// 0 when every expectation held, 2 when it threw, 77 when the limit cannot be set up here.
template <typename Play>
int withoutThreads(Play play) {
  const pid_t child = fork();
  if (child == 0) {
    // The process limit does not hold for root: play as nobody.
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(77);
    }
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(77);
    try {
      _exit(play() ? 0 : 1);
    } catch (...) {
      _exit(2);  // what ended the game before: an exception from the failed thread
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Speaker, WithoutThreadsTheGamePlaysInSilence) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const Speaker::Opening opening : {Speaker::Opening::OnFirstUse, Speaker::Opening::AtOnce}) {
    const int status = withoutThreads([opening] {
      Speaker speaker(opening);
      const auto start = std::chrono::steady_clock::now();
      speaker.playTone(kSilenceHz, 1);
      speaker.playTone(1000, 1);
      // The tones keep their length in silence; nothing is thrown.
      const bool lasted = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(100);
      return !speaker.available() && speaker.sampleRate() == 0 && !speaker.unavailableReason().empty() && lasted;
    });
    if (status == 77) GTEST_SKIP() << "cannot limit the processes of a child here";
    EXPECT_EQ(status, 0) << (opening == Speaker::Opening::AtOnce ? "opened at once" : "opened on first use");
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace vorlane
