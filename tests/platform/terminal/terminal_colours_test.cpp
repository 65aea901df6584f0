/*
 * Checks how the sixteen PC colours are turned into what a terminal can show. depthFor chooses a
 * ColourDepth from the terminal's colour count, the wish for monochrome and an RGB flag. styleFor
 * then turns a foreground and background pair into a CellStyle for that depth, as colour numbers,
 * packed RGB values or mere attributes. At sixteen colours the numbers stay in CGA order, and
 * ansiNumber makes the last step to the terminal's own order.
 */
#include "platform/terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

namespace vorlane::terminal {
namespace {

// Each expected entry is 16 or above, clear of the first sixteen, which themes may redefine. Brown
// AA5500 gives 130, which is 16 + 36*3 + 6*1 + 0, the cube colour 175,95,0. Dark grey 555555 (85)
// gives 240 on the grey ramp, whose level is 88.
TEST(TerminalColours, NearestXtermEntriesOfTheVgaColours) {
  // Brown stays brown (not the theme's yellow) and blue is the CGA blue.
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(nearestXterm256(palette::kText[colour]), expected[colour]) << "colour " << colour;
  }
}

// The expected table swaps the lowest and third bits and keeps the bright bit: 1 becomes 4, and 11
// (1011) becomes 14 (1110).
TEST(TerminalColours, SixteenColoursStayInCgaOrderUntilTheyAreNumberedForANSI) {
  // CGA: black, blue, green, cyan, red, magenta, brown, grey; ANSI swaps blue/red, cyan/brown.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) {
    // A background of 15 - colour never equals the foreground, so no cell counts as hidden text,
    // and a mix-up of the two would show.
    const CellStyle style = styleFor(colour, 15 - colour, ColourDepth::Sixteen);
    EXPECT_EQ(style.fg, colour);
    EXPECT_EQ(style.bg, 15 - colour);
    EXPECT_FALSE(style.bold || style.reverse || style.blank);
    EXPECT_EQ(ansiNumber(colour), ansi[colour]) << colour;
  }
}

TEST(TerminalColours, DirectColourSendsTheVgaColoursThemselves) {
  // The values are packed as 0xRRGGBB, red highest.
  const int rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour) {
    const CellStyle style = styleFor(colour, 15 - colour, ColourDepth::Direct);
    EXPECT_EQ(style.fg, rgb[colour]) << colour;
    EXPECT_EQ(style.bg, rgb[15 - colour]) << colour;
    EXPECT_FALSE(style.bold || style.reverse || style.blank);
  }
}

// The bright bit of the text becomes bold: 14 is 8 + 6, so 6 with bold. A bright background just
// loses it, so 8 turns into 0 and 15 into 7.
TEST(TerminalColours, EightColoursUseBoldAndDarkTwins) {
  EXPECT_EQ(styleFor(14, 1, ColourDepth::Eight), (CellStyle{6, 1, true, false, false}));   // yellow on blue
  EXPECT_EQ(styleFor(6, 8, ColourDepth::Eight), (CellStyle{6, 0, false, false, false}));   // brown on dark grey
  EXPECT_EQ(styleFor(4, 15, ColourDepth::Eight), (CellStyle{4, 7, false, false, false}));  // red on white
}

// Both colours are -1 here, since only attributes carry the picture. Background 7 reverses the
// cell, while 0, 1 and 8 leave it as it is; text colour 14 is bold, but 6 and 7 are not.
TEST(TerminalColours, MonochromeShowsLightBackgroundsReversedAndBrightTextBold) {
  EXPECT_EQ(styleFor(0, 7, ColourDepth::Monochrome), (CellStyle{-1, -1, false, true, false}));   // card face
  EXPECT_EQ(styleFor(4, 7, ColourDepth::Monochrome), (CellStyle{-1, -1, false, true, false}));   // red suit
  EXPECT_EQ(styleFor(14, 1, ColourDepth::Monochrome), (CellStyle{-1, -1, true, false, false}));  // pointer
  EXPECT_EQ(styleFor(7, 0, ColourDepth::Monochrome), (CellStyle{-1, -1, false, false, false}));
  EXPECT_EQ(styleFor(6, 8, ColourDepth::Monochrome), (CellStyle{-1, -1, false, false, false}));
  // Text the colours would hide stays hidden.
  EXPECT_TRUE(styleFor(1, 1, ColourDepth::Monochrome).blank);
  // Background 7 alone would ask for reverse, yet equal colours must still mark the cell blank.
  EXPECT_TRUE(styleFor(7, 7, ColourDepth::Monochrome).blank);
}

// A count between two depths falls to the lower one, so 88 gives Sixteen. The wish for monochrome,
// the second argument, wins over both the count and the RGB flag.
TEST(TerminalColours, DepthFromTheTerminalAndTheWish) {
  EXPECT_EQ(depthFor(0, false), ColourDepth::Monochrome);
  EXPECT_EQ(depthFor(2, false), ColourDepth::Monochrome);
  EXPECT_EQ(depthFor(8, false), ColourDepth::Eight);
  EXPECT_EQ(depthFor(16, false), ColourDepth::Sixteen);
  EXPECT_EQ(depthFor(88, false), ColourDepth::Sixteen);
  EXPECT_EQ(depthFor(256, false), ColourDepth::Xterm256);
  // Direct colour: more colours than a palette holds, or the description's RGB flag.
  EXPECT_EQ(depthFor(1 << 24, false), ColourDepth::Direct);
  // 257 is the first count beyond a 256-entry palette.
  EXPECT_EQ(depthFor(257, false), ColourDepth::Direct);
  EXPECT_EQ(depthFor(256, false, true), ColourDepth::Direct);
  EXPECT_EQ(depthFor(256, true), ColourDepth::Monochrome);
  EXPECT_EQ(depthFor(1 << 24, true, true), ColourDepth::Monochrome);
}

}  // namespace
}  // namespace vorlane::terminal
