#include "platform/window/window_console.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/audio/speaker.hpp"
#include "platform/ending_signals.hpp"
#include "platform/sdl/sdl_library.hpp"
#include "platform/window/frame_dump.hpp"
#include "platform/window/sdl_keys.hpp"
#include "platform/window/sdl_video.hpp"
#include "platform/window/window_signals.hpp"
#include "platform/window/x11_display.hpp"

namespace vorlane {
namespace {

constexpr int kBlinkMs = frame::kCursorBlinkMs;

std::uint64_t nowMs() { return SDL_GetTicks64(); }

}  // namespace

WindowConsole::WindowConsole(const FrontEndOptions& options)
    : options_(options), stretch_(frame::verticalStretch(options.aspect, options.narrowGlyphs)) {
  setMonochrome(options.monochrome);
  if (std::string reason; !sdl::load(reason)) throw NoDisplay("no window can be opened: " + reason);
  const window::Video video = window::startVideo();
  signals_.emplace();
  window::endLikeAVanishedTerminalWhenTheDisplayDies();
  const frame::Size frame{frame::frameWidth(options_.narrowGlyphs), frame::kFrameHeight};
  SDL_Rect usable{0, 0, frame.width, frame.height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const frame::Size size = frame::windowSizeFor({usable.w, usable.h}, frame, stretch_, options_.scale);
  window_ = SDL_CreateWindow("VORLANE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    const std::string reason = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    signals_.reset();
    window::quitVideo();
    throw NoDisplay("no window could be opened (" + reason + ")");
  }
  usable_ = {usable.x, usable.y, usable.w, usable.h};
  // The window manager's frame is known only once the window shows.
  fitPending_ = true;
  sayIfScaleCut(size);
  const frame::Size smallest = frame::minimumWindowSize(size, frame);
  SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
  SDL_StartTextInput();
  dumpPrefix_ = window::frameDumpPrefix();
  speaker_ = std::make_unique<Speaker>();
  blinkEpochMs_ = nowMs();
  signals_->startWaker();
  if (SDL_SysWMinfo info{}; video.onX11) {
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      x11Display_ = info.info.x11.display;
      x11Window_ = info.info.x11.window;
      window::watchWindow(x11Window_, window::WindowSignals::wake);
    }
  }
}

WindowConsole::~WindowConsole() {
  speaker_.reset();
  SDL_FreeSurface(canvas_);
  // A window another client destroyed is not closed again: SDL would hide it first and wait
  // for the display to say it is hidden, which it never says of a window that is gone (under
  // a window manager the game then waited for ever). SDL's video ends with the program.
  const bool gone = window::windowDestroyed();
  if (!gone) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  signals_.reset();  // before SDL goes: it puts back the handling it found
  if (!gone) window::quitVideo();
  window::stopWatchingWindow();
}

void WindowConsole::fitFrameOnDisplay(bool lastChance) {
  // The window manager's frame round the window is known only once the window is shown. The
  // window is made small enough that the frame fits in the display's usable area too (what
  // panels leave), and a frame that reaches beyond that area (SDL centres the window's own
  // area, so a frame's title bar could start above the display) is centred in it.
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                      (top != 0 || left != 0 || bottom != 0 || right != 0);
  if (!framed) {
    fitPending_ = !lastChance;
    return;
  }
  fitPending_ = false;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  bool move = false;
  if (width + left + right > usable_.width || height + top + bottom > usable_.height) {
    const frame::Size size =
        frame::windowSizeFor({usable_.width - left - right, usable_.height - top - bottom},
                             {frame::frameWidth(options_.narrowGlyphs), frame::kFrameHeight}, stretch_, options_.scale);
    sayIfScaleCut(size);
    SDL_SetWindowSize(window_, size.width, size.height);
    width = size.width;
    height = size.height;
    move = true;
  }
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  move = move || x - left < usable_.x || y - top < usable_.y || x + width + right > usable_.x + usable_.width ||
         y + height + bottom > usable_.y + usable_.height;
  if (!move) return;
  SDL_SetWindowPosition(window_, usable_.x + left + std::max(0, usable_.width - (width + left + right)) / 2,
                        usable_.y + top + std::max(0, usable_.height - (height + top + bottom)) / 2);
}

void WindowConsole::sayIfScaleCut(frame::Size size) {
  // Only a positive scale can have been cut. The message appears at most once, though both the
  // constructor and the later fit come here.
  if (options_.scale <= 0 || scaleCutSaid_) return;
  const frame::Size asked =
      frame::scaledFrame({frame::frameWidth(options_.narrowGlyphs), frame::kFrameHeight}, stretch_, options_.scale);
  if (size == asked) return;
  scaleCutSaid_ = true;
  std::fprintf(stderr, "vorlane: --scale %d does not fit the display (%dx%d); the window opens at %dx%d\n",
               options_.scale, usable_.width, usable_.height, size.width, size.height);
}

void WindowConsole::toggleFullScreen() {
  const bool wanted = !fullScreen();
  SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  windowDirty_ = true;
  // SDL takes full screen as done, and sizes its picture for the display, even where no window
  // manager is there to do it (a bare X server, a kiosk): there the window the X server really
  // has decides. Full screen that did not take is given up, and SDL is told the size there is.
  if (x11Display_ == nullptr || window::windowManagerPresent(x11Display_)) return;
  const std::optional<frame::Size> real = window::realWindowSize(x11Display_, x11Window_);
  if (!real) return;
  SDL_DisplayMode display{};
  // Full screen counts as not taken when the real window differs in size from the desktop. The
  // flag is dropped first, so that fullScreen() below answers for the window as it is.
  if (wanted && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &display) == 0 &&
      (real->width != display.w || real->height != display.h)) {
    SDL_SetWindowFullscreen(window_, 0);
  }
  frame::Size believed;
  SDL_GetWindowSize(window_, &believed.width, &believed.height);
  if (!fullScreen() && believed != *real) SDL_SetWindowSize(window_, real->width, real->height);
}

