// How the frame fills a window or the display: the window's size on displays of every common
// size, where the picture lies in a window or in full screen, and the sharp scale itself
// (whole scales exact, others soft by at most one pixel at an edge and even across pixels).
#include "platform/frame_scale.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/frame_printers.hpp"

namespace vorlane::frame {

namespace {

constexpr Size kFrame{736, 416};
constexpr Size kNarrowFrame{656, 416};

TEST(FrameScale, AspectStretchGivesTheScreenTheFourByThreeShape) {
  EXPECT_EQ(verticalStretch(false, false), 1.0);
  EXPECT_DOUBLE_EQ(verticalStretch(true, false), 540.0 / 400.0);
  EXPECT_DOUBLE_EQ(verticalStretch(true, true), 480.0 / 400.0);
  EXPECT_EQ(scaledFrame(kFrame, verticalStretch(true, false), 1), (Size{736, 562}));
  EXPECT_EQ(scaledFrame(kFrame, verticalStretch(true, false), 2), (Size{1472, 1123}));
}

TEST(FrameScale, WindowOpensWholeWhereThatFillsThreeQuartersOfTheHeightElseFills) {
  const double aspect = verticalStretch(true, false);
  struct Case {
    Size usable;
    Size frame;
    double stretch;
    int requested;
    Size expected;
  };
  const Case cases[] = {
      // Whole scales that fill at least 3/4 of the height.
      {{1920, 1080}, kFrame, 1, 0, {1472, 832}},
      {{1920, 1050}, kFrame, 1, 0, {1472, 832}},  // a panel takes 30 rows
      {{2560, 1440}, kFrame, 1, 0, {2208, 1248}},
      {{3840, 2160}, kFrame, 1, 0, {3680, 2080}},
      {{736, 416}, kFrame, 1, 0, {736, 416}},
      // Too little of the height at a whole scale: the largest of the picture's shape.
      {{1280, 1024}, kFrame, 1, 0, {1280, 723}},
      {{1600, 1200}, kFrame, 1, 0, {1600, 904}},
      {{1366, 768}, kFrame, 1, 0, {1359, 768}},
      {{1024, 768}, kFrame, 1, 0, {1024, 579}},
      {{1280, 800}, kNarrowFrame, 1, 0, {1262, 800}},
      // A display smaller than the picture: shrunk to fit.
      {{640, 480}, kFrame, 1, 0, {640, 362}},
      // The 4:3 shape.
      {{1920, 1080}, kFrame, aspect, 0, {1415, 1080}},
      {{2560, 1440}, kFrame, aspect, 0, {1472, 1123}},
      // A scale asked for is taken where it fits, else the largest whole scale that does.
      {{1280, 1024}, kFrame, 1, 1, {736, 416}},
      {{2560, 1440}, kFrame, 1, 3, {2208, 1248}},
      {{2560, 1440}, kFrame, aspect, 2, {1472, 1123}},
      {{1280, 1024}, kFrame, 1, 3, {736, 416}},
      {{1920, 1080}, kFrame, 1, 3, {1472, 832}},
      {{1366, 768}, kFrame, 1, 2, {736, 416}},
      {{1920, 1080}, kFrame, aspect, 2, {736, 562}},
      // Not even the frame itself fits: the largest of the picture's shape.
      {{640, 480}, kFrame, 1, 1, {640, 362}},
      {{320, 200}, kFrame, 1, 4, {320, 181}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windowSizeFor(c.usable, c.frame, c.stretch, c.requested), c.expected)
        << "display " << c.usable.width << "x" << c.usable.height << " stretch " << c.stretch << " scale "
        << c.requested;
  }
}

TEST(FrameScale, TheWindowMayBeMadeHalfTheFrameButNeverLargerThanItOpens) {
  EXPECT_EQ(minimumWindowSize({1472, 832}, kFrame), (Size{368, 208}));
  EXPECT_EQ(minimumWindowSize({736, 416}, kFrame), (Size{368, 208}));
  EXPECT_EQ(minimumWindowSize({320, 181}, kFrame), (Size{320, 181}));  // a 320x200 display
  EXPECT_EQ(minimumWindowSize({1024, 160}, kNarrowFrame), (Size{328, 160}));
}

TEST(FrameScale, PictureIsWholeAndCentredOrFillsTheArea) {
  struct Case {
    Size area;
    bool fullScreen;
    Placement expected;
  };
  const Case cases[] = {
      {{736, 416}, false, {{0, 0, 736, 416}, 1}},
      {{1472, 832}, false, {{0, 0, 1472, 832}, 2}},
      {{1000, 500}, false, {{132, 42, 736, 416}, 1}},  // x1 fills 83 % of the height
      {{1500, 900}, false, {{14, 34, 1472, 832}, 2}},  // x2 fills 92 %
      {{1000, 700}, false, {{0, 67, 1000, 565}, 0}},   // x1 would fill 59 %: sharp
      {{1280, 723}, false, {{0, 0, 1280, 723}, 0}},
      {{600, 300}, false, {{34, 0, 531, 300}, 0}},  // smaller than the frame
      // Full screen always fills, at a whole scale only where that is exactly the fill.
      {{1280, 1024}, true, {{0, 150, 1280, 723}, 0}},
      {{1920, 1080}, true, {{4, 0, 1911, 1080}, 0}},
      {{1472, 832}, true, {{0, 0, 1472, 832}, 2}},
      {{1500, 900}, true, {{0, 26, 1500, 848}, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeFrame(c.area, kFrame, 1, c.fullScreen), c.expected)
        << c.area.width << "x" << c.area.height << (c.fullScreen ? " full screen" : " window");
  }
  // The 4:3 shape is never pixel for pixel: whole across, stretched down.
  const Placement aspect = placeFrame({1472, 1123}, kFrame, verticalStretch(true, false), false);
  EXPECT_EQ(aspect, (Placement{{0, 0, 1472, 1123}, 0}));
}

TEST(FrameScale, ThePageFillsItsAreaWherePixelsAreSmall) {
  struct Case {
    Size area;
    double ratio;
    bool fullScreen;
    Placement expected;
  };
  const Case cases[] = {
      // At ratio 1 (and below 2) the window's rule: whole and centred where that fills enough.
      {{1000, 500}, 1, false, {{132, 42, 736, 416}, 1}},
      {{1500, 900}, 1.5, false, {{14, 34, 1472, 832}, 2}},
      {{1280, 723}, 1, false, {{0, 0, 1280, 723}, 0}},
      // From ratio 2 the sharp scale fills: a phone held sideways (844x390 at 3, the stage
      // beside the keys) and a monitor at 2; an exact multiple stays whole.
      {{2532, 1068}, 3, false, {{321, 0, 1890, 1068}, 0}},
      {{1500, 900}, 2, false, {{0, 26, 1500, 848}, 0}},
      {{1472, 832}, 2, false, {{0, 0, 1472, 832}, 2}},
      {{1920, 1080}, 1, true, {{4, 0, 1911, 1080}, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeFrameOnPage(c.area, kFrame, c.ratio, c.fullScreen), c.expected)
        << c.area.width << "x" << c.area.height << " at ratio " << c.ratio;
  }
}

TEST(FrameScale, WholeMultiplesRepeatEachPixelExactly) {
  for (const int multiple : {1, 2, 3, 5}) {
    const AxisMap map = mapAxis(7, 7 * multiple);
    ASSERT_EQ(map.taps.size(), 7u * multiple);
    for (int d = 0; d < 7 * multiple; ++d) {
      EXPECT_EQ(map.taps[d].first, d / multiple) << "x" << multiple << " pixel " << d;
      EXPECT_EQ(map.taps[d].weight, 0) << "x" << multiple << " pixel " << d;
    }
    for (int s = 0; s < 7; ++s) {
      EXPECT_EQ(map.from[s], s * multiple);
      EXPECT_EQ(map.to[s], (s + 1) * multiple);
    }
  }
}

// Each frame pixel keeps its own share of the picture (not one pixel doubled and the next
// not, as nearest neighbour does at 1.74), and an edge between two pixels is soft across at
// most one picture pixel.
TEST(FrameScale, SharpScaleIsEvenAndSoftAtMostOnePixelPerEdge) {
  const Size cases[] = {{736, 1280}, {416, 723}, {416, 1080}, {736, 1911}, {10, 25}, {416, 562}, {736, 1000}};
  for (const Size& c : cases) {
    const int source = c.width;
    const int dest = c.height;
    const AxisMap map = mapAxis(source, dest);
    std::vector<double> share(source, 0.0);
    std::vector<int> blendsAtEdge(source, 0);
    for (const AxisMap::Tap& tap : map.taps) {
      ASSERT_TRUE(tap.second == tap.first || tap.second == tap.first + 1) << source << "->" << dest;
      share[tap.first] += (256 - tap.weight) / 256.0;
      share[tap.second] += tap.weight / 256.0;
      if (tap.weight != 0) ++blendsAtEdge[tap.first];
    }
    const double even = static_cast<double>(dest) / source;
    for (int s = 1; s + 1 < source; ++s) {
      EXPECT_LT(std::abs(share[s] - even), 0.35) << source << "->" << dest << " pixel " << s;
      EXPECT_LE(blendsAtEdge[s], 1) << source << "->" << dest << " edge after pixel " << s;
    }
  }
}

TEST(FrameScale, ScalingARectWritesOnlyThePicturePixelsThatShowIt) {
  Frame frame;
  frame.width = 4;
  frame.height = 2;
  frame.pixels = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF,  //
                  0xAA0000, 0xAA0000, 0x0000AA, 0x0000AA};
  // x2 across, x3 down: exact copies.
  const AxisMap xMap = mapAxis(4, 8);
  const AxisMap yMap = mapAxis(2, 6);
  std::vector<std::uint32_t> picture(8 * 6, 0x123456);
  const Rect drawn = scaleRect(frame, xMap, yMap, Rect{1, 1, 2, 1}, picture.data(), 8);
  EXPECT_EQ(drawn, (Rect{2, 3, 4, 3}));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3;
      const std::uint32_t expected = inside ? frame.pixels[4 + x / 2] : 0x123456;
      EXPECT_EQ(picture[y * 8 + x], expected) << x << "," << y;
    }
  }
  // Halfway between black and white at a soft edge, per channel and rounded.
  const AxisMap soft = mapAxis(4, 6);
  std::vector<std::uint32_t> row(6 * 2, 0);
  scaleRect(frame, soft, mapAxis(2, 2), Rect{0, 0, 4, 1}, row.data(), 6);
  for (int x = 0; x < 6; ++x) {
    const AxisMap::Tap& tap = soft.taps[x];
    const std::uint32_t a = frame.pixels[tap.first] & 0xFF;
    const std::uint32_t b = frame.pixels[tap.second] & 0xFF;
    const std::uint32_t grey = (a * (256 - tap.weight) + b * tap.weight + 128) >> 8;
    EXPECT_EQ(row[x], grey * 0x010101u) << x;
  }
}

}  // namespace
}  // namespace vorlane::frame
