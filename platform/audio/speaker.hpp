// The PC speaker on the host's audio device (SDL audio): the device's life, its thread and
// the hand-over of tones to the voice (platform/audio/speaker_voice.hpp), which the device's
// audio thread renders. Shared by the terminal and the window. Tones play one after another
// without gaps; each playTone returns while the last few tens of milliseconds of its tone are
// still queued (voice::kQueueAheadSeconds), timed by the audio device's own clock, so a game
// that runs a little late still queues the next tone in time; finish() waits for the rest.
// Without an audio device tones keep their length in silence. A device that stops taking
// samples holds the game no longer than a moment: the tones after it keep their length in
// silence until it takes samples again. The device is open only while tones sound (and for a
// moment after), so a game waiting for a key costs the audio nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/speaker_voice.hpp"

namespace vorlane {

class Speaker {
 public:
  // Opening audio can take a tenth of a second and maps the audio libraries. The terminal
  // opens it on first use, in the background of the first tone (the game's first sound is a
  // rest); the window, which initialises SDL's video on its own thread, opens it at once
  // (SDL's start-up is not safe from two threads).
  enum class Opening { AtOnce, OnFirstUse };

  // The device closes once no tone has sounded for `closeWhenIdleFor`.
  explicit Speaker(Opening opening = Opening::AtOnce,
                   std::chrono::milliseconds closeWhenIdleFor = std::chrono::seconds(2));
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

  // Plays hz for ticks/18.2 s after the tones queued before it and returns while at most
  // voice::kQueueAheadSeconds of it is still to sound; 32767 Hz is a rest.
  void playTone(int hz, float ticks);
  // Returns once the tones queued have sounded (the device holds the rest of the last): a
  // pause or a wait for a key starts after the sound before it, as it always did.
  void finish();

  // Waits up to `atMost` for the device to be closed (it closes when idle); whether it is.
  bool waitUntilClosed(std::chrono::milliseconds atMost);

 private:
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
  // With mutex_ held: the device took no samples for longer than the tones allow. What is
  // queued is dropped, and tones keep their length in silence until it takes samples again.
  void noteStall();
  // With mutex_ held: how much of a tone may be queued when playTone returns, in samples.
  std::int64_t aheadSamples() const;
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
  std::chrono::steady_clock::duration closeAfter_;

  // Serialises opening and closing the device; taken before mutex_. Timed, so that a device
  // that hangs while it closes keeps the game waiting no longer than a tone.
  std::timed_mutex deviceLock_;
  std::mutex mutex_;
  std::condition_variable changed_;  // state, tones queued, device, stopping
  std::condition_variable played_;
  State state_ = State::NotOpened;
  bool deviceOpen_ = false;
  bool stopping_ = false;
  std::uint64_t tonesQueued_ = 0;
  bool stalled_ = false;
  std::int64_t stalledAt_ = 0;  // the samples rendered when the device stalled
  // The tones queued and the samples rendered; rendered on the device's audio thread.
  voice::Voice voice_;

  // Where each tone went on the device's clock, for the load benchmark (VORLANE_TONE_LOG):
  // kept while the game plays, written when the speaker goes, so the file costs the game
  // nothing while it sounds.
  struct PlacedTone {
    bool placed;  // false: kept in silence
    int hz;
    std::int64_t start;   // the sample it starts at
    std::int64_t end;     // the sample at which it has sounded
    std::int64_t called;  // the samples rendered when the game asked for it
  };
  int toneLog_ = -1;  // the file's descriptor, opened as the speaker is made
  std::vector<PlacedTone> placed_;
  void writeToneLog() const;
};

}  // namespace vorlane
