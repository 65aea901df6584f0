/*
 * Checks how input becomes the key strings of a PC keyboard, along three separate paths: a typed
 * character, a character typed with Alt, and a named host key. The first two may have no answer
 * and return an empty optional, which the tests tell apart from a wrong string. Keys without a
 * character of their own are compared with extended() of their PC key code.
 */
#include "platform/keys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlane::keys {
namespace {

// Different inputs may give one key: newline becomes "\r" and 0x7F becomes "\b". Accented letters
// come out as their code page 437 byte, so U+00E9 gives 0x82.
TEST(Keys, TypedCharactersKeepTheirCase) {
  const struct {
    char32_t ch;
    std::string text;
  } cases[] = {
      {U'Y', "Y"},  {U'y', "y"},   {U'Q', "Q"},    {U'q', "q"},         {U' ', " "},
      {U'~', "~"},  {U'\r', "\r"}, {U'\n', "\r"},  {0x1B, "\x1b"},      {0x7F, "\b"},
      {0x08, "\b"}, {U'\t', "\t"}, {0x01, "\x01"}, {U'\u00E9', "\x82"}, {U'\u00C7', "\x80"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = characterText(c.ch);
    ASSERT_TRUE(text.has_value()) << "U+" << std::hex << static_cast<unsigned>(c.ch);
    EXPECT_EQ(*text, c.text) << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
  // Characters the PC keyboard cannot give.
  EXPECT_FALSE(characterText(U'\u20AC').has_value());
  EXPECT_FALSE(characterText(0).has_value());
}

// The code belongs to the key and not to the character, so case and Shift make no difference: 'q'
// and 'Q' both give 16, '1' and '!' both give 120. Space is the exception here and stays a plain "
// ".
TEST(Keys, AltWithAKeyIsThePcsExtendedKey) {
  const struct {
    char32_t ch;
    std::string text;
  } cases[] = {
      {U'q', extended(16)},  {U'Q', extended(16)},   {U'p', extended(25)},  {U'a', extended(30)},
      {U'l', extended(38)},  {U'z', extended(44)},   {U'm', extended(50)},  {U'y', extended(21)},
      {U'n', extended(49)},  {U'1', extended(120)},  {U'!', extended(120)}, {U'0', extended(129)},
      {U'-', extended(130)}, {U'=', extended(131)},  {U'+', extended(131)}, {U'[', extended(26)},
      {U'{', extended(26)},  {U']', extended(27)},   {U';', extended(39)},  {U'\'', extended(40)},
      {U'`', extended(41)},  {U'\\', extended(43)},  {U',', extended(51)},  {U'.', extended(52)},
      {U'/', extended(53)},  {U'?', extended(53)},   {U'\r', extended(28)}, {U'\n', extended(28)},
      {0x7F, extended(14)},  {U'\t', extended(165)}, {U' ', " "},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = altKeyText(c.ch);
    // Ends the test on an empty result, which must not be dereferenced below.
    ASSERT_TRUE(text.has_value()) << "U+" << std::hex << static_cast<unsigned>(c.ch);
    EXPECT_EQ(*text, c.text) << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
  for (const char32_t ch : {char32_t{0x1B}, char32_t{0x01}, U'\u00E9', char32_t{0}}) {
    EXPECT_FALSE(altKeyText(ch).has_value()) << "U+" << std::hex << static_cast<unsigned>(ch);
  }
}

TEST(Keys, EveryHostKeyHasItsText) {
  EXPECT_EQ(keyText(HostKey::Enter), kEnter);
  EXPECT_EQ(keyText(HostKey::Escape), kEscape);
  EXPECT_EQ(keyText(HostKey::Backspace), kBackspace);
  EXPECT_EQ(keyText(HostKey::Tab), kTab);
  EXPECT_EQ(keyText(HostKey::F1), extended(59));
  EXPECT_EQ(keyText(HostKey::F9), extended(67));
  // F1 to F9 span 59 to 67, but F11 does not continue that run to 69.
  EXPECT_EQ(keyText(HostKey::F11), extended(133));
  EXPECT_EQ(keyText(HostKey::Delete), extended(83));
  EXPECT_EQ(keyText(HostKey::PageUp), extended(73));
}

}  // namespace
}  // namespace vorlane::keys
