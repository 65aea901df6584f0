#include "platform/terminal/terminal_input.hpp"

#include <cstddef>

namespace vorlane::terminal {
namespace {

constexpr int kEscape = 0x1b;
constexpr int kMouseReportBytes = 3;  // button, column and line after "ESC [ M"

bool isParameter(int ch) { return ch >= 0x30 && ch <= 0x3f; }     // digits ; < = > ?
bool isIntermediate(int ch) { return ch >= 0x20 && ch <= 0x2f; }  // space ! " # ... /
bool isFinal(int ch) { return ch >= 0x40 && ch <= 0x7e; }

}  // namespace

std::vector<InputEvent> ReportFilter::filter(const std::vector<InputEvent>& burst) {
  std::vector<InputEvent> typed;
  for (std::size_t i = 0; i < burst.size(); ++i) {
    const InputEvent& event = burst[i];
    // Reports are bytes; a key curses recognised (or a resize) is never part of one.
    if (event.keyCode && event.value != keyMouse_) {
      typed.push_back(event);
      continue;
    }
    const int ch = event.keyCode ? -1 : event.value;
    switch (state_) {
      case State::MouseBytes:
        if (--bytesLeft_ <= 0) state_ = State::Typed;
        continue;
      case State::SgrMouseRest:
        if (ch >= 0 && isParameter(ch)) continue;
        state_ = State::Typed;
        if (ch == 'M' || ch == 'm') continue;
        break;  // not a report after all: the event is the player's
      case State::Sequence:
        if (ch >= 0 && (isParameter(ch) || isIntermediate(ch))) {
          sequenceHasParameters_ = true;
          continue;
        }
        state_ = State::Typed;
        if (ch >= 0 && isFinal(ch)) {
          // "ESC [ M" with nothing between is a mouse report in the old form.
          if (ch == 'M' && !sequenceHasParameters_) {
            state_ = State::MouseBytes;
            bytesLeft_ = kMouseReportBytes;
          }
          continue;
        }
        break;
      case State::Typed: break;
    }
    if (event.keyCode && event.value == keyMouse_) {
      state_ = sgrMouse_ ? State::SgrMouseRest : State::MouseBytes;
      bytesLeft_ = kMouseReportBytes;
      continue;
    }
    // Esc with "[" right behind it in the same burst is a sequence curses did not know; a
    // lone Esc, or one followed by another key, is the Esc key.
    if (ch == kEscape && i + 1 < burst.size() && !burst[i + 1].keyCode && burst[i + 1].value == '[') {
      ++i;
      state_ = State::Sequence;
      sequenceHasParameters_ = false;
      continue;
    }
    typed.push_back(event);
  }
  return typed;
}

}  // namespace vorlane::terminal
