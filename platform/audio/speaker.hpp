// The PC speaker on the host's audio: a square-wave voice shared by the terminal and the
// window. Tones play one after another without gaps; each playTone returns when its tone
// has sounded, timed by the audio device's own clock. Without an audio device tones keep
// their length in silence.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <string>

namespace vorlane {

class Speaker {
 public:
  // Opening an audio device can take a tenth of a second. The terminal opens it in the
  // background while the title starts; the window, which initialises SDL's video on its
  // own thread, opens it at once (SDL's start-up is not safe from two threads).
  enum class Opening { AtOnce, InBackground };

  // Opens the default audio device through SDL's audio subsystem alone (no window).
  explicit Speaker(Opening opening = Opening::AtOnce);
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Whether an audio device could be opened (waits for a background opening to finish).
  bool available() const;
  // Why there is no audio device, when there is none.
  const std::string& unavailableReason() const;
  // The device's sample rate, 0 without a device.
  int sampleRate() const;

  // Plays hz for ticks/18.2 s and returns when it has sounded; 32767 Hz is a rest.
  void playTone(int hz, float ticks);

 private:
  struct Tone {
    double hz;        // 0: a rest
    std::int64_t end; // sample position at which it has sounded
  };
  void open();
  void opened() const;
  static void fill(void* self, std::uint8_t* stream, int length);
  void render(float* out, int count);

  std::future<void> opening_;
  bool available_ = false;
  std::string reason_;
  std::uint32_t device_ = 0;
  int rate_ = 0;
  int bufferSamples_ = 0;

  std::mutex mutex_;
  std::condition_variable played_;
  std::deque<Tone> tones_;
  std::int64_t queuedEnd_ = 0;  // where the last queued tone ends
  std::int64_t position_ = 0;   // samples handed to the device so far

  // Voice state, touched by the audio thread only.
  double phase_ = 0;
  double voiceHz_ = 0;
  double gain_ = 0;
  double highPassIn_ = 0;
  double highPassOut_ = 0;
  double lowPass_ = 0;
  double lowPass2_ = 0;
};

}  // namespace vorlane
