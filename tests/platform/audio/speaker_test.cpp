// The speaker's device, recorded through SDL's disk audio driver: it opens, closes when
// idle and opens again for the whole next tone; without threads the game plays in silence.
// (The voice's samples are tested on their own, without a device.)
#include "platform/audio/speaker.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "tests/platform/audio/tone_segments.hpp"

namespace vorlane {
namespace {

struct Recording {
  std::vector<float> samples;
  int rate = 0;
};

// Runs `play` on a speaker that records to a file, and returns what it recorded.
template <typename Play>
Recording record(std::chrono::milliseconds closeWhenIdleFor, Play play, bool silenceAfter = true) {
  const std::string path = ::testing::TempDir() + "vorlane_speaker_" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  Recording recording;
  {
    Speaker speaker(Speaker::Opening::AtOnce, closeWhenIdleFor);
    EXPECT_TRUE(speaker.available()) << speaker.unavailableReason();
    if (!speaker.available()) return recording;
    recording.rate = speaker.sampleRate();
    play(speaker);
    // A little silence after the last tone, so its fade-out is on the recording.
    if (silenceAfter) speaker.playTone(kSilenceHz, 1);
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

TEST(Speaker, ASilentSpeakerClosesItsDeviceAndOpensItAgainForTheWholeNextTone) {
  const Recording recording = record(std::chrono::milliseconds(50), [](Speaker& speaker) {
    speaker.playTone(500, 2);
    ASSERT_TRUE(speaker.waitUntilClosed(std::chrono::seconds(20))) << "the device stays open while nothing sounds";
    speaker.playTone(1000, 2);
  });
  // The disk driver starts its file again when the device opens again: the file holds what
  // sounded after the reopening, which must be the second tone from its first period.
  const std::vector<Segment> found = toneSegments(recording.samples, recording.rate);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].hz, 1000, 20);
  const double toneMs = 2 * 1000.0 / kTicksPerSecond;
  EXPECT_NEAR(found[0].ms, toneMs, 1000.0 / 1000 + 3) << "within a period and the fades";
}

TEST(Speaker, ASpeakerGoneRightAfterATonePlaysItToItsEnd) {
  // playTone returns while the device still holds the tone's last samples; a program that
  // ends at once must not cut them off. The tone is one sample short of six of the device's
  // buffers of 512 (the size the speaker asks for): playTone returns once five are rendered,
  // with nearly a whole buffer of the tone left.
  constexpr int kSamples = 6 * 512 - 1;
  const Recording recording = record(
      std::chrono::seconds(10),
      [](Speaker& speaker) {
        speaker.playTone(800, static_cast<float>(kSamples * kTicksPerSecond / speaker.sampleRate()));
      },
      false);
  const std::vector<Segment> found = toneSegments(recording.samples, recording.rate);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].hz, 800, 20);
  const double toneMs = kSamples * 1000.0 / recording.rate;
  EXPECT_NEAR(found[0].ms, toneMs, 1000.0 / 800 + 3) << "within a period and the fades";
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
