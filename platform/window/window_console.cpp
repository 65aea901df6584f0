#include "platform/window/window_console.hpp"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include "platform/cp437.hpp"
#include "platform/keys.hpp"
#include "platform/audio/speaker.hpp"

namespace vorlane {
namespace {

// An empty poll that follows an empty poll waits this long for input at most: a key still
// answers at once, and a game waiting for one costs next to nothing.
constexpr int kIdleWaitMs = 100;
// Each phase of the text cursor's blink, as the VGA shows it (16 frames at 70 Hz).
constexpr int kBlinkMs = 229;

// For the end-to-end tests: when set, every new frame (the screen without the blinking
// cursor) is also written to PREFIX.ppm, with a description of it (frame count, mode, where
// the frame sits in the window and at what scale, then the screen's text) in PREFIX.txt, so
// a test can compare a screenshot with what the window should show.
constexpr const char* kFrameDumpVariable = "VORLANE_FRAME_DUMP";

std::uint64_t nowMs() { return SDL_GetTicks64(); }

// SDL turns SIGINT and SIGTERM into a quit event, which alone would end the program as if
// the window had been closed. The signal is noted on the way, so SIGTERM ends it with the
// status of a terminated program, as in the terminal.
volatile std::sig_atomic_t gQuitSignal = 0;
struct sigaction gSdlTerminate {};
bool gTerminateWrapped = false;

extern "C" void onTerminate(int signal) {
  gQuitSignal = signal;
  if (gSdlTerminate.sa_handler != SIG_DFL && gSdlTerminate.sa_handler != SIG_IGN &&
      gSdlTerminate.sa_handler != nullptr) {
    gSdlTerminate.sa_handler(signal);
  }
}

void wrapTerminate() {
  gQuitSignal = 0;
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  // Only over SDL's own handler: a SIGTERM the user's shell ignores stays ignored.
  if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) return;
  struct sigaction mine {};
  mine.sa_handler = onTerminate;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGTERM, &mine, &gSdlTerminate);
  gTerminateWrapped = true;
}

void unwrapTerminate() {
  if (!gTerminateWrapped) return;
  sigaction(SIGTERM, &gSdlTerminate, nullptr);
  gTerminateWrapped = false;
}

int quitStatus() { return gQuitSignal == SIGTERM ? 128 + SIGTERM : kWindowClosedStatus; }

// SDL keeps state of its own (hints, the event queue) until SDL_Quit: the last subsystem
// to go frees it, so nothing of SDL outlives the window.
void quitVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace

namespace {

// The host keys of the shared key table that an SDL key press stands for. Without Num Lock
// the keypad is the cursor block; with it the digits come as text input.
std::optional<keys::HostKey> hostKeyFor(std::int32_t keycode, std::uint16_t modifiers) {
  using keys::HostKey;
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return HostKey::Enter;
    case SDLK_ESCAPE: return HostKey::Escape;
    case SDLK_BACKSPACE: return HostKey::Backspace;
    case SDLK_TAB: return (modifiers & KMOD_SHIFT) != 0 ? HostKey::ShiftTab : HostKey::Tab;
    case SDLK_UP: return HostKey::Up;
    case SDLK_DOWN: return HostKey::Down;
    case SDLK_LEFT: return HostKey::Left;
    case SDLK_RIGHT: return HostKey::Right;
    case SDLK_HOME: return HostKey::Home;
    case SDLK_END: return HostKey::End;
    case SDLK_PAGEUP: return HostKey::PageUp;
    case SDLK_PAGEDOWN: return HostKey::PageDown;
    case SDLK_INSERT: return HostKey::Insert;
    case SDLK_DELETE: return HostKey::Delete;
    default: break;
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
    return static_cast<HostKey>(static_cast<int>(HostKey::F1) + static_cast<int>(keycode - SDLK_F1));
  }
  if (numLock) return std::nullopt;
  switch (keycode) {
    case SDLK_KP_8: return HostKey::Up;
    case SDLK_KP_2: return HostKey::Down;
    case SDLK_KP_4: return HostKey::Left;
    case SDLK_KP_6: return HostKey::Right;
    case SDLK_KP_7: return HostKey::Home;
    case SDLK_KP_1: return HostKey::End;
    case SDLK_KP_9: return HostKey::PageUp;
    case SDLK_KP_3: return HostKey::PageDown;
    case SDLK_KP_0: return HostKey::Insert;
    case SDLK_KP_PERIOD: return HostKey::Delete;
    default: return std::nullopt;
  }
}

}  // namespace

