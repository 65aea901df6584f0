/*
 * Turns the browser's name for a key into the key text the console queues, by looking the name up
 * in a fixed table of host keys and asking the shared key table for that key's text.
 */
#include "platform/web/web_keys.hpp"

#include <array>
#include <utility>

#include "platform/keys.hpp"

namespace vorlane::web {
namespace {

using keys::HostKey;

// KeyboardEvent.key values of the keys that are not characters. The keypad without Num
// Lock already arrives as these names.
constexpr std::array<std::pair<std::string_view, HostKey>, 26> kNamedKeys{{
    {"ArrowUp", HostKey::Up},
    {"ArrowDown", HostKey::Down},
    {"ArrowLeft", HostKey::Left},
    {"ArrowRight", HostKey::Right},
    {"Home", HostKey::Home},
    {"End", HostKey::End},
    {"PageUp", HostKey::PageUp},
    {"PageDown", HostKey::PageDown},
    {"Insert", HostKey::Insert},
    {"Delete", HostKey::Delete},
    {"F1", HostKey::F1},
    {"F2", HostKey::F2},
    {"F3", HostKey::F3},
    {"F4", HostKey::F4},
    {"F5", HostKey::F5},
    {"F6", HostKey::F6},
    {"F7", HostKey::F7},
    {"F8", HostKey::F8},
    {"F9", HostKey::F9},
    {"F10", HostKey::F10},
    {"F11", HostKey::F11},
    {"F12", HostKey::F12},
    {"Enter", HostKey::Enter},
    {"Escape", HostKey::Escape},
    {"Backspace", HostKey::Backspace},
    {"Tab", HostKey::Tab},
}};

}  // namespace

std::optional<std::string> namedKeyText(std::string_view name, bool shift) {
  for (const auto& [keyName, host] : kNamedKeys) {
    if (keyName != name) continue;
    // Shift matters for Tab alone: the browser gives "Tab" with or without it, so the shifted
    // press becomes a host key of its own here; for "ArrowUp" and the rest, shift is ignored.
    if (host == HostKey::Tab && shift) return keys::keyText(HostKey::ShiftTab);
    return keys::keyText(host);
  }
  return std::nullopt;
}

}  // namespace vorlane::web
