#include "platform/audio/speaker.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/audio/speaker_voice.hpp"
#include "platform/console.hpp"
#include "platform/sdl/quiet_standard_error.hpp"
#include "platform/sdl/sdl_library.hpp"
#include "platform/test_aids.hpp"

namespace vorlane {
namespace {

constexpr int kWantedBufferSamples = 512;  // about 11 ms: how far the device runs ahead of what is heard
constexpr auto kStallAllowance = std::chrono::duration<double>(voice::kStallAllowanceSeconds);
// How long an ending program waits beyond the device's buffer for the last tone's end.
constexpr auto kEndAllowance = std::chrono::milliseconds(250);

using sdl::QuietStandardError;

}  // namespace

Speaker::Speaker(Opening opening, std::chrono::milliseconds closeWhenIdleFor)
    : opening_(opening), closeAfter_(closeWhenIdleFor) {
  // Opened now, before any screen, so that a file that cannot be the log is said in one line
  // that nothing draws over.
  std::string problem;
  toneLog_ = openAidFile(testAidVariable("VORLANE_TONE_LOG"), problem);
  if (!problem.empty()) std::fprintf(stderr, "vorlane: no tone log is written: %s\n", problem.c_str());
  if (opening == Opening::AtOnce) startOpening(false);
}

Speaker::~Speaker() {
  {
    std::unique_lock lock(mutex_);
    // playTone returns while the device still holds the end of its tone: a program that
    // ends right after one lets that end sound rather than cut it off. A tone broken off
    // part way (a signal ending the game) is not waited for.
    if (deviceOpen_ && !stalled_ && rate_ > 0 && voice_.queuedEnd() - voice_.position() <= aheadSamples()) {
      const auto deadline =
          std::chrono::steady_clock::now() +
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::duration<double>(static_cast<double>(aheadSamples() + bufferSamples_) / rate_)) +
          kEndAllowance;
      played_.wait_until(lock, deadline, [&] { return !voice_.sounding(); });
    }
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();  // a background opening finishes first
  std::lock_guard device(deviceLock_);
  if (deviceOpen_) closeDevice();
  shutDown();
  writeToneLog();
}

// One line for the device ("clock", how far its buffer runs ahead of what is heard, in ms)
// and one for each tone: its pitch (0 for a rest), where it starts and ends and where the
// device's clock stood when the game asked for it, in ms of that clock.
void Speaker::writeToneLog() const {
  if (toneLog_ < 0) return;
  std::FILE* file = rate_ > 0 ? fdopen(toneLog_, "a") : nullptr;
  if (file == nullptr) {
    close(toneLog_);
    return;
  }
  const double ms = 1000.0 / rate_;
  std::fprintf(file, "clock %.3f\n", bufferSamples_ * ms);
  for (const PlacedTone& tone : placed_) {
    if (!tone.placed) {
      std::fprintf(file, "tone %d unplaced\n", tone.hz);
      continue;
    }
    std::fprintf(file, "tone %d %.3f %.3f %.3f\n", tone.hz, static_cast<double>(tone.start) * ms,
                 static_cast<double>(tone.end) * ms, static_cast<double>(tone.called) * ms);
  }
  std::fclose(file);
}

void Speaker::startOpening(bool inBackground) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::NotOpened) return;
    state_ = State::Opening;
  }
  // Without a thread of its own the speaker cannot close an idle device (nor SDL play one):
  // the game then plays without sound, as without an audio device.
  const auto noThread = [this](const std::system_error& error) {
    std::lock_guard lock(mutex_);
    reason_ = std::string("no thread could be started for the audio (") + error.what() + ")";
    state_ = State::Unavailable;
  };
  if (inBackground) {
    try {
      thread_ = std::thread(&Speaker::run, this, true);
    } catch (const std::system_error& error) {
      noThread(error);
      changed_.notify_all();
    }
    return;
  }
  const bool opened = open();
  if (opened) {
    try {
      thread_ = std::thread(&Speaker::run, this, false);
    } catch (const std::system_error& error) {
      std::lock_guard device(deviceLock_);
      closeDevice();
      noThread(error);
      return;
    }
  }
  std::lock_guard lock(mutex_);
  state_ = opened ? State::Ready : State::Unavailable;
}