std::string keyTextForSdlKey(std::int32_t keycode, std::uint16_t modifiers) {
  if (const auto host = hostKeyFor(keycode, modifiers)) return keys::keyText(*host);
  // Ctrl with a letter gives its control code, as on the PC; no text input comes for it.
  if ((modifiers & KMOD_CTRL) != 0 && keycode >= SDLK_a && keycode <= SDLK_z) {
    return keys::characterText(static_cast<char32_t>(keycode - SDLK_a + 1)).value_or("");
  }
  return "";
}

std::string keyBytesForText(const char* utf8) {
  std::string bytes;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    // Decode one UTF-8 sequence; a malformed byte is skipped.
    char32_t code = 0;
    int length = 1;
    if (*p < 0x80) {
      code = *p;
    } else if ((*p & 0xE0) == 0xC0) {
      code = *p & 0x1F;
      length = 2;
    } else if ((*p & 0xF0) == 0xE0) {
      code = *p & 0x0F;
      length = 3;
    } else if ((*p & 0xF8) == 0xF0) {
      code = *p & 0x07;
      length = 4;
    } else {
      ++p;
      continue;
    }
    bool valid = true;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        valid = false;
        length = i;
        break;
      }
      code = (code << 6) | (p[i] & 0x3F);
    }
    p += length;
    if (!valid) continue;
    if (const auto text = keys::characterText(code)) bytes += *text;
  }
  return bytes;
}

int wholeScaleFor(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return 1;
  return std::max(1, std::min(areaWidth / frameWidth, areaHeight / frameHeight));
}

WindowConsole::WindowConsole(const FrontEndOptions& options) : options_(options) {
  // The picture is drawn into the window's own surface by whole-pixel copies: no 3D driver
  // is woken for a blinking cursor, and only the cursor's cell is sent when it blinks.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Left to itself SDL falls back to an invisible off-screen display, and the game would run
  // where nobody sees it. Without a desktop only the console's own display is worth trying.
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  const bool desktop = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!driverChosen && !desktop) SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw NoDisplay(std::string("no display to open a window on (") +
                    (desktop ? SDL_GetError() : "DISPLAY is not set") + ")");
  }
  wrapTerminate();
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    unwrapTerminate();
    quitVideo();
    throw NoDisplay("no display to open a window on (SDL found only its " + driver + " driver)");
  }
  const int width = window::frameWidth(options_.narrowGlyphs);
  const int height = window::kFrameHeight;
  SDL_Rect usable{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  scale_ = wholeScaleFor(usable.w, usable.h, width, height);
  window_ = SDL_CreateWindow("VORLANE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale_,
                             height * scale_, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    const std::string reason = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    unwrapTerminate();
    quitVideo();
    throw NoDisplay("no window could be opened (" + reason + ")");
  }
  SDL_SetWindowMinimumSize(window_, width / 2, height / 2);
  SDL_StartTextInput();
  if (const char* prefix = std::getenv(kFrameDumpVariable)) dumpPrefix_ = prefix;
  speaker_ = std::make_unique<Speaker>();
  blinkEpochMs_ = nowMs();
}

WindowConsole::~WindowConsole() {
  speaker_.reset();
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  unwrapTerminate();
  quitVideo();
}

