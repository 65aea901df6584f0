// The PC speaker on the host's audio: a square-wave voice shared by the terminal and the
// window. Tones play one after another without gaps; each playTone returns when its tone
// has sounded, timed by the audio device's own clock. Without an audio device tones keep
// their length in silence. The device is open only while tones sound (and for a moment
// after), so a game waiting for a key costs the audio nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vorlane {

class Speaker {
 public:
  // Opening audio can take a tenth of a second and maps the audio libraries. The terminal
  // opens it on first use, in the background of the first tone (the game's first sound is a
  // rest); the window, which initialises SDL's video on its own thread, opens it at once
  // (SDL's start-up is not safe from two threads).
  enum class Opening { AtOnce, OnFirstUse };

  explicit Speaker(Opening opening = Opening::AtOnce);
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Whether an audio device could be opened (opens it if not yet done, and waits for that).
  bool available();
  // Why there is no audio device, when there is none.
  const std::string& unavailableReason();
  // The device's sample rate, 0 without a device.
  int sampleRate();

  // Whether it is known that there is no audio device (no waiting, no opening).
  bool silent();

  // Plays hz for ticks/18.2 s and returns when it has sounded; 32767 Hz is a rest.
  void playTone(int hz, float ticks);

 private:
  friend class SpeakerProbe;  // the tests' view of the voice and the device

  struct Tone {
    double hz;        // 0: a rest
    std::int64_t end; // sample position at which it has sounded
  };
  enum class State { NotOpened, Opening, Ready, Unavailable };

  // Starts opening on the speaker's thread, or opens here and now; once.
  void startOpening(bool inBackground);
  // What the speaker's thread does: opens (when asked), then closes the device whenever it
  // has been idle for a while, until the speaker goes away.
  void run(bool openFirst);
  // Initialises SDL's audio and opens the device, which sets the rate; false (with the
  // reason) when there is none.
  bool open();
  void waitUntilOpened();
  // With deviceLock_ held: opens the device (again, after it was closed while idle).
  bool openDevice();
  void closeDevice();
  void shutDown();
  static void fill(void* self, std::uint8_t* stream, int length);
  void render(float* out, int count);

  Opening opening_;
  std::thread thread_;
  std::string reason_;
  std::uint32_t device_ = 0;
  int rate_ = 0;
  int bufferSamples_ = 0;
  bool sdlUsed_ = false;  // SDL is touched only once the speaker opens
  bool audioInitialised_ = false;
  std::chrono::steady_clock::duration closeAfter_ = std::chrono::seconds(2);

  // Serialises opening and closing the device; taken before mutex_.
  std::mutex deviceLock_;
  std::mutex mutex_;
  std::condition_variable changed_;  // state, tones queued, device, stopping
  std::condition_variable played_;
  State state_ = State::NotOpened;
  bool deviceOpen_ = false;
  bool stopping_ = false;
  std::uint64_t tonesQueued_ = 0;
  std::deque<Tone> tones_;
  std::int64_t queuedEnd_ = 0;  // where the last queued tone ends
  std::int64_t position_ = 0;   // samples handed to the device so far

  // Voice state, touched by the audio thread only (and reset while no device is open).
  double phase_ = 0;
  double voiceHz_ = 0;
  double gain_ = 0;
  double highPassIn_ = 0;
  double highPassOut_ = 0;
  double lowPass_ = 0;
  double lowPass2_ = 0;
};

}  // namespace vorlane
