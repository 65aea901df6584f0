#include "platform/audio/speaker.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "platform/audio/speaker_voice.hpp"
#include "platform/console.hpp"

namespace vorlane {
namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedBufferSamples = 512;  // about 11 ms: the lead a tone is queued with
using voice::kHighPassHz;
using voice::kLevel;
using voice::kLowPassHz;
using voice::kRampSeconds;
// A device that stops taking samples must not hang the game.
constexpr auto kStallAllowance = std::chrono::seconds(2);

// Audio libraries report missing sound cards on standard error; on a terminal that would
// land in the middle of the game's screen, so it is silenced while the device opens.
class QuietStandardError {
 public:
  QuietStandardError() {
    if (!isatty(STDERR_FILENO)) return;
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

Speaker::Speaker(Opening opening) {
  if (opening == Opening::InBackground) {
    opening_ = std::async(std::launch::async, [this] { open(); });
  } else {
    open();
  }
}

void Speaker::opened() const {
  if (opening_.valid()) opening_.wait();
}

bool Speaker::available() const {
  opened();
  return available_;
}

const std::string& Speaker::unavailableReason() const {
  opened();
  return reason_;
}

int Speaker::sampleRate() const {
  opened();
  return rate_;
}

void Speaker::open() {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason_ = SDL_GetError();
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kWantedBufferSamples;
  want.callback = &Speaker::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    reason_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  rate_ = have.freq;
  bufferSamples_ = std::max<int>(have.samples, 1);
  available_ = true;
  SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker() {
  opened();
  if (!available_) return;
  SDL_CloseAudioDevice(device_);  // stops the audio thread before the voice goes away
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::playTone(int hz, float ticks) {
  const double seconds = ticks / kTicksPerSecond;
  if (!(seconds > 0)) return;
  opened();
  if (!available_) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return;
  }
  const auto samples = static_cast<std::int64_t>(std::llround(seconds * rate_));
  if (samples <= 0) return;
  // A rest, and anything the device cannot reproduce, sounds as silence of that length.
  const bool audible = hz > 0 && hz != kSilenceHz && hz < rate_ / 2;
  std::unique_lock lock(mutex_);
  const std::int64_t start = std::max(queuedEnd_, position_);
  const std::int64_t end = start + samples;
  tones_.push_back(Tone{audible ? static_cast<double>(hz) : 0.0, end});
  queuedEnd_ = end;
  // Return once the device holds the rest of the tone: the next tone is then queued
  // before the device needs it, so tones in sequence play without gaps.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds)) +
                        kStallAllowance;
  played_.wait_until(lock, deadline, [&] { return position_ >= end - bufferSamples_; });
}

void Speaker::fill(void* self, std::uint8_t* stream, int length) {
  static_cast<Speaker*>(self)->render(reinterpret_cast<float*>(stream),
                                      length / static_cast<int>(sizeof(float)));
}

void Speaker::render(float* out, int count) {
  const double dt = 1.0 / rate_;
  const double highPassRc = 1.0 / (2 * std::numbers::pi * kHighPassHz);
  const double highPassA = highPassRc / (highPassRc + dt);
  const double lowPassRc = 1.0 / (2 * std::numbers::pi * kLowPassHz);
  const double lowPassB = dt / (lowPassRc + dt);
  const double rampStep = 1.0 / (kRampSeconds * rate_);
  {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) {
      const std::int64_t at = position_ + i;
      while (!tones_.empty() && tones_.front().end <= at) tones_.pop_front();
      // Tones are queued back to back from the first sample handed over after they were
      // queued, so the front tone is the one sounding now.
      const double hz = tones_.empty() ? 0.0 : tones_.front().hz;
      if (hz > 0) voiceHz_ = hz;
      const double target = hz > 0 ? 1.0 : 0.0;
      if (gain_ < target) gain_ = std::min(target, gain_ + rampStep);
      if (gain_ > target) gain_ = std::max(target, gain_ - rampStep);
      // The wave runs on through a fade-out at the last pitch, so it ends smoothly.
      phase_ += voiceHz_ * dt;
      phase_ -= std::floor(phase_);
      const double square = (phase_ < 0.5 ? 1.0 : -1.0) * gain_ * kLevel;
      highPassOut_ = highPassA * (highPassOut_ + square - highPassIn_);
      highPassIn_ = square;
      lowPass_ += lowPassB * (highPassOut_ - lowPass_);
      lowPass2_ += lowPassB * (lowPass_ - lowPass2_);
      out[i] = static_cast<float>(std::clamp(lowPass2_, -1.0, 1.0));
    }
    position_ += count;
  }
  played_.notify_all();
}

}  // namespace vorlane