bool WindowConsole::fullScreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowConsole::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: throw WindowClosed{quitStatus()};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
      // Anything that may have spoilt or resized the picture: draw it again.
      windowDirty_ = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = event.key.keysym.sym;
      const std::uint16_t mod = event.key.keysym.mod;
      if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) {
          SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          windowDirty_ = true;
        }
        break;
      }
      if (sym == SDLK_c && (mod & KMOD_CTRL) != 0) throw WindowClosed{};
      std::string key = keyTextForSdlKey(sym, mod);
      if (!key.empty()) queueKey(std::move(key));
      break;
    }
    case SDL_TEXTINPUT:
      for (const char byte : keyBytesForText(event.text.text)) queueKey(std::string(1, byte));
      break;
    default: break;
  }
}

void WindowConsole::pumpEvents() {
  // Pumped once and then drained, so every event already queued is seen here even when an
  // earlier drain stopped part-way (SDL_PollEvent would stop at its own end-of-poll mark).
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handleEvent(event);
}

void WindowConsole::waitForEvent(int ms) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, std::max(1, ms)) != 0) {
    handleEvent(event);
    pumpEvents();
  }
}

bool WindowConsole::cursorPhaseOn() const {
  return ((nowMs() - blinkEpochMs_) / kBlinkMs) % 2 == 0;
}

int WindowConsole::msUntilBlink() const {
  if (video().mode() != ScreenMode::Text || !video().cursorVisible()) return kIdleWaitMs;
  return kBlinkMs - static_cast<int>((nowMs() - blinkEpochMs_) % kBlinkMs) + 1;
}

void WindowConsole::presentIfNeeded() {
  const std::uint64_t change = video().changeCount();
  const bool screenChanged = !presentedOnce_ || change != presentedChange_;
  // The cursor shows steadily for a moment after each change, as it does after typing.
  if (screenChanged) blinkEpochMs_ = nowMs();
  const bool cursorOn = window::cursorMark(video(), options_.narrowGlyphs).shown && cursorPhaseOn();
  if (!screenChanged && !windowDirty_ && cursorOn == presentedCursorOn_) return;
  present(screenChanged, cursorOn);
  presentedChange_ = change;
  presentedCursorOn_ = cursorOn;
  presentedOnce_ = true;
  windowDirty_ = false;
}

void WindowConsole::present(bool screenChanged, bool cursorOn) {
  if (screenChanged) {
    window::renderFrame(video(), window::RenderOptions{options_.narrowGlyphs, false}, frame_);
    ++frames_;
  }
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame_.pixels.data(), frame_.width, frame_.height, 32,
                                                           frame_.width * 4, SDL_PIXELFORMAT_RGB888);
  if (target == nullptr || source == nullptr) {
    SDL_FreeSurface(source);
    return;
  }
  scale_ = wholeScaleFor(target->w, target->h, frame_.width, frame_.height);
  SDL_Rect dest{0, 0, frame_.width * scale_, frame_.height * scale_};
  if (dest.w > target->w || dest.h > target->h) {
    // A window made smaller than the frame: shrink to fit rather than cut the screen off.
    const double fit = std::min(static_cast<double>(target->w) / frame_.width,
                                static_cast<double>(target->h) / frame_.height);
    dest.w = std::max(1, static_cast<int>(frame_.width * fit));
    dest.h = std::max(1, static_cast<int>(frame_.height * fit));
  }
  dest.x = (target->w - dest.w) / 2;
  dest.y = (target->h - dest.h) / 2;
  const auto toWindow = [&](int x, int y, int width, int height) {
    const auto scaled = [](int value, int total, int size) {
      return static_cast<int>(static_cast<long long>(value) * size / total);
    };
    const int left = dest.x + scaled(x, frame_.width, dest.w);
    const int top = dest.y + scaled(y, frame_.height, dest.h);
    return SDL_Rect{left, top, std::max(1, dest.x + scaled(x + width, frame_.width, dest.w) - left),
                    std::max(1, dest.y + scaled(y + height, frame_.height, dest.h) - top)};
  };

  const window::CursorMark mark = window::cursorMark(video(), options_.narrowGlyphs);
  const bool whole = screenChanged || windowDirty_;
  if (whole) {
    // The letterbox around the frame is the border colour, so the screen seems to fill it.
    const palette::Rgb border = window::borderColour(video());
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, border.r, border.g, border.b));
    SDL_Rect to = dest;
    SDL_BlitScaled(source, nullptr, target, &to);
  }
  SDL_Rect cursorRect{};
  if (mark.shown) {
    cursorRect = toWindow(mark.x, mark.y, mark.width, mark.height);
    if (cursorOn) {
      SDL_FillRect(target, &cursorRect, SDL_MapRGB(target->format, mark.colour.r, mark.colour.g, mark.colour.b));
    } else if (!whole) {
      SDL_Rect from{mark.x, mark.y, mark.width, mark.height};
      SDL_Rect to = cursorRect;
      SDL_BlitScaled(source, &from, target, &to);
    }
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (mark.shown) {
    // Only the cursor blinked: send its cell alone.
    SDL_UpdateWindowSurfaceRects(window_, &cursorRect, 1);
  }
  SDL_FreeSurface(source);
  ++presents_;
  if (screenChanged && !dumpPrefix_.empty()) writeFrameDump(dest, target->w, target->h);
}

