/*
 * Checks the translation of browser key names into the key texts used on the PC, one call of
 * namedKeyText per table row. The first test takes names that have a PC key and compares the text
 * exactly, with Shift held where that could matter. The second takes names that must give no
 * value, which is distinct from giving an empty text.
 */
#include "platform/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.hpp"

namespace vorlane::web {
namespace {

TEST(WebKeys, TheBrowsersKeyNamesGiveThePcKeys) {
  // Shift changes Tab but leaves Enter as it is, hence two rows for each. F1 to F10 are
  // consecutive codes, so F5 is kScanF1 + 4 and F10 is kScanF1 + 9; F11 and F12 have constants of
  // their own.
  const struct {
    const char* name;
    bool shift;
    std::string text;
  } cases[] = {
      {"ArrowUp", false, keys::kUp},
      {"ArrowDown", false, keys::kDown},
      {"ArrowLeft", false, keys::kLeft},
      {"ArrowRight", false, keys::kRight},
      {"Enter", false, keys::kEnter},
      {"Enter", true, keys::kEnter},
      {"Escape", false, keys::kEscape},
      {"Backspace", false, keys::kBackspace},
      {"Tab", false, keys::kTab},
      {"Tab", true, keys::extended(keys::kScanShiftTab)},
      {"Home", false, keys::extended(keys::kScanHome)},
      {"End", false, keys::extended(keys::kScanEnd)},
      {"PageUp", false, keys::extended(keys::kScanPageUp)},
      {"PageDown", false, keys::kPageDown},
      {"Insert", false, keys::extended(keys::kScanInsert)},
      {"Delete", false, keys::extended(keys::kScanDelete)},
      {"F1", false, keys::extended(keys::kScanF1)},
      {"F5", false, keys::extended(keys::kScanF1 + 4)},
      {"F10", false, keys::extended(keys::kScanF1 + 9)},
      {"F11", false, keys::extended(keys::kScanF11)},
      {"F12", false, keys::extended(keys::kScanF12)},
  };
  for (const auto& c : cases) {
    const auto text = namedKeyText(c.name, c.shift);
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(text.has_value()) << c.name;
    EXPECT_EQ(*text, c.text) << c.name << (c.shift ? " with Shift" : "");
  }
}

TEST(WebKeys, KeysThePcHasNotStayTheBrowsers) {
  // Modifiers alone, keys of today's keyboards, what an input method sends, and near misses.
  for (const char* name : {"Shift", "Control", "Alt", "Meta", "CapsLock", "F13", "ContextMenu", "AudioVolumeUp",
                           "Unidentified", "Dead", "Process", "arrowup", "Arrow", ""}) {
    EXPECT_FALSE(namedKeyText(name, false).has_value()) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace vorlane::web
