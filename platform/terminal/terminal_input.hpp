// Reports a terminal sends on its own once some program switched them on (mouse clicks,
// focus changes) and left them on. Curses knows none of them as keys and would hand their
// bytes on one by one: a click ends in "M", which the game takes for the Right key. This
// filter drops them whole, so only what the player typed reaches the game.
#pragma once

#include <vector>

namespace vorlane::terminal {

// One thing curses read: a curses key code (KEY_UP, KEY_MOUSE, ...) or a typed character.
struct InputEvent {
  bool keyCode = false;
  int value = 0;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class ReportFilter {
 public:
  // `keyMouseCode` is the curses code of a mouse report's start; `sgrMouse` tells whether
  // the terminal description starts mouse reports with "ESC [ <" (the rest is "b;x;yM" or
  // "...m") rather than "ESC [ M" (three bytes follow).
  ReportFilter(int keyMouseCode, bool sgrMouse) : keyMouse_(keyMouseCode), sgrMouse_(sgrMouse) {}

  // Takes one burst of input (everything that was waiting) and returns what the player
  // typed. A report cut between two bursts is still dropped whole.
  std::vector<InputEvent> filter(const std::vector<InputEvent>& burst);

 private:
  enum class State { Typed, Sequence, SgrMouseRest, MouseBytes };
  int keyMouse_;
  bool sgrMouse_;
  State state_ = State::Typed;
  bool sequenceHasParameters_ = false;
  int bytesLeft_ = 0;
};

}  // namespace vorlane::terminal