// The constant has more than one bit, plain full screen's among them, so either kind gives true.
bool WindowConsole::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void WindowConsole::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: throw FrontEndLeft{kWindowClosedStatus};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw FrontEndLeft{kWindowClosedStatus};
      if (fitPending_) fitFrameOnDisplay(event.window.event == SDL_WINDOWEVENT_EXPOSED);
      // Anything that may have spoilt or resized the picture: draw it again.
      windowDirty_ = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = event.key.keysym.sym;
      const std::uint16_t mod = event.key.keysym.mod;
      if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) {
          toggleFullScreen();
        }
        break;
      }
      if (sym == SDLK_c && (mod & KMOD_CTRL) != 0) throw FrontEndLeft{kWindowClosedStatus};
      std::string key = window::keyTextForSdlKey(sym, mod);
      // The text an Alt key may also give is not a key of its own.
      textOfAltKey_ = (mod & KMOD_ALT) != 0 && !key.empty();
      if (!key.empty()) queueKey(std::move(key));
      break;
    }
    case SDL_TEXTINPUT:
      if (textOfAltKey_) {
        textOfAltKey_ = false;
        break;
      }
      for (const char byte : window::keyBytesForText(event.text.text)) queueKey(std::string(1, byte));
      break;
    default: break;
  }
}

void WindowConsole::serviceSignals() {
  if (const int signal = window::WindowSignals::caught(); signal != 0) {
    throw FrontEndLeft{signals::exitStatusFor(signal)};
  }
  if (window::windowDestroyed()) throw FrontEndLeft{kWindowClosedStatus};
}

void WindowConsole::pumpEvents() {
  serviceSignals();
  // Pumped once and then drained, so every event already queued is seen here even when an
  // earlier drain stopped part-way (SDL_PollEvent would stop at its own end-of-poll mark).
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handleEvent(event);
}

void WindowConsole::waitForEvent(int ms) {
  SDL_Event event;
  // At least 1 ms: a timeout of 0 would return at once, and a negative one would wait without end.
  if (SDL_WaitEventTimeout(&event, std::max(1, ms)) != 0) {
    handleEvent(event);
    pumpEvents();
  }
  // Needed after a timeout as well, when pumpEvents and its own check have not run.
  serviceSignals();
}

