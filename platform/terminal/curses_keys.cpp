#include "platform/terminal/curses_keys.hpp"

// Only the key code constants of curses are used here.
#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/keys.hpp"

namespace vorlane::keys {

std::optional<std::string> cursesKeyText(int keyCode) {
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(12)) {
    return keyText(static_cast<HostKey>(static_cast<int>(HostKey::F1) + keyCode - KEY_F(1)));
  }
  switch (keyCode) {
    case KEY_UP: return keyText(HostKey::Up);
    case KEY_DOWN: return keyText(HostKey::Down);
    case KEY_LEFT: return keyText(HostKey::Left);
    case KEY_RIGHT: return keyText(HostKey::Right);
    case KEY_HOME:
    case KEY_A1:    // keypad 7
    case KEY_FIND:  // Home on terminals in VT220 mode
      return keyText(HostKey::Home);
    case KEY_END:
    case KEY_C1:      // keypad 1
    case KEY_SELECT:  // End on terminals in VT220 mode
      return keyText(HostKey::End);
    case KEY_PPAGE:
    case KEY_A3:  // keypad 9
      return keyText(HostKey::PageUp);
    case KEY_NPAGE:
    case KEY_C3:  // keypad 3
      return keyText(HostKey::PageDown);
    case KEY_IC: return keyText(HostKey::Insert);
    case KEY_DC: return keyText(HostKey::Delete);
    case KEY_ENTER: return keyText(HostKey::Enter);
    case KEY_BACKSPACE: return keyText(HostKey::Backspace);
    case KEY_BTAB: return keyText(HostKey::ShiftTab);
    default: return std::nullopt;  // KEY_MOUSE, KEY_RESIZE and everything unknown
  }
}

}  // namespace vorlane::keys