void Speaker::run(bool openFirst) {
  // SDL keeps an error buffer for each thread that calls it; it is freed with the thread.
  struct ThreadEnd {
    const bool& sdlUsed;
    ~ThreadEnd() {
      if (sdlUsed) SDL_TLSCleanup();
    }
  } threadEnd{sdlUsed_};
  if (openFirst) {
    const bool opened = open();
    {
      std::lock_guard lock(mutex_);
      state_ = opened ? State::Ready : State::Unavailable;
    }
    changed_.notify_all();
    if (!opened) return;
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || deviceOpen_; });
    if (stopping_) return;
    const std::uint64_t seen = tonesQueued_;
    const bool stirred =
        changed_.wait_for(lock, closeAfter_, [&] { return stopping_ || !deviceOpen_ || tonesQueued_ != seen; });
    if (stirred || voice_.sounding()) continue;
    // Idle for a while: the device goes, and with it the audio thread's wake-ups. The
    // next tone opens it again.
    lock.unlock();
    {
      std::lock_guard device(deviceLock_);
      bool stillIdle = false;
      {
        std::lock_guard check(mutex_);
        stillIdle = deviceOpen_ && !stopping_ && tonesQueued_ == seen && !voice_.sounding();
      }
      if (stillIdle) closeDevice();
    }
    lock.lock();
  }
}

bool Speaker::open() {
  std::lock_guard device(deviceLock_);
  if (!sdl::load(reason_)) return false;
  sdlUsed_ = true;
  {
    QuietStandardError quiet;
    audioInitialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!audioInitialised_) {
    reason_ = SDL_GetError();
    shutDown();
    return false;
  }
  if (!openDevice()) {
    shutDown();
    return false;
  }
  return true;
}

bool Speaker::openDevice() {
  SDL_AudioSpec want{};
  want.freq = rate_ > 0 ? rate_ : voice::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(bufferSamples_ > 0 ? bufferSamples_ : kWantedBufferSamples);
  want.callback = &Speaker::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  std::uint32_t device = 0;
  {
    QuietStandardError quiet;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  }
  if (device == 0) {
    std::lock_guard lock(mutex_);
    reason_ = SDL_GetError();
    return false;
  }
  {
    // The audio thread waits paused until the voice's settings are in place.
    std::lock_guard lock(mutex_);
    device_ = device;
    rate_ = have.freq;
    voice_.setRate(rate_);
    bufferSamples_ = std::max<int>(have.samples, 1);
    deviceOpen_ = true;
  }
  changed_.notify_all();
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void Speaker::closeDevice() {
  {
    std::lock_guard lock(mutex_);
    deviceOpen_ = false;
  }
  changed_.notify_all();
  {
    QuietStandardError quiet;
    SDL_CloseAudioDevice(device_);  // stops the audio thread before the voice is reset
  }
  device_ = 0;
  std::lock_guard lock(mutex_);
  voice_.settle();
}

void Speaker::shutDown() {
  if (audioInitialised_) {
    QuietStandardError quiet;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitialised_ = false;
  }
  // The last one out frees what SDL keeps for itself, so nothing of it outlives the game.
  if (sdlUsed_ && SDL_WasInit(0) == 0) SDL_Quit();
}

void Speaker::waitUntilOpened() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return state_ == State::Ready || state_ == State::Unavailable; });
}

bool Speaker::available() {
  startOpening(opening_ == Opening::OnFirstUse);
  waitUntilOpened();
  std::lock_guard lock(mutex_);
  return state_ == State::Ready;
}

const std::string& Speaker::unavailableReason() {
  available();
  return reason_;
}

int Speaker::sampleRate() {
  if (!available()) return 0;
  std::lock_guard lock(mutex_);
  return rate_;
}

bool Speaker::silent() {
  std::lock_guard lock(mutex_);
  return state_ == State::Unavailable;
}

