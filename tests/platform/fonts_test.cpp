/*
 * Compares glyphs from the font tables with known shapes. The eight-wide fonts go through one
 * helper that turns row bytes into text pictures, so a failed comparison prints the shape itself,
 * while the nine-wide font is tested on its raw row values.
 */
#include "platform/fonts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorlane {
namespace {

// The top bit of a row is its leftmost pixel, so 0x30 becomes "..##....". The pointer carries no
// length: height must not exceed the rows the glyph has, 8 or 16 here.
std::vector<std::string> picture8(const std::uint8_t* rows, int height) {
  std::vector<std::string> out;
  for (int y = 0; y < height; ++y) {
    std::string line;
    for (int x = 0; x < 8; ++x) line += (rows[y] & (0x80 >> x)) ? '#' : '.';
    out.push_back(line);
  }
  return out;
}

TEST(Fonts, CgaLetterAIsTheEightByEightBitmap) {
  EXPECT_EQ(picture8(fonts::kCga8x8[std::uint8_t{'A'}], 8), (std::vector<std::string>{
                                                                "..##....",
                                                                ".####...",
                                                                "##..##..",
                                                                "##..##..",
                                                                "######..",
                                                                "##..##..",
                                                                "##..##..",
                                                                "........",
                                                            }));
}

TEST(Fonts, CgaHeartIsCharacterThree) {
  EXPECT_EQ(picture8(fonts::kCga8x8[3], 8), (std::vector<std::string>{
                                                ".##.##..",
                                                "#######.",
                                                "#######.",
                                                "#######.",
                                                ".#####..",
                                                "..###...",
                                                "...#....",
                                                "........",
                                            }));
}

TEST(Fonts, VgaSpadeIsCharacterSix) {
  const std::vector<std::string> spade = picture8(fonts::kVga8x16[6], 16);
  EXPECT_EQ(spade[3], "...##...");
  EXPECT_EQ(spade[6], "########");
  EXPECT_EQ(spade[11], "..####..");
  EXPECT_EQ(spade[0], "........");
}

TEST(Fonts, NineWideLineDrawingReachesTheNinthColumn) {
  // The horizontal line (196) fills all nine columns so that card frames join.
  int lineRow = -1;
  // Searches for the stroke instead of fixing its row; if several rows had pixels, the last would
  // win.
  for (int y = 0; y < 16; ++y) {
    if (fonts::kVga9x16[196][y] != 0) lineRow = y;
  }
  // A blank glyph leaves lineRow at -1, so the test must stop here before that is used as an
  // index.
  ASSERT_GE(lineRow, 0);
  // 0x1FF is nine set bits, from 0x100 at the left down to bit 0, the ninth column, which the mask
  // below tests for the letter.
  EXPECT_EQ(fonts::kVga9x16[196][lineRow], 0x1FF);
  // A letter keeps its ninth column blank.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(fonts::kVga9x16[std::uint8_t{'A'}][y] & 1, 0) << y;
}

// A stray bit in these glyphs would show up in cells meant to look empty.
TEST(Fonts, BlankAndSpaceAreEmpty) {
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(fonts::kCga8x8[std::uint8_t{' '}][y], 0);
    EXPECT_EQ(fonts::kCga8x8[0][y], 0);
  }
  for (int y = 0; y < 16; ++y) EXPECT_EQ(fonts::kVga9x16[std::uint8_t{' '}][y], 0);
}

}  // namespace
}  // namespace vorlane
