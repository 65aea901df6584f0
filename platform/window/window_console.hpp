// The game in its own window (SDL2): the screen drawn pixel for pixel in the VGA glyphs and
// colours, at a whole scale or a sharp one that fills the display, letterboxed in the border
// colour, and only what changed sent to the display; keys from the keyboard, tones from the
// shared speaker.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/console.hpp"
#include "platform/frame_renderer.hpp"
#include "platform/frame_scale.hpp"
#include "platform/front_end.hpp"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace vorlane {

class Speaker;

// The exit status of a program ended by closing its window, as for an interrupt.
inline constexpr int kWindowClosedStatus = 130;

// Thrown from a wait point when the player closes the window (or presses Ctrl+C in it), or
// a signal told the program to stop (status 128 + n): the program ends like an interrupt,
// without the companion. Carries the exit status of vorlane.
struct WindowClosed {
  int status = kWindowClosedStatus;
};

// No window could be opened; what() is the reason.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The key text an SDL key press gives, or "" when the key gives none here: printable
// characters arrive as text input instead, so that "Y" and "y" differ.
std::string keyTextForSdlKey(std::int32_t keycode, std::uint16_t modifiers);
// The key texts of an SDL text input (UTF-8): one CP437 byte per character the PC
// character set holds; other characters give nothing.
std::string keyBytesForText(const char* utf8);

class WindowConsole : public Console {
 public:
  // Opens the window; throws NoDisplay when there is no display to open it on.
  explicit WindowConsole(const FrontEndOptions& options);
  ~WindowConsole() override;

  void pause(int counts) override;
  void playTone(int hz, float ticks) override;
  void beep() override;
  int equipmentByte() override;

  // How often the window has been presented, and how many of those drew a changed screen;
  // a test or benchmark counts redraws with them.
  long presentCount() const { return presents_; }
  long frameCount() const { return frames_; }
  // Whole-pixel scale of the frame in the window now, 0 while it is drawn at a sharp scale.
  int scale() const { return placement_.wholeScale; }
  // Where the picture lies in the window (or the display, in full screen).
  const frame::Placement& placement() const { return placement_; }
  // The window pixels the last present sent to the display: the bounding box and the count.
  const frame::Rect& lastUpdate() const { return lastUpdate_; }
  long lastUpdatePixels() const { return lastUpdatePixels_; }
  bool fullScreen() const;

  // Waits for a key asleep: nothing but an event, a signal or the cursor's blink wakes it.
  std::string takeKey() override;

 protected:
  void gatherInput() override;
  void waitForInput() override;

 private:
  void handleEvent(const SDL_Event& event);
  // Throws WindowClosed when a signal asked the program to end.
  void serviceSignals();
  // Takes every event waiting, without blocking.
  void pumpEvents();
  // Waits up to `ms` for one event and handles it (and everything behind it).
  void waitForEvent(int ms);
  // Waits for one event with no time limit but the cursor's next blink.
  void waitForKeyEvent();
  // The thread that wakes a wait for an event when a signal comes; without it (no thread
  // could be started) the key waits wake now and then.
  void startSignalWaker();
  void stopSignalWaker();
  // Redraws the window when the screen, the cursor phase or the window itself changed.
  void presentIfNeeded();
  void present(bool screenChanged, bool cursorOn);
  // Makes a window that fills the display smaller by the window manager's frame round it,
  // once that is known; `lastChance` gives up waiting for one.
  void fitFrameOnDisplay(bool lastChance);
  // Lays the picture into an area of the window's size; the next present draws all of it.
  void place(frame::Size area, bool fullScreen);
  bool cursorPhaseOn() const;
  // Milliseconds until the cursor's blink phase next changes, or a long wait when the
  // cursor is not showing.
  int msUntilBlink() const;

  FrontEndOptions options_;
  double stretch_ = 1.0;
  frame::Size usable_;
  bool fitPending_ = false;
  bool textOfAltKey_ = false;  // the text input behind an Alt key is dropped
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Speaker> speaker_;
  std::thread signalWaker_;
  int signalWakeWrite_ = -1;
  frame::Frame frame_;
  frame::RenderedScreen rendered_;
  frame::Placement placement_;
  frame::Size placedArea_;
  bool placedFullScreen_ = false;
  frame::AxisMap xMap_;
  frame::AxisMap yMap_;
  // The picture in the layout of the frame's pixels when the window's own surface has
  // another (drawn here, then converted by SDL into the window).
  SDL_Surface* canvas_ = nullptr;
  palette::Rgb letterbox_{};
  frame::Rect lastUpdate_;
  long lastUpdatePixels_ = 0;
  std::uint64_t presentedChange_ = 0;
  bool presentedCursorOn_ = false;
  bool windowDirty_ = true;
  bool presentedOnce_ = false;
  std::uint64_t blinkEpochMs_ = 0;
  long presents_ = 0;
  long frames_ = 0;
  std::string dumpPrefix_;  // where each new frame is also written, for the tests
};

}  // namespace vorlane
