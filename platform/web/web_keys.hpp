// The browser's named keys (KeyboardEvent.key: "ArrowUp", "Enter", "F1", ...) in the game's
// key texts, through the shared key table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane::web {

// The key text for a browser key name that is not a character; nullopt for names the PC
// keyboard has no key for (modifiers alone, media keys, "Unidentified", ...). Typed
// characters go through keys::characterText.
std::optional<std::string> namedKeyText(std::string_view name, bool shift);

}  // namespace vorlane::web
