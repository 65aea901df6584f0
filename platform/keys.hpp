// The game's key texts: "" for no key, one byte for an ordinary key, "\0" followed by the
// scan code for an extended key. Every front-end translates its keys through here: the
// terminal's key decoder hands in typed characters and HostKeys for the sequences it knows, the
// window and the web page map their own key names onto HostKey. One table, so every front-end
// gives the game the same texts.
#pragma once

#include <optional>
#include <string>

namespace vorlane::keys {

// Scan codes of the extended keys.
inline constexpr int kScanUp = 72;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanDown = 80;
inline constexpr int kScanHome = 71;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanPageUp = 73;
inline constexpr int kScanPageDown = 81;
inline constexpr int kScanInsert = 82;
inline constexpr int kScanDelete = 83;
inline constexpr int kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr int kScanF11 = 133;
inline constexpr int kScanF12 = 134;
inline constexpr int kScanShiftTab = 15;
inline constexpr int kScanAltEnter = 28;
inline constexpr int kScanAltBackspace = 14;
inline constexpr int kScanAltTab = 165;

// "\0" followed by the scan code.
std::string extended(int scanCode);
// The scan code of function key n (1..12).
int functionKeyScan(int n);

inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kUp = std::string("\0H", 2);
inline const std::string kDown = std::string("\0P", 2);
inline const std::string kLeft = std::string("\0K", 2);
inline const std::string kRight = std::string("\0M", 2);
inline const std::string kPageDown = std::string("\0Q", 2);

// The keys of a host keyboard that are not plain characters, independent of any library.
enum class HostKey {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Enter,  // Enter, Return and keypad Enter alike
  Escape,
  Backspace,
  Tab,
  ShiftTab,
};

// The key text the game receives for a host key.
std::string keyText(HostKey key);

// The key text for a typed character (a Unicode code point): printable ASCII as typed, so
// "Y" and "y" stay distinct; the control characters of Enter, Esc, Backspace and Tab as the
// PC gives them; other control codes as their byte. Characters beyond ASCII become their
// code page 437 byte where the PC has one. nullopt when the game could not receive it.
std::optional<std::string> characterText(char32_t ch);

// The key text of Alt held with the key that types `ch` (shifted or not, on the US layout):
// on the PC that is one extended key, "\0" and the key's Alt scan code, which the game's
// questions and its turn ignore like any other extended key. Alt+Space gives the space
// itself. nullopt for a character whose key has no Alt code.
std::optional<std::string> altKeyText(char32_t ch);

}  // namespace vorlane::keys
