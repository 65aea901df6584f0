/*
 * Checks how key codes from curses, and the byte sequences in a terminal's description, become the
 * key texts the game reads. cursesKeyText is tried directly with codes and answers with an
 * optional, empty when a code is no key. describedKeySequences takes no terminal as an argument,
 * so setupterm has to load a description before it is called. Both routes must end in the same
 * texts, so Up is the same key whether it comes as a code or as bytes.
 */
#include "platform/terminal/curses_keys.hpp"

#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>

#include "platform/keys.hpp"

namespace vorlane::keys {
namespace {

// Several codes may share one text: KEY_HOME, KEY_A1 and KEY_FIND all give extended(71). The
// shifted cursor keys give the same texts as the plain ones, so Shift is lost.
TEST(Keys, CursesKeyCodesGiveThePcKeyTexts) {
  const struct {
    int code;
    std::string text;
  } cases[] = {
      {KEY_UP, extended(72)},
      {KEY_DOWN, extended(80)},
      {KEY_LEFT, extended(75)},
      {KEY_RIGHT, extended(77)},
      {KEY_HOME, extended(71)},
      {KEY_END, extended(79)},
      {KEY_PPAGE, extended(73)},
      {KEY_NPAGE, extended(81)},
      {KEY_IC, extended(82)},
      {KEY_DC, extended(83)},
      {KEY_F(1), extended(59)},
      {KEY_F(10), extended(68)},
      {KEY_F(11), extended(133)},
      {KEY_F(12), extended(134)},
      {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},
      {KEY_A1, extended(71)},
      {KEY_C3, extended(81)},
      {KEY_FIND, extended(71)},
      {KEY_SELECT, extended(79)},
      {KEY_BTAB, extended(15)},
      // The grey cursor keys with Shift, as terminal descriptions name them.
      {KEY_SR, extended(72)},
      {KEY_SF, extended(80)},
      {KEY_SLEFT, extended(75)},
      {KEY_SRIGHT, extended(77)},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = cursesKeyText(c.code);
    // Stops the test here on an empty result, since the next line dereferences the optional.
    ASSERT_TRUE(text.has_value()) << "code " << c.code;
    EXPECT_EQ(*text, c.text) << "code " << c.code;
  }
  // The game's own names agree with the table.
  EXPECT_EQ(*cursesKeyText(KEY_UP), kUp);
  EXPECT_EQ(*cursesKeyText(KEY_DOWN), kDown);
  EXPECT_EQ(*cursesKeyText(KEY_LEFT), kLeft);
  EXPECT_EQ(*cursesKeyText(KEY_RIGHT), kRight);
  EXPECT_EQ(*cursesKeyText(KEY_NPAGE), kPageDown);
}

// F12 is the last function key with a text in the table above, so F13 must give none.
TEST(Keys, MouseResizeAndUnknownCodesAreNoKeys) {
  for (int code : {KEY_MOUSE, KEY_RESIZE, KEY_F(13), KEY_B2, KEY_MAX}) {
    EXPECT_FALSE(cursesKeyText(code).has_value()) << "code " << code;
  }
}

TEST(Keys, TheDescribedSequencesOfATerminalAreItsKeys) {
  int error = 0;
  // With an error pointer passed, setupterm returns a failure instead of ending the whole test
  // program. The cast is for declarations that take a plain char*.
  ASSERT_EQ(setupterm(const_cast<char*>("xterm-256color"), -1, &error), OK);
  const std::vector<terminal::KeySequence> sequences = describedKeySequences();
  // Returns the key of the first sequence whose bytes match exactly, or "none", which makes a
  // missing sequence readable in the failure.
  const auto keyFor = [&](const std::string& bytes) -> std::string {
    for (const terminal::KeySequence& sequence : sequences) {
      if (sequence.bytes == bytes) return sequence.key;
    }
    return "none";
  };
  EXPECT_EQ(keyFor("\x1bOA"), kUp) << "the keypad-transmit form the description names";
  EXPECT_EQ(keyFor("\x1b[1;2A"), kUp) << "Shift+Up (kri)";
  EXPECT_EQ(keyFor("\x1b[1;2D"), kLeft) << "Shift+Left (kLFT)";
  EXPECT_EQ(keyFor("\x1b[6~"), kPageDown);
  // This is F1, with the same text as KEY_F(1) in the code table.
  EXPECT_EQ(keyFor("\x1bOP"), extended(59));
  // Frees the description that setupterm loaded.
  del_curterm(cur_term);
}

}  // namespace
}  // namespace vorlane::keys
