#include "platform/audio/speaker_voice.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane::voice {
namespace {

void snapQuiet(double& value) {
  if (std::abs(value) < kQuiet) value = 0;
}

}  // namespace

void Voice::setRate(int rate) {
  rate_ = std::max(rate, 1);
  highPassA_ = highPassCoefficient(kHighPassHz, rate_);
  lowPassB_ = lowPassCoefficient(kLowPassHz, rate_);
  rampStep_ = 1.0 / (kRampSeconds * rate_);
}

std::int64_t Voice::queue(double hz, std::int64_t samples) {
  const bool audible = hz > 0 && hz < rate_ / 2.0;
  const std::int64_t end = std::max(queuedEnd_, position_) + std::max<std::int64_t>(samples, 0);
  tones_.push_back(Tone{audible ? hz : 0.0, end});
  queuedEnd_ = end;
  return end;
}

void Voice::render(float* out, int count) {
  const double dt = 1.0 / rate_;
  for (int i = 0; i < count; ++i) {
    const std::int64_t at = position_ + i;
    while (!tones_.empty() && tones_.front().end <= at) tones_.pop_front();
    // Tones are queued back to back from the first sample rendered after they were
    // queued, so the front tone is the one sounding now.
    const double hz = tones_.empty() ? 0.0 : tones_.front().hz;
    if (hz > 0) voiceHz_ = hz;
    const double target = hz > 0 ? 1.0 : 0.0;
    if (gain_ < target) gain_ = std::min(target, gain_ + rampStep_);
    if (gain_ > target) gain_ = std::max(target, gain_ - rampStep_);
    // The wave runs on through a fade-out at the last pitch, so it ends smoothly.
    phase_ += voiceHz_ * dt;
    phase_ -= std::floor(phase_);
    const double square = (phase_ < 0.5 ? 1.0 : -1.0) * gain_ * kLevel;
    highPassOut_ = highPassA_ * (highPassOut_ + square - highPassIn_);
    highPassIn_ = square;
    lowPass_ += lowPassB_ * (highPassOut_ - lowPass_);
    lowPass2_ += lowPassB_ * (lowPass_ - lowPass2_);
    if (gain_ == 0) {
      snapQuiet(highPassOut_);
      snapQuiet(lowPass_);
      snapQuiet(lowPass2_);
    }
    out[i] = static_cast<float>(std::clamp(lowPass2_, -1.0, 1.0));
  }
  position_ += count;
}

void Voice::cut() {
  tones_.clear();
  queuedEnd_ = position_;
}

void Voice::settle() {
  phase_ = 0;
  gain_ = 0;
  highPassIn_ = 0;
  highPassOut_ = 0;
  lowPass_ = 0;
  lowPass2_ = 0;
}

bool Voice::atRest() const {
  return gain_ == 0 && highPassIn_ == 0 && highPassOut_ == 0 && lowPass_ == 0 && lowPass2_ == 0;
}

}  // namespace vorlane::voice
