// The SDL key presses and text input the window gets, in the game's key texts.
#include "platform/window/sdl_keys.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.hpp"

namespace vorlane::window {
namespace {

using keys::extended;

struct KeyCase {
  SDL_Keycode keycode;
  std::uint16_t modifiers;
  std::string expected;
};

TEST(WindowKeys, KeyPressesGiveTheGameKeyTexts) {
  const KeyCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
      {SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_TAB, KMOD_LSHIFT, extended(15)},
      {SDLK_UP, KMOD_NONE, keys::kUp},
      {SDLK_DOWN, KMOD_NONE, keys::kDown},
      {SDLK_LEFT, KMOD_NONE, keys::kLeft},
      {SDLK_RIGHT, KMOD_NONE, keys::kRight},
      {SDLK_HOME, KMOD_NONE, extended(71)},
      {SDLK_END, KMOD_NONE, extended(79)},
      {SDLK_PAGEUP, KMOD_NONE, extended(73)},
      {SDLK_PAGEDOWN, KMOD_NONE, keys::kPageDown},
      {SDLK_INSERT, KMOD_NONE, extended(82)},
      {SDLK_DELETE, KMOD_NONE, extended(83)},
      {SDLK_F1, KMOD_NONE, extended(59)},
      {SDLK_F10, KMOD_NONE, extended(68)},
      {SDLK_F11, KMOD_NONE, extended(133)},
      {SDLK_F12, KMOD_NONE, extended(134)},
      // The keypad without Num Lock is the cursor block.
      {SDLK_KP_8, KMOD_NONE, keys::kUp},
      {SDLK_KP_2, KMOD_NONE, keys::kDown},
      {SDLK_KP_4, KMOD_NONE, keys::kLeft},
      {SDLK_KP_6, KMOD_NONE, keys::kRight},
      {SDLK_KP_7, KMOD_NONE, extended(71)},
      {SDLK_KP_3, KMOD_NONE, keys::kPageDown},
      {SDLK_KP_PERIOD, KMOD_NONE, extended(83)},
      // With Num Lock its digits arrive as text input instead.
      {SDLK_KP_8, KMOD_NUM, ""},
      {SDLK_KP_2, KMOD_NUM, ""},
      // Printable keys arrive as text input, so the key press itself gives nothing.
      {SDLK_y, KMOD_NONE, ""},
      {SDLK_y, KMOD_LSHIFT, ""},
      {SDLK_q, KMOD_NONE, ""},
      {SDLK_SPACE, KMOD_NONE, ""},
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
      // Ctrl with a letter gives its control code.
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},
      // The grey keys give the same codes with Shift or Ctrl held, as on the PC.
      {SDLK_UP, KMOD_LSHIFT, keys::kUp},
      {SDLK_DOWN, KMOD_RSHIFT, keys::kDown},
      {SDLK_LEFT, KMOD_LCTRL, keys::kLeft},
      {SDLK_RIGHT, KMOD_LCTRL | KMOD_LSHIFT, keys::kRight},
      // Alt with a key of the main block is one extended key, the PC's Alt code.
      {SDLK_y, KMOD_LALT, extended(21)},
      {SDLK_n, KMOD_RALT, extended(49)},
      {SDLK_q, KMOD_LALT | KMOD_LSHIFT, extended(16)},
      {SDLK_1, KMOD_LALT, extended(120)},
      {SDLK_LEFTBRACKET, KMOD_LALT, extended(26)},
      {SDLK_SPACE, KMOD_LALT, ""},  // its text input gives the space
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(keyTextForSdlKey(c.keycode, c.modifiers), c.expected)
        << SDL_GetKeyName(c.keycode) << " with modifiers " << c.modifiers;
  }
}

TEST(WindowKeys, TextInputKeepsCaseAndMapsToThePcCharacterSet) {
  EXPECT_EQ(keyBytesForText("Y"), "Y");
  EXPECT_EQ(keyBytesForText("y"), "y");
  EXPECT_EQ(keyBytesForText("Nn "), "Nn ");
  EXPECT_EQ(keyBytesForText("\xC3\xA9"), "\x82");  // é
  EXPECT_EQ(keyBytesForText("\xC2\xA3"), "\x9C");  // £
  EXPECT_EQ(keyBytesForText("\xE2\x82\xAC"), "");  // € is not in the PC character set
  EXPECT_EQ(keyBytesForText("\xC3"
                            "a"),
            "a");                                      // a broken sequence is skipped
  EXPECT_EQ(keyBytesForText("\xE9q\xC0\xAFn"), "qn");  // Latin-1 and overlong bytes too
  EXPECT_EQ(keyBytesForText(""), "");
}

}  // namespace
}  // namespace vorlane::window