// The phase follows from the clock alone, with no state to flip: if kBlinkMs were 250, the cursor
// would be on from 0 to 249 ms after the epoch, off from 250 to 499, and on again at 500.
bool WindowConsole::cursorPhaseOn() const { return ((nowMs() - blinkEpochMs_) / kBlinkMs) % 2 == 0; }

int WindowConsole::msUntilBlink() const {
  if (video().mode() != ScreenMode::Text || !video().cursorVisible()) return kIdleWaitMs;
  // The extra millisecond puts the wake-up past the flip and not on its edge: 240 ms into a phase
  // of 250, the wait is 11.
  return kBlinkMs - static_cast<int>((nowMs() - blinkEpochMs_) % kBlinkMs) + 1;
}

void WindowConsole::presentIfNeeded() {
  const std::uint64_t change = video().changeCount();
  const bool screenChanged = !presentedOnce_ || change != presentedChange_;
  // The cursor shows steadily for a moment after each change, as it does after typing.
  if (screenChanged) blinkEpochMs_ = nowMs();
  // Read after the epoch has moved, so that a changed screen starts in the on phase. A hidden
  // cursor gives false in both phases, and then blinking causes no drawing.
  const bool cursorOn = frame::cursorMark(video(), options_.narrowGlyphs).shown && cursorPhaseOn();
  if (!screenChanged && !windowDirty_ && cursorOn == presentedCursorOn_) return;
  present(screenChanged, cursorOn);
  presentedChange_ = change;
  presentedCursorOn_ = cursorOn;
  presentedOnce_ = true;
  windowDirty_ = false;
}

void WindowConsole::place(frame::Size area, bool fullScreen) {
  placedArea_ = area;
  placedFullScreen_ = fullScreen;
  placement_ = frame::placeFrame(area, {frame_.width, frame_.height}, stretch_, fullScreen);
  xMap_ = frame::mapAxis(frame_.width, placement_.dest.width);
  yMap_ = frame::mapAxis(frame_.height, placement_.dest.height);
  // The old pixels no longer lie where the new placement puts them, so a partial update would mix
  // two pictures.
  windowDirty_ = true;
}

