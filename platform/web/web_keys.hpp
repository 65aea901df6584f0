// The browser's keys in the game's key texts, through the shared key table: a named key of
// KeyboardEvent.key ("ArrowUp", "Enter", "F1", ...) or a typed character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane::web {

// The key text for a browser key name that is not a character; nullopt for names the PC
// keyboard has no key for (modifiers alone, media keys, "Unidentified", ...).
std::optional<std::string> namedKeyText(std::string_view name, bool shift);

// The key text for a typed character (a Unicode code point).
std::optional<std::string> characterKeyText(char32_t ch);

}  // namespace vorlane::web
