// How the PC speaker sounds on today's machines: a square wave softened as a small speaker
// softens it. One voice for every front-end that sounds it (SDL audio, the web page): its
// parameters are here once, with no SDL, so the web page is handed the same ones; the Voice
// turns queued tones into samples, pure arithmetic that the audio device only calls.
#pragma once

#include <cstdint>
#include <deque>
#include <numbers>

namespace vorlane::voice {

inline constexpr int kSampleRate = 48000;      // asked of the device; it may give another
inline constexpr double kLevel = 0.25;         // a moderate level, well below full scale
inline constexpr double kRampSeconds = 0.002;  // tones start and stop without a click
inline constexpr double kHighPassHz = 120;     // a small speaker gives no deep bass
inline constexpr double kLowPassHz = 4500;     // nor sharp edges (two poles of it)
// Once the voice is silent its filters decay towards zero for ever, through subnormal
// numbers that cost the audio thread many times its usual work. Far below what any output
// resolves, they are taken as zero.
inline constexpr double kQuiet = 1e-9;
// An audio clock that stops taking samples must not hang the game: a tone gives up waiting
// for it this long after it should have sounded.
inline constexpr double kStallAllowanceSeconds = 2.0;
// How much of a tone may still be queued on the audio clock when playTone returns: the game
// draws the next card while it sounds, and a game that runs late by less than this still
// queues its next tone in time. The picture drawn meanwhile is shown at most this much
// (and the device's buffer) before its tone, well inside what a viewer takes as together.
inline constexpr double kQueueAheadSeconds = 0.040;

// The one-pole filters at a sample rate: y += b (x - y) for the low-pass, and
// y = a (y + x - x_before) for the high-pass.
constexpr double lowPassCoefficient(double cutoffHz, int rate) {
  const double dt = 1.0 / rate;
  const double rc = 1.0 / (2 * std::numbers::pi * cutoffHz);
  return dt / (rc + dt);
}
constexpr double highPassCoefficient(double cutoffHz, int rate) {
  const double dt = 1.0 / rate;
  const double rc = 1.0 / (2 * std::numbers::pi * cutoffHz);
  return rc / (rc + dt);
}

// The speaker's voice at one sample rate: tones queued back to back, rendered sample by
// sample. Not thread-safe: its owner serialises the calls.
class Voice {
 public:
  explicit Voice(int rate = kSampleRate) { setRate(rate); }

  // The rate the samples are rendered at; the tones queued keep their sample positions.
  void setRate(int rate);
  int rate() const { return rate_; }

  // Queues a tone of `samples` samples after the tones queued (or from the next sample
  // rendered, when all have sounded); hz 0 is a rest, as is a pitch at or above half the
  // rate, which the samples cannot carry. Returns the sample position at which it has sounded.
  std::int64_t queue(double hz, std::int64_t samples);

  // Renders the next `count` samples into `out` (in [-1, 1]).
  void render(float* out, int count);

  // Samples rendered so far, and where the last queued tone ends.
  std::int64_t position() const { return position_; }
  std::int64_t queuedEnd() const { return queuedEnd_; }
  bool sounding() const { return position_ < queuedEnd_; }

  // Forgets the tones not yet sounded: the wave fades from the next sample (a device that
  // stalled, so that the tones after it are not heard late, behind tones of the past).
  void cut();

  // Silent, with every filter at rest: as a device that was closed and opened again.
  void settle();
  // Whether the wave's level and every filter state is exactly zero.
  bool atRest() const;

 private:
  struct Tone {
    double hz;         // 0: a rest
    std::int64_t end;  // sample position at which it has sounded
  };

  int rate_ = kSampleRate;
  double highPassA_ = 0;
  double lowPassB_ = 0;
  double rampStep_ = 0;
  std::deque<Tone> tones_;
  std::int64_t queuedEnd_ = 0;
  std::int64_t position_ = 0;
  double phase_ = 0;
  double voiceHz_ = 0;  // the last pitch: a fade-out runs on at it
  double gain_ = 0;
  double highPassIn_ = 0;
  double highPassOut_ = 0;
  double lowPass_ = 0;
  double lowPass2_ = 0;
};

}  // namespace vorlane::voice