void WindowConsole::writeFrameDump(const SDL_Rect& dest, int outWidth, int outHeight) {
  int windowX = 0;
  int windowY = 0;
  SDL_GetWindowPosition(window_, &windowX, &windowY);
  const std::string ppm = dumpPrefix_ + ".ppm";
  const std::string txt = dumpPrefix_ + ".txt";
  window::writePpm(frame_, ppm + ".part");
  std::rename((ppm + ".part").c_str(), ppm.c_str());
  std::ofstream file(txt + ".part");
  const bool text = video().mode() == ScreenMode::Text;
  file << "frame " << frames_ << " mode " << (text ? "text" : "graphics") << " scale " << scale_ << " x "
       << dest.x << " y " << dest.y << " width " << dest.w << " height " << dest.h << " window " << windowX
       << ' ' << windowY << ' ' << outWidth << ' ' << outHeight << "\n";
  const int rows = text ? VideoMemory::kRows : VideoMemory::kGraphicsRows;
  const int columns = text ? VideoMemory::kColumns : VideoMemory::kGraphicsColumns;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const std::uint8_t ch = text ? video().cell(row, column).ch : video().graphicsChar(row, column);
      file << cp437::toUtf8(ch == 0 ? ' ' : ch);
    }
    file << "\n";
  }
  file.close();
  std::rename((txt + ".part").c_str(), txt.c_str());
}

void WindowConsole::gatherInput() {
  pumpEvents();
  presentIfNeeded();
}

void WindowConsole::waitForInput() {
  // Nothing happened since the last empty poll: wait for input here instead of spinning,
  // waking for the cursor's blink.
  waitForEvent(std::min(kIdleWaitMs, msUntilBlink()));
  presentIfNeeded();
}

void WindowConsole::pause(int counts) {
  noteActivity();
  const std::uint64_t deadline = nowMs() + static_cast<std::uint64_t>(std::max(0, counts));
  for (;;) {
    pumpEvents();
    presentIfNeeded();
    const std::uint64_t now = nowMs();
    if (now >= deadline) break;
    waitForEvent(std::min(static_cast<int>(deadline - now), msUntilBlink()));
  }
}

void WindowConsole::playTone(int hz, float ticks) {
  noteActivity();
  pumpEvents();
  presentIfNeeded();
  speaker_->playTone(hz, ticks);
}

void WindowConsole::beep() { playTone(kBeepHz, static_cast<float>(kBeepSeconds * kTicksPerSecond)); }

int WindowConsole::equipmentByte() { return options_.monochrome ? kEquipmentMonochrome : kEquipmentColor; }

}  // namespace vorlane
