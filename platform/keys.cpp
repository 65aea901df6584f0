#include "platform/keys.hpp"

#include <array>
#include <string_view>

#include "platform/cp437.hpp"

namespace vorlane::keys {

std::string extended(int scanCode) {
  std::string key(1, '\0');
  key += static_cast<char>(scanCode);
  return key;
}

int functionKeyScan(int n) {
  if (n == 11) return kScanF11;
  if (n == 12) return kScanF12;
  return kScanF1 + n - 1;
}

std::string keyText(HostKey key) {
  switch (key) {
    case HostKey::Up: return extended(kScanUp);
    case HostKey::Down: return extended(kScanDown);
    case HostKey::Left: return extended(kScanLeft);
    case HostKey::Right: return extended(kScanRight);
    case HostKey::Home: return extended(kScanHome);
    case HostKey::End: return extended(kScanEnd);
    case HostKey::PageUp: return extended(kScanPageUp);
    case HostKey::PageDown: return extended(kScanPageDown);
    case HostKey::Insert: return extended(kScanInsert);
    case HostKey::Delete: return extended(kScanDelete);
    case HostKey::F1:
    case HostKey::F2:
    case HostKey::F3:
    case HostKey::F4:
    case HostKey::F5:
    case HostKey::F6:
    case HostKey::F7:
    case HostKey::F8:
    case HostKey::F9:
    case HostKey::F10:
    case HostKey::F11:
    case HostKey::F12: return extended(functionKeyScan(static_cast<int>(key) - static_cast<int>(HostKey::F1) + 1));
    case HostKey::Enter: return kEnter;
    case HostKey::Escape: return kEscape;
    case HostKey::Backspace: return kBackspace;
    case HostKey::Tab: return kTab;
    case HostKey::ShiftTab: return extended(kScanShiftTab);
  }
  return {};
}

namespace {

// The code page 437 byte of a character above ASCII, 0 where the PC has none.
std::uint8_t cp437Byte(char32_t ch) {
  static const std::array<char32_t, 128> kHigh = [] {
    std::array<char32_t, 128> table{};
    for (int byte = 128; byte < 256; ++byte) table[byte - 128] = cp437::toUnicode(static_cast<std::uint8_t>(byte));
    return table;
  }();
  for (int i = 0; i < 128; ++i) {
    if (kHigh[i] == ch) return static_cast<std::uint8_t>(128 + i);
  }
  return 0;
}

}  // namespace

std::optional<std::string> characterText(char32_t ch) {
  switch (ch) {
    case U'\r':
    case U'\n':  // some terminals and pipes send a line feed for Enter
      return kEnter;
    case 0x7F:  // what the Backspace key sends on most terminals
    case 0x08: return kBackspace;
    case 0x1B: return kEscape;
    case U'\t': return kTab;
    default: break;
  }
  if (ch == 0) return std::nullopt;
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  if (const std::uint8_t byte = cp437Byte(ch); byte != 0) return std::string(1, static_cast<char>(byte));
  return std::nullopt;
}

std::optional<std::string> altKeyText(char32_t ch) {
  // The US layout's shifted characters, as the key that types them.
  static constexpr std::string_view kShifted = "!@#$%^&*()_+{}:\"~|<>?";
  static constexpr std::string_view kUnshifted = "1234567890-=[];'`\\,./";
  // The keys of the main block in the order of their codes, from each run's first code.
  static constexpr struct {
    std::string_view keys;
    int firstScan;
  } kRuns[] = {{"1234567890-=", 120},  // the digit row has Alt codes of its own
               {"qwertyuiop[]", 16},
               {"asdfghjkl;'`", 30},
               {"\\zxcvbnm,./", 43}};
  if (ch >= U'A' && ch <= U'Z') ch += U'a' - U'A';
  if (ch < 0x80) {
    if (const std::size_t at = kShifted.find(static_cast<char>(ch)); at != std::string_view::npos) ch = kUnshifted[at];
    for (const auto& run : kRuns) {
      if (const std::size_t at = run.keys.find(static_cast<char>(ch)); at != std::string_view::npos) {
        return extended(run.firstScan + static_cast<int>(at));
      }
    }
  }
  switch (ch) {
    case U' ': return std::string(" ");
    case U'\r':
    case U'\n': return extended(kScanAltEnter);
    case 0x7F:
    case 0x08: return extended(kScanAltBackspace);
    case U'\t': return extended(kScanAltTab);
    default: return std::nullopt;
  }
}

}  // namespace vorlane::keys
