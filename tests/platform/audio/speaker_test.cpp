// The speaker's device, recorded through SDL's disk audio driver: it opens, closes when
// idle and opens again for the whole next tone; without threads the game plays in silence.
// (The voice's samples are tested on their own, without a device.)
#include "platform/audio/speaker.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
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
  // playTone returns while the end of the tone is still queued; a program that ends at once
  // must not cut it off. The tone is one sample short of six of the device's buffers of 512
  // (the size the speaker asks for): playTone returns with a few buffers of it left.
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

// What a device that stalls or vanishes part way through a cue leaves: the disk driver
// writes into a pipe whose reader takes the first samples and then stops reading
// (the driver's write blocks: the device stalls) or goes (the write fails: the device is gone).
class StoppingDevice {
 public:
  enum class Stop { Stalls, Vanishes };

  StoppingDevice(Stop stop, std::size_t bytesBeforeStop)
      : path_(::testing::TempDir() + "vorlane_stopping_" + std::to_string(getpid()) + ".fifo") {
    std::signal(SIGPIPE, SIG_IGN);  // a write to the reader that went fails instead
    std::remove(path_.c_str());
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    reader_ = std::thread([this, stop, bytesBeforeStop] {
      const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      fcntl(fd, F_SETPIPE_SZ, 4096);  // a small pipe, so the stall comes at once
      const auto readUpTo = [&](std::size_t limit) {
        char buffer[4096];
        while (bytes_.size() < limit) {
          const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - bytes_.size()));
          if (n <= 0) return;
          bytes_.append(buffer, static_cast<std::size_t>(n));
        }
      };
      readUpTo(bytesBeforeStop);
      if (stop == Stop::Stalls) {
        std::unique_lock lock(mutex_);
        resumed_.wait(lock, [&] { return resume_; });
        readUpTo(std::string::npos);
      }
      close(fd);
    });
  }
  ~StoppingDevice() {
    resume();
    if (reader_.joinable()) reader_.join();
    std::remove(path_.c_str());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::signal(SIGPIPE, SIG_DFL);
  }
  StoppingDevice(const StoppingDevice&) = delete;
  StoppingDevice& operator=(const StoppingDevice&) = delete;

  // A stalled device takes samples again.
  void resume() {
    {
      std::lock_guard lock(mutex_);
      resume_ = true;
    }
    resumed_.notify_all();
  }
  // What the device took; once the speaker has gone.
  std::vector<float> samples() {
    if (reader_.joinable()) reader_.join();
    std::vector<float> samples(bytes_.size() / sizeof(float));
    std::copy_n(bytes_.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
    return samples;
  }

 private:
  std::string path_;
  std::thread reader_;
  std::string bytes_;
  std::mutex mutex_;
  std::condition_variable resumed_;
  bool resume_ = false;
};

TEST(Speaker, ADeviceThatStallsOrVanishesInACueLetsTheGamePlayOnWithItsTonesInOrder) {
  // The cue: a low tone the device takes, three middle ones during which it stops, then
  // high ones. The game must come through the whole cue (a tone waits for a stalled device
  // a moment, not for ever, and the ones after it keep their length in silence); what is
  // heard keeps the cue's order, and a stalled device that takes samples again sounds the
  // tones after it, not those it missed.
  struct Case {
    StoppingDevice::Stop stop;
    const char* name;
  };
  constexpr int kLow = 500;
  constexpr int kMiddle = 1000;
  constexpr int kHigh = 1500;
  for (const Case& c :
       {Case{StoppingDevice::Stop::Stalls, "stalls"}, Case{StoppingDevice::Stop::Vanishes, "vanishes"}}) {
    // The device stops some 20 ms into the first middle tone (the pipe holds 6 KB more).
    StoppingDevice device(c.stop, 40000);
    int rate = 0;
    {
      Speaker speaker(Speaker::Opening::AtOnce, std::chrono::seconds(30));
      ASSERT_TRUE(speaker.available()) << speaker.unavailableReason();
      rate = speaker.sampleRate();
      speaker.playTone(kLow, 4);
      for (int i = 0; i < 3; ++i) speaker.playTone(kMiddle, 2);
      device.resume();
      // The first high tones may still find the device as it stopped: they keep their
      // length in silence until it takes samples again.
      for (int i = 0; i < 10; ++i) speaker.playTone(kHigh, 1);
      speaker.finish();
    }
    const std::vector<Segment> heard = toneSegments(device.samples(), rate);
    ASSERT_FALSE(heard.empty()) << c.name;
    EXPECT_NEAR(heard.front().hz, kLow, 20) << c.name;
    for (std::size_t i = 1; i < heard.size(); ++i) {
      EXPECT_GE(heard[i].hz, heard[i - 1].hz - 20) << c.name << ": tone " << i << " is heard out of the cue's order";
    }
    if (c.stop == StoppingDevice::Stop::Stalls) {
      EXPECT_NEAR(heard.back().hz, kHigh, 20) << c.name << ": the tones after the stall are not heard";
      // A stall is not made up for: the middle tones it swallowed are not played late.
      double middleMs = 0;
      for (const Segment& segment : heard) middleMs += std::abs(segment.hz - kMiddle) < 20 ? segment.ms : 0;
      EXPECT_LT(middleMs, 2 * 1000.0 / kTicksPerSecond) << c.name;
    }
  }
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
