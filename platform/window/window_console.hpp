// The window's console, private to the window and its tests (the program sees window.hpp):
// the screen drawn pixel for pixel in the VGA glyphs and colours, at a whole scale or a sharp
// one that fills the display, letterboxed in the border colour, and only what changed sent
// to the display; keys from the keyboard, tones from the shared speaker.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.hpp"
#include "platform/frame_renderer.hpp"
#include "platform/frame_scale.hpp"
#include "platform/front_end.hpp"
#include "platform/window/window.hpp"
#include "platform/window/window_signals.hpp"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace vorlane {

class Speaker;

class WindowConsole : public Console {
 public:
  // Opens the window; throws NoDisplay when there is no display to open it on.
  explicit WindowConsole(const FrontEndOptions& options);
  ~WindowConsole() override;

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

 protected:
  void gatherInput() override;
  void presentIfChanged() override;
  // Asleep: nothing but an event, a signal or the cursor's blink wakes it.
  void waitForInput(int timeoutMs) override;
  void sleepFor(double ms) override;
  bool soundTone(int hz, float ticks) override;
  void finishSound() override;

 private:
  void handleEvent(const SDL_Event& event);
  // Throws FrontEndLeft when a signal asked the program to end or another client destroyed
  // the window.
  void serviceSignals();
  // Takes every event waiting, without blocking.
  void pumpEvents();
  // Waits up to `ms` for one event and handles it (and everything behind it).
  void waitForEvent(int ms);
  // Waits for one event with no time limit but the cursor's next blink.
  void waitForKeyEvent();
  // Redraws the window when the screen, the cursor phase or the window itself changed.
  void presentIfNeeded();
  void present(bool screenChanged, bool cursorOn);
  // Makes a window too large for the display with the window manager's frame round it
  // smaller, and moves one whose frame reaches beyond the display, once that frame is known;
  // `lastChance` gives up waiting for one.
  void fitFrameOnDisplay(bool lastChance);
  // Alt+Enter: full screen, or back to the window.
  void toggleFullScreen();
  // Says in one line that the scale asked for does not fit the display, once.
  void sayIfScaleCut(frame::Size size);
  // Lays the picture into an area of the window's size; the next present draws all of it.
  void place(frame::Size area, bool fullScreen);
  bool cursorPhaseOn() const;
  // Milliseconds until the cursor's blink phase next changes, or a long wait when the
  // cursor is not showing.
  int msUntilBlink() const;

  FrontEndOptions options_;
  double stretch_ = 1.0;
  frame::Rect usable_;  // the display's area that panels leave, where the window opens
  bool fitPending_ = false;
  bool scaleCutSaid_ = false;
  bool textOfAltKey_ = false;  // the text input behind an Alt key is dropped
  SDL_Window* window_ = nullptr;
  // On X: the display (Xlib's Display*) and the window SDL shows the game in.
  void* x11Display_ = nullptr;
  unsigned long x11Window_ = 0;
  std::unique_ptr<Speaker> speaker_;
  std::optional<window::WindowSignals> signals_;  // while SDL's video runs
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
