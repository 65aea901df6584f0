/*
 * Translates curses key codes into the game's key texts, and uses that same translation to list
 * the byte sequences a terminal sends for those keys. describedKeySequences looks up each
 * capability in a table, pairs its bytes with the text cursesKeyText gives for the matching code,
 * and returns the pairs. The lookup needs the terminal's description to be set up first.
 */
#include "platform/terminal/curses_keys.hpp"

// Only the key code constants of curses are used here.
#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/keys.hpp"
#include "platform/terminal/terminfo.hpp"

namespace vorlane::keys {

std::optional<std::string> cursesKeyText(int keyCode) {
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(12)) {
    // Relies on F1 to F12 standing next to each other, in order, in HostKey: KEY_F(3) is two past
    // KEY_F(1) and so gives HostKey::F3.
    return keyText(static_cast<HostKey>(static_cast<int>(HostKey::F1) + keyCode - KEY_F(1)));
  }
  switch (keyCode) {
    // The PC's grey cursor keys give the same codes with Shift held.
    case KEY_UP:
    case KEY_SR: return keyText(HostKey::Up);
    case KEY_DOWN:
    case KEY_SF: return keyText(HostKey::Down);
    case KEY_LEFT:
    case KEY_SLEFT: return keyText(HostKey::Left);
    case KEY_RIGHT:
    case KEY_SRIGHT: return keyText(HostKey::Right);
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

std::vector<terminal::KeySequence> describedKeySequences() {
  // Pairs terminfo capability names with curses codes. A code added here also needs a case in
  // cursesKeyText, or its sequence is left out of the result.
  static constexpr struct {
    const char* capability;
    int code;
  } kCapabilities[] = {
      {"kcuu1", KEY_UP},   {"kcud1", KEY_DOWN},    {"kcub1", KEY_LEFT},  {"kcuf1", KEY_RIGHT}, {"kri", KEY_SR},
      {"kind", KEY_SF},    {"kLFT", KEY_SLEFT},    {"kRIT", KEY_SRIGHT}, {"khome", KEY_HOME},  {"kend", KEY_END},
      {"kpp", KEY_PPAGE},  {"knp", KEY_NPAGE},     {"kich1", KEY_IC},    {"kdch1", KEY_DC},    {"ka1", KEY_A1},
      {"ka3", KEY_A3},     {"kc1", KEY_C1},        {"kc3", KEY_C3},      {"kfnd", KEY_FIND},   {"kslt", KEY_SELECT},
      {"kent", KEY_ENTER}, {"kbs", KEY_BACKSPACE}, {"kcbt", KEY_BTAB},   {"kf1", KEY_F(1)},    {"kf2", KEY_F(2)},
      {"kf3", KEY_F(3)},   {"kf4", KEY_F(4)},      {"kf5", KEY_F(5)},    {"kf6", KEY_F(6)},    {"kf7", KEY_F(7)},
      {"kf8", KEY_F(8)},   {"kf9", KEY_F(9)},      {"kf10", KEY_F(10)},  {"kf11", KEY_F(11)},  {"kf12", KEY_F(12)},
  };
  std::vector<terminal::KeySequence> sequences;
  for (const auto& entry : kCapabilities) {
    const char* bytes = terminal::capability(entry.capability);
    // A key the terminal does not describe is skipped, so the list may be shorter than the table.
    // Several sequences may carry the same key text, as kcuu1 and kri both do for Up.
    if (bytes == nullptr) continue;
    if (std::optional<std::string> key = cursesKeyText(entry.code)) sequences.push_back({bytes, *key});
  }
  return sequences;
}

}  // namespace vorlane::keys
