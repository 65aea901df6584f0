#include "platform/terminal/curses_keys.hpp"

#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.hpp"

namespace vorlane::keys {
namespace {

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(Keys, CursesKeyCodesGiveThePcKeyTexts) {
  const struct {
    int code;
    std::string text;
  } cases[] = {
      {KEY_UP, ext(72)},     {KEY_DOWN, ext(80)},     {KEY_LEFT, ext(75)},   {KEY_RIGHT, ext(77)},
      {KEY_HOME, ext(71)},   {KEY_END, ext(79)},      {KEY_PPAGE, ext(73)},  {KEY_NPAGE, ext(81)},
      {KEY_IC, ext(82)},     {KEY_DC, ext(83)},       {KEY_F(1), ext(59)},   {KEY_F(10), ext(68)},
      {KEY_F(11), ext(133)}, {KEY_F(12), ext(134)},   {KEY_ENTER, "\r"},     {KEY_BACKSPACE, "\b"},
      {KEY_A1, ext(71)},     {KEY_C3, ext(81)},       {KEY_FIND, ext(71)},   {KEY_SELECT, ext(79)},
      {KEY_BTAB, ext(15)},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = cursesKeyText(c.code);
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

TEST(Keys, MouseResizeAndUnknownCodesAreNoKeys) {
  for (int code : {KEY_MOUSE, KEY_RESIZE, KEY_F(13), KEY_B2, KEY_MAX}) {
    EXPECT_FALSE(cursesKeyText(code).has_value()) << "code " << code;
  }
}

}  // namespace
}  // namespace vorlane::keys