void WindowConsole::present(bool screenChanged, bool cursorOn) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  std::vector<frame::Rect> changed;
  if (screenChanged || cursorOn != presentedCursorOn_ || !rendered_.drawn) {
    changed = frame::updateFrame(video(), frame::RenderOptions{options_.narrowGlyphs, cursorOn}, frame_, rendered_);
  }
  if (screenChanged) ++frames_;
  const frame::Size area{target->w, target->h};
  const bool full = fullScreen();
  const bool moved =
      area != placedArea_ || full != placedFullScreen_ || xMap_.from.size() != static_cast<std::size_t>(frame_.width);
  if (moved) place(area, full);
  // The picture is drawn in the frame's own pixel layout: straight into the window when its
  // surface has that layout, else into a canvas of the window's size that SDL converts.
  if (target->format->format != SDL_PIXELFORMAT_RGB888 &&
      (canvas_ == nullptr || canvas_->w != target->w || canvas_->h != target->h)) {
    SDL_FreeSurface(canvas_);
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
    if (canvas_ == nullptr) return;
    windowDirty_ = true;
  }
  SDL_Surface* canvas = target->format->format == SDL_PIXELFORMAT_RGB888 ? target : canvas_;
  const palette::Rgb border = frame::borderColour(video());
  const bool whole = windowDirty_ || border != letterbox_;
  const frame::Rect& dest = placement_.dest;
  std::vector<SDL_Rect> sent;
  if (whole) {
    // The letterbox round the picture is the border colour, so the screen seems to fill it.
    SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, border.r, border.g, border.b));
    letterbox_ = border;
    changed.assign(1, frame::Rect{0, 0, frame_.width, frame_.height});
    sent.push_back(SDL_Rect{0, 0, target->w, target->h});
  }
  if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
  const int pitch = canvas->pitch / 4;
  std::uint32_t* origin =
      static_cast<std::uint32_t*>(canvas->pixels) + static_cast<std::ptrdiff_t>(dest.y) * pitch + dest.x;
  for (const frame::Rect& rect : changed) {
    const frame::Rect drawn = frame::scaleRect(frame_, xMap_, yMap_, rect, origin, pitch);
    if (!whole && drawn.width > 0) {
      sent.push_back(SDL_Rect{dest.x + drawn.x, dest.y + drawn.y, drawn.width, drawn.height});
    }
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  if (canvas != target) {
    for (SDL_Rect rect : sent) SDL_BlitSurface(canvas, &rect, target, &rect);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!sent.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
  }
  lastUpdatePixels_ = 0;
  lastUpdate_ = {};
  if (!sent.empty()) {
    int left = sent[0].x;
    int top = sent[0].y;
    int right = sent[0].x + sent[0].w;
    int bottom = sent[0].y + sent[0].h;
    for (const SDL_Rect& rect : sent) {
      lastUpdatePixels_ += static_cast<long>(rect.w) * rect.h;
      left = std::min(left, rect.x);
      top = std::min(top, rect.y);
      right = std::max(right, rect.x + rect.w);
      bottom = std::max(bottom, rect.y + rect.h);
    }
    lastUpdate_ = {left, top, right - left, bottom - top};
  }
  ++presents_;
  if ((screenChanged || moved) && !dumpPrefix_.empty()) {
    window::WindowGeometry geometry{0, 0, target->w, target->h};
    SDL_GetWindowPosition(window_, &geometry.x, &geometry.y);
    const std::string problem =
        window::writeFrameDump(dumpPrefix_, video(), options_.narrowGlyphs, frames_, placement_, geometry);
    if (!problem.empty()) {
      // Said once; the game plays on without the dump.
      std::fprintf(stderr, "vorlane: no frames are written: %s\n", problem.c_str());
      dumpPrefix_.clear();
    }
  }
}

void WindowConsole::gatherInput() { pumpEvents(); }

void WindowConsole::presentIfChanged() {
  pumpEvents();
  presentIfNeeded();
}

void WindowConsole::waitForInput(int timeoutMs) {
  if (timeoutMs == kWaitWithoutEnd) {
    waitForKeyEvent();
  } else {
    // Wakes for the cursor's blink too.
    waitForEvent(std::min(timeoutMs, msUntilBlink()));
    presentIfNeeded();
  }
}

void WindowConsole::waitForKeyEvent() {
  SDL_Event event;
  const bool blinking = video().mode() == ScreenMode::Text && video().cursorVisible();
  // A blinking cursor needs a timed wake-up. Otherwise the wait is without limit only while the
  // waker runs; without it the wait ends after kIdleWaitMs, so that the signal check below gets
  // its turn.
  const int limitMs = blinking ? msUntilBlink() : signals_->wakerRunning() ? -1 : kIdleWaitMs;
  if ((limitMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, limitMs)) != 0) {
    handleEvent(event);
    pumpEvents();
  }
  serviceSignals();
  presentIfNeeded();
}

void WindowConsole::sleepFor(double ms) {
  // A fixed deadline makes the time spent on events and drawing part of the pause. A negative
  // pause becomes 0 before the unsigned cast, and the loop still handles events and draws once.
  const std::uint64_t deadline = nowMs() + static_cast<std::uint64_t>(std::max(0.0, ms));
  for (;;) {
    pumpEvents();
    presentIfNeeded();
    const std::uint64_t now = nowMs();
    if (now >= deadline) break;
    waitForEvent(std::min(static_cast<int>(deadline - now), msUntilBlink()));
  }
}

// Without an audio device the speaker keeps each tone's length in silence itself.
bool WindowConsole::soundTone(int hz, float ticks) {
  speaker_->playTone(hz, ticks);
  return true;
}

void WindowConsole::finishSound() { speaker_->finish(); }

std::unique_ptr<Console> openWindow(const FrontEndOptions& options) { return std::make_unique<WindowConsole>(options); }

}  // namespace vorlane
