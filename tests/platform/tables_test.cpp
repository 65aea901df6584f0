// Code page 437, the random generator and the palette.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/cp437.hpp"
#include "platform/palette.hpp"
#include "platform/random.hpp"

namespace vorlane {
namespace {

// A code page 437 byte and the UTF-8 text that toUtf8 must give for it.
struct GlyphCase {
  std::uint8_t byte;
  const char* utf8;
};

// The control codes are expected as their graphic symbols, not as controls, but 0x00 as a plain
// space.
TEST(Cp437, GraphicGlyphsOfTheControlCodesAndTheBoxDrawing) {
  const GlyphCase cases[] = {
      {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x04, "♦"}, {0x05, "♣"}, {0x06, "♠"}, {0x18, "↑"}, {0x19, "↓"},
      {0x1A, "→"}, {0x1B, "←"}, {0x7F, "⌂"}, {0xB1, "▒"}, {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"}, {0xBC, "╝"},
      {0xBF, "┐"}, {0xC0, "└"}, {0xC4, "─"}, {0xC8, "╚"}, {0xC9, "╔"}, {0xCD, "═"}, {0xD9, "┘"}, {0xDA, "┌"},
      {0xDB, "█"}, {0xDC, "▄"}, {0xDF, "▀"}, {0xE1, "ß"}, {0x80, "Ç"}, {'A', "A"},  {' ', " "},  {0x00, " "},
  };
  // The byte is cast to int because a std::uint8_t would print as a character in the failure
  // message.
  for (const GlyphCase& k : cases) EXPECT_EQ(cp437::toUtf8(k.byte), k.utf8) << int(k.byte);
}

TEST(Cp437, EveryByteShowsADistinctGlyphExceptTheBlanks) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows the same space as 0x20. The counter is an int, since a
  // std::uint8_t could never reach 256 and the loop would not end.
  for (int b = 1; b < 256; ++b) {
    if (b == 0x20 || b == 0xFF) continue;
    EXPECT_TRUE(seen.insert(cp437::toUnicode(static_cast<std::uint8_t>(b))).second) << b;
  }
}

TEST(RandomGenerator, IsDeterministicForASeedAndStaysBelowOne) {
  RandomGenerator a;
  RandomGenerator b;
  a.seed(7);
  b.seed(7);
  for (int i = 0; i < 1000; ++i) {
    const float x = a.next();
    // Both generators must advance once per round to stay in step. The comparison is exact,
    // because the same seed has to give the same bits.
    EXPECT_EQ(x, b.next());
    EXPECT_GE(x, 0.0f);
    EXPECT_LT(x, 1.0f);
  }
}

TEST(RandomGenerator, DifferentSeedsGiveDifferentSequences) {
  std::set<float> firsts;
  for (int seed = 0; seed < 60; ++seed) {
    RandomGenerator g;
    g.seed(seed);
    firsts.insert(g.next());
  }
  // The set merges equal values, so one shared first number among the 60 seeds leaves fewer than
  // 60.
  EXPECT_EQ(firsts.size(), 60u);
}

TEST(RandomGenerator, SpreadsOverTheWholeInterval) {
  RandomGenerator g;
  g.seed(0);
  int buckets[10] = {};
  // The index stays within 0 to 9 only while next() is below 1: 0.37 counts in bucket 3, but 1.0
  // would write past the array.
  for (int i = 0; i < 10000; ++i) ++buckets[static_cast<int>(g.next() * 10)];
  for (int n : buckets) {
    // 10000 draws over ten buckets average 1000 each, and the bounds allow just under 15% either
    // way. The fixed seed makes the counts repeat from run to run.
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
  }
}

TEST(Palette, BrownIsBrownAndGraphicsPaletteZeroIsGreenRedBrown) {
  EXPECT_EQ(palette::kText[6], (palette::Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(palette::kText[8], (palette::Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(palette::kText[1], (palette::Rgb{0x00, 0x00, 0xAA}));
  EXPECT_EQ(palette::graphicsColour(0, 0, 0), palette::kText[0]);
  // For value 0 the second argument picks the text colour, here 1; values 1 to 3 give text colours
  // 2, 4 and 6.
  EXPECT_EQ(palette::graphicsColour(0, 1, 0), palette::kText[1]);
  EXPECT_EQ(palette::graphicsColour(1, 0, 0), palette::kText[2]);
  EXPECT_EQ(palette::graphicsColour(2, 0, 0), palette::kText[4]);
  EXPECT_EQ(palette::graphicsColour(3, 0, 0), palette::kText[6]);
}

}  // namespace
}  // namespace vorlane