void Speaker::playTone(int hz, float ticks) {
  const double seconds = ticks / kTicksPerSecond;
  if (!(seconds > 0)) return;
  using std::chrono::steady_clock;
  const auto toneEnd =
      steady_clock::now() + std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(seconds));
  const bool rest = hz <= 0 || hz == kSilenceHz;
  // Keeps the tone's length in silence, on the game's own clock.
  const auto inSilence = [&] {
    if (toneLog_ >= 0) placed_.push_back(PlacedTone{false, rest ? 0 : hz, 0, 0, 0});
    std::this_thread::sleep_until(toneEnd);
  };
  startOpening(opening_ == Opening::OnFirstUse);
  std::int64_t restOpened = -1;  // a rest's samples, when only its end is left to queue
  {
    // The game's first sound is a rest: the device opens while it lasts, and what is left
    // of it is queued, so that the tone after it starts on time.
    std::unique_lock lock(mutex_);
    if (rest && state_ == State::Opening) {
      changed_.wait_until(lock, toneEnd, [&] { return state_ != State::Opening; });
      if (state_ != State::Ready || steady_clock::now() >= toneEnd) {
        lock.unlock();
        inSilence();
        return;
      }
      restOpened = std::llround(seconds * rate_);
    }
  }
  waitUntilOpened();
  // The speaker's thread may hold the device while it closes it; one that hangs there must
  // not hold the game.
  std::unique_lock device(deviceLock_, std::defer_lock);
  if (!device.try_lock_until(toneEnd)) {
    inSilence();
    return;
  }
  bool open = false;
  {
    std::lock_guard lock(mutex_);
    open = state_ == State::Ready && deviceOpen_;
    if (state_ != State::Ready) {
      device.unlock();
      inSilence();
      return;
    }
  }
  if (!open && !openDevice()) {
    {
      std::lock_guard lock(mutex_);
      state_ = State::Unavailable;
    }
    device.unlock();
    inSilence();
    return;
  }
  std::unique_lock lock(mutex_);
  device.unlock();
  if (stalled_) {
    if (voice_.position() == stalledAt_) {
      lock.unlock();
      inSilence();
      return;
    }
    stalled_ = false;  // it takes samples again
  }
  const double left = restOpened >= 0 ? std::chrono::duration<double>(toneEnd - steady_clock::now()).count() : seconds;
  const auto samples = static_cast<std::int64_t>(std::llround(left * rate_));
  if (samples <= 0) return;
  const std::int64_t called = voice_.position();
  // A rest, and anything the device cannot reproduce, sounds as silence of that length.
  const std::int64_t end = voice_.queue(rest ? 0.0 : static_cast<double>(hz), samples);
  if (toneLog_ >= 0) {
    const std::int64_t length = restOpened >= 0 ? restOpened : samples;
    placed_.push_back(PlacedTone{true, rest ? 0 : hz, end - length, end, called});
  }
  ++tonesQueued_;
  changed_.notify_all();
  // Return while the end of the tone is still queued: the next tone is then queued before
  // the device needs it, even by a game that runs a little late.
  const std::int64_t ahead = aheadSamples();
  const auto deadline = toneEnd + std::chrono::duration_cast<steady_clock::duration>(
                                      std::chrono::duration<double>(voice::kQueueAheadSeconds) + kStallAllowance);
  if (!played_.wait_until(lock, deadline, [&] { return voice_.position() >= end - ahead; })) noteStall();
}

void Speaker::finish() {
  std::unique_lock lock(mutex_);
  if (!deviceOpen_ || stalled_ || rate_ <= 0 || !voice_.sounding()) return;
  const auto left = std::chrono::duration<double>(static_cast<double>(voice_.queuedEnd() - voice_.position()) / rate_);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(left + kStallAllowance);
  const bool played = played_.wait_until(
      lock, deadline, [&] { return !deviceOpen_ || voice_.position() >= voice_.queuedEnd() - bufferSamples_; });
  if (!played) noteStall();
}

void Speaker::noteStall() {
  stalled_ = true;
  stalledAt_ = voice_.position();
  voice_.cut();
}

std::int64_t Speaker::aheadSamples() const {
  return std::max<std::int64_t>(std::llround(voice::kQueueAheadSeconds * rate_), bufferSamples_);
}

bool Speaker::waitUntilClosed(std::chrono::milliseconds atMost) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, atMost, [&] { return !deviceOpen_; });
}

void Speaker::fill(void* self, std::uint8_t* stream, int length) {
  static_cast<Speaker*>(self)->render(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void Speaker::render(float* out, int count) {
  {
    std::lock_guard lock(mutex_);
    voice_.render(out, count);
  }
  played_.notify_all();
}

}  // namespace vorlane
