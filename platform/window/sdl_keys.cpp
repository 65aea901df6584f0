#include "platform/window/sdl_keys.hpp"

#include <SDL.h>

#include <optional>

#include "platform/keys.hpp"
#include "platform/utf8.hpp"

namespace vorlane::window {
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
  // Alt with a key of the main block is one extended key, as on the PC; the keys of that
  // block are named by what they type unshifted.
  if ((modifiers & KMOD_ALT) != 0 && keycode > SDLK_SPACE && keycode < 0x80) {
    return keys::altKeyText(static_cast<char32_t>(keycode)).value_or("");
  }
  return "";
}

std::string keyBytesForText(const char* utf8) {
  std::string bytes;
  utf8::Decoder decoder;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    const std::optional<char32_t> code = decoder.take(*p);
    if (!code) continue;
    if (const auto text = keys::characterText(*code)) bytes += *text;
  }
  return bytes;
}

}  // namespace vorlane::window
