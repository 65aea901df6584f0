#include "platform/keys.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlane::keys {
namespace {

TEST(Keys, TypedCharactersKeepTheirCase) {
  const struct {
    char32_t ch;
    std::string text;
  } cases[] = {
      {U'Y', "Y"},   {U'y', "y"},     {U'Q', "Q"},   {U'q', "q"},      {U' ', " "},   {U'~', "~"},
      {U'\r', "\r"}, {U'\n', "\r"},   {0x1B, "\x1b"}, {0x7F, "\b"},    {0x08, "\b"},  {U'\t', "\t"},
      {0x01, "\x01"}, {U'\u00E9', "\x82"}, {U'\u00C7', "\x80"},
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

TEST(Keys, EveryHostKeyHasItsText) {
  EXPECT_EQ(keyText(HostKey::Enter), kEnter);
  EXPECT_EQ(keyText(HostKey::Escape), kEscape);
  EXPECT_EQ(keyText(HostKey::Backspace), kBackspace);
  EXPECT_EQ(keyText(HostKey::Tab), kTab);
  EXPECT_EQ(keyText(HostKey::F1), extended(59));
  EXPECT_EQ(keyText(HostKey::F9), extended(67));
  EXPECT_EQ(keyText(HostKey::F11), extended(133));
  EXPECT_EQ(keyText(HostKey::Delete), extended(83));
  EXPECT_EQ(keyText(HostKey::PageUp), extended(73));
}

}  // namespace
}  // namespace vorlane::keys
