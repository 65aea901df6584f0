// The window's picture of the screen, computed without a display: glyph pixels, the ninth
// column of the line-drawing characters, the colours, the border and the doubled graphics.
#include "platform/frame_renderer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/virtual_console.hpp"
#include "tests/support/frame_printers.hpp"

namespace vorlane::frame {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kRed = 0xAA0000;
constexpr std::uint32_t kBrown = 0xAA5500;
constexpr std::uint32_t kLightGrey = 0xAAAAAA;
constexpr std::uint32_t kDarkGrey = 0x555555;
constexpr std::uint32_t kWhite = 0xFFFFFF;

Frame render(const VideoMemory& video, bool narrow = false, bool cursorOn = false) {
  Frame frame;
  renderFrame(video, RenderOptions{narrow, cursorOn}, frame);
  return frame;
}

// The pixels of one line of a text cell as '#' (foreground) and '.' (anything else).
std::string cellLine(const Frame& frame, int row, int column, int line, int width, std::uint32_t fg) {
  std::string out;
  const int x0 = kBorderPixels + (column - 1) * width;
  const int y = kBorderPixels + (row - 1) * kGlyphHeight + line;
  for (int dx = 0; dx < width; ++dx) out += frame.at(x0 + dx, y) == fg ? '#' : '.';
  return out;
}

TEST(FrameRenderer, FrameIsTheScreenInsideItsBorder) {
  VideoMemory video;
  EXPECT_EQ(frameWidth(false), 720 + 2 * kBorderPixels);
  EXPECT_EQ(frameWidth(true), 640 + 2 * kBorderPixels);
  const Frame wide = render(video);
  EXPECT_EQ(wide.width, 736);
  EXPECT_EQ(wide.height, 416);
  EXPECT_EQ(wide.pixels.size(), 736u * 416u);
  const Frame narrow = render(video, true);
  EXPECT_EQ(narrow.width, 656);
  EXPECT_EQ(narrow.height, 416);
}

TEST(FrameRenderer, LetterAShowsItsVgaGlyphInTheCellColours) {
  VideoMemory video;
  video.setColor(15, 1);
  video.locate(3, 5);
  video.writeText("A");
  const Frame frame = render(video);
  // The 9x16 'A': a peak, widening sides, a crossbar; the ninth column stays background.
  const char* expected[16] = {
      ".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..", "##...##..", "#######..",
      "##...##..", "##...##..", "##...##..", "##...##..", ".........", ".........", ".........", ".........",
  };
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(cellLine(frame, 3, 5, line, 9, kWhite), expected[line]) << "line " << line;
  }
  // Everything of the cell that is not glyph is the blue background.
  const int x0 = kBorderPixels + 4 * 9;
  const int y0 = kBorderPixels + 2 * 16;
  EXPECT_EQ(frame.at(x0, y0), kBlue);
  EXPECT_EQ(frame.at(x0 + 8, y0 + 7), kBlue);
  // The neighbouring cell keeps the colours it was cleared with.
  EXPECT_EQ(frame.at(x0 + 9, y0 + 7), kBlack);
}

TEST(FrameRenderer, LineDrawingCharactersJoinAcrossTheNinthColumn) {
  VideoMemory video;
  video.locate(1, 1);
  video.writeText("\xC4\xC4\xDA\xC4");  // two horizontals, a corner, a horizontal
  const Frame wide = render(video);
  // Line 7 of the horizontal line runs through all nine columns of each cell.
  EXPECT_EQ(cellLine(wide, 1, 1, 7, 9, kLightGrey) + cellLine(wide, 1, 2, 7, 9, kLightGrey), std::string(18, '#'));
  // The corner reaches right into its ninth column and meets the next horizontal.
  EXPECT_EQ(cellLine(wide, 1, 3, 7, 9, kLightGrey), "...######");
  EXPECT_EQ(cellLine(wide, 1, 3, 15, 9, kLightGrey), "...##....");
  // A vertical line (0xB3 is outside 0xC0..0xDF) is not widened.
  video.locate(2, 1);
  video.writeText("\xB3");
  EXPECT_EQ(cellLine(render(video), 2, 1, 0, 9, kLightGrey), "...##....");

  const Frame narrow = render(video, true);
  EXPECT_EQ(cellLine(narrow, 1, 1, 7, 8, kLightGrey) + cellLine(narrow, 1, 2, 7, 8, kLightGrey), std::string(16, '#'));
  EXPECT_EQ(cellLine(narrow, 1, 3, 7, 8, kLightGrey), "...#####");
}

TEST(FrameRenderer, EveryTextColourShowsAsTheVgaPalette) {
  VideoMemory video;
  for (int colour = 0; colour < 16; ++colour) {
    video.setColor(0, colour);
    video.locate(1, colour + 1);
    video.writeText(" ");
  }
  const Frame frame = render(video);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(frame.at(kBorderPixels + colour * 9 + 4, kBorderPixels + 8), packRgb(palette::kText[colour]))
        << "colour " << colour;
  }
  // The two a CGA monitor shows differently from a plain RGBI decoding.
  EXPECT_EQ(frame.at(kBorderPixels + 6 * 9, kBorderPixels), kBrown);
  EXPECT_EQ(frame.at(kBorderPixels + 8 * 9, kBorderPixels), kDarkGrey);
}

TEST(FrameRenderer, BorderIsPaintedInTheBorderColour) {
  VideoMemory video;
  video.setColor(14, 6, 1);  // yellow on brown, blue border
  video.clearScreen();
  const Frame frame = render(video);
  const int right = frame.width - 1;
  const int bottom = frame.height - 1;
  for (const auto& [x, y] : {std::pair{0, 0},
                             {right, 0},
                             {0, bottom},
                             {right, bottom},
                             {kBorderPixels - 1, 200},
                             {right - kBorderPixels + 1, 200},
                             {300, kBorderPixels - 1},
                             {300, bottom - 7}}) {
    EXPECT_EQ(frame.at(x, y), kBlue) << x << "," << y;
  }
  // Just inside the border the screen begins, in the cleared background.
  EXPECT_EQ(frame.at(kBorderPixels, kBorderPixels), kBrown);
  EXPECT_EQ(frame.at(right - kBorderPixels, bottom - kBorderPixels), kBrown);
  EXPECT_EQ(borderColour(video), palette::kText[1]);
}

TEST(FrameRenderer, GraphicsPixelsAreDoubledAndCentred) {
  VideoMemory video;
  video.setGraphicsMode();
  video.setPixel(0, 0, 2);
  video.setPixel(319, 199, 3);
  video.setPixel(100, 50, 1);
  const Frame frame = render(video);
  const int left = kBorderPixels + (720 - 640) / 2;
  const int top = kBorderPixels;
  const auto block = [&](int x, int y) {
    const std::uint32_t c = frame.at(left + 2 * x, top + 2 * y);
    const bool same = frame.at(left + 2 * x + 1, top + 2 * y) == c && frame.at(left + 2 * x, top + 2 * y + 1) == c &&
                      frame.at(left + 2 * x + 1, top + 2 * y + 1) == c;
    return same ? c : 0xFFFFFFFFu;
  };
  EXPECT_EQ(block(0, 0), kRed);
  EXPECT_EQ(block(319, 199), kBrown);
  EXPECT_EQ(block(100, 50), 0x00AA00u);  // green
  EXPECT_EQ(block(1, 0), kBlack);
  EXPECT_EQ(block(0, 1), kBlack);
  // Outside the 640x400 picture is border, inside the same area as text uses.
  EXPECT_EQ(frame.at(left - 1, top), kBlack);
  EXPECT_EQ(frame.at(left + 640, top + 399), kBlack);

  // Background and palette: colour 0 shows the background, which also paints the border;
  // palette 1 turns colour 2 magenta.
  video.setColor(1, 1);
  const Frame other = render(video);
  EXPECT_EQ(other.at(left + 2, top), kBlue);
  EXPECT_EQ(other.at(0, 0), kBlue);
  EXPECT_EQ(other.at(left, top), 0xAA00AAu);
  EXPECT_EQ(other.at(left + 638, top + 398), kLightGrey);
}

TEST(FrameRenderer, GraphicsTextUsesTheEightByEightFontInColourThree) {
  VideoMemory video;
  video.setGraphicsMode();
  video.locate(1, 1);
  video.writeText("\xDB");  // a full block: every pixel of the 8x8 cell
  const Frame frame = render(video);
  const int left = kBorderPixels + 40;
  EXPECT_EQ(frame.at(left, kBorderPixels), kBrown);
  EXPECT_EQ(frame.at(left + 15, kBorderPixels + 15), kBrown);
  EXPECT_EQ(frame.at(left + 16, kBorderPixels), kBlack);
  EXPECT_EQ(frame.at(left, kBorderPixels + 16), kBlack);
}

TEST(FrameRenderer, CursorIsAnUnderlineInTheForegroundAtTheOutputPosition) {
  VideoMemory video;
  video.setColor(14, 1);
  video.locate(3, 5);
  video.writeText(" ");  // the output position is now row 3, column 6
  video.locate(3, 5);
  const Frame on = render(video, false, true);
  for (int line = 0; line < 16; ++line) {
    const bool underline = line == kCursorFirstLine || line == kCursorLastLine;
    EXPECT_EQ(cellLine(on, 3, 5, line, 9, 0xFFFF55), underline ? "#########" : ".........") << "line " << line;
  }
  const CursorMark mark = cursorMark(video, false);
  EXPECT_TRUE(mark.shown);
  EXPECT_EQ(mark.x, kBorderPixels + 4 * 9);
  EXPECT_EQ(mark.y, kBorderPixels + 2 * 16 + kCursorFirstLine);
  EXPECT_EQ(mark.colour, palette::kText[14]);

  // The other blink phase, a hidden cursor and the graphics mode show none.
  EXPECT_EQ(cellLine(render(video, false, false), 3, 5, kCursorFirstLine, 9, 0xFFFF55), ".........");
  video.locate(3, 5, 0);
  EXPECT_EQ(cellLine(render(video, false, true), 3, 5, kCursorFirstLine, 9, 0xFFFF55), ".........");
  EXPECT_FALSE(cursorMark(video, false).shown);
  video.setGraphicsMode();
  video.locate(3, 5, 1);
  EXPECT_FALSE(cursorMark(video, false).shown);
}

// A frame kept up to date change by change, beside what a whole render of the same screen
// gives: the two must agree pixel for pixel after every step.
class FrameUpdates : public ::testing::Test {
 protected:
  std::vector<Rect> update(bool cursorOn = false, bool narrow = false) {
    return updateFrame(video, RenderOptions{narrow, cursorOn}, frame, shown);
  }
  void expectWholeRender(bool cursorOn, const char* step, bool narrow = false) {
    Frame whole;
    renderFrame(video, RenderOptions{narrow, cursorOn}, whole);
    ASSERT_EQ(frame.width, whole.width) << step;
    ASSERT_EQ(frame.height, whole.height) << step;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.pixels.size(); ++i) differing += frame.pixels[i] != whole.pixels[i];
    EXPECT_EQ(differing, 0u) << step;
  }
  static Rect cellRect(int row, int column, int columns = 1, int rows = 1) {
    return Rect{kBorderPixels + (column - 1) * 9, kBorderPixels + (row - 1) * kGlyphHeight, columns * 9,
                rows * kGlyphHeight};
  }

  VideoMemory video;
  Frame frame;
  RenderedScreen shown;
};

TEST_F(FrameUpdates, FirstDrawIsTheWholeFrameAndANewDrawOfTheSameScreenNothing) {
  EXPECT_EQ(update(), (std::vector<Rect>{{0, 0, 736, 416}}));
  expectWholeRender(false, "first draw");
  EXPECT_TRUE(update().empty());
}

TEST_F(FrameUpdates, ChangedCellsAreRedrawnAsBandsOfRows) {
  update();
  video.locate(3, 5, 0);
  video.writeText("AB");
  EXPECT_EQ(update(), (std::vector<Rect>{cellRect(3, 5, 2)}));
  expectWholeRender(false, "two letters");
  // Rows changed in the same columns are one band; other columns their own.
  video.setColor(14, 1);
  for (int row = 10; row <= 12; ++row) {
    video.locate(row, 43);
    video.writeText("\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
  }
  video.locate(20, 1);
  video.writeText("X");
  EXPECT_EQ(update(), (std::vector<Rect>{cellRect(10, 43, 7, 3), cellRect(20, 1)}));
  expectWholeRender(false, "a card's top edges");
  // Writing what is already there changes nothing shown.
  video.locate(3, 5);
  video.setColor(7, 0);
  video.writeText("AB");
  EXPECT_TRUE(update().empty());
}

TEST_F(FrameUpdates, TheCursorBlinksAsItsOneCell) {
  video.locate(4, 10);
  update(true);
  EXPECT_EQ(update(false), (std::vector<Rect>{cellRect(4, 10)}));
  expectWholeRender(false, "cursor off");
  EXPECT_EQ(update(true), (std::vector<Rect>{cellRect(4, 10)}));
  expectWholeRender(true, "cursor on");
  // Moved: the cells from the one it left to the one it came to.
  video.locate(4, 12);
  EXPECT_EQ(update(true), (std::vector<Rect>{cellRect(4, 10, 3)}));
  expectWholeRender(true, "cursor moved");
  // A letter written under the cursor keeps the underline on it, in the letter's colour.
  video.setColor(12, 0);
  video.writeText("Q");
  video.locate(4, 12);
  EXPECT_EQ(update(true), (std::vector<Rect>{cellRect(4, 12)}));
  expectWholeRender(true, "letter under the cursor");
  video.locate(4, 12, 0);
  EXPECT_EQ(update(true), (std::vector<Rect>{cellRect(4, 12)}));
  expectWholeRender(true, "cursor hidden");
}

TEST_F(FrameUpdates, BorderModeAndGlyphWidthRedrawTheWholeFrame) {
  update();
  video.setColor(7, 0, 1);
  EXPECT_EQ(update(), (std::vector<Rect>{{0, 0, 736, 416}}));
  expectWholeRender(false, "border");
  EXPECT_EQ(update(false, true), (std::vector<Rect>{{0, 0, 656, 416}}));
  expectWholeRender(false, "narrow", true);
  video.setGraphicsMode();
  EXPECT_EQ(update(), (std::vector<Rect>{{0, 0, 736, 416}}));
  expectWholeRender(false, "graphics");
  video.setTextMode();
  EXPECT_EQ(update(), (std::vector<Rect>{{0, 0, 736, 416}}));
  expectWholeRender(false, "text again");
}

TEST_F(FrameUpdates, GraphicsRedrawsTheRowsThatChanged) {
  video.setGraphicsMode();
  update();
  const int left = kBorderPixels + (720 - 640) / 2;
  video.setPixel(10, 20, 2);
  video.drawLine(0, 21, 319, 21, 1);
  EXPECT_EQ(update(), (std::vector<Rect>{{left, kBorderPixels + 40, 640, 4}}));
  expectWholeRender(false, "two rows");
  video.setPixel(0, 0, 3);
  video.setPixel(0, 199, 3);
  EXPECT_EQ(update(), (std::vector<Rect>{{left, kBorderPixels, 640, 2}, {left, kBorderPixels + 398, 640, 2}}));
  expectWholeRender(false, "first and last rows");
  // A new palette shows every pixel in other colours.
  video.setColor(0, 1);
  EXPECT_EQ(update(), (std::vector<Rect>{{left, kBorderPixels, 640, 400}}));
  expectWholeRender(false, "palette");
  // A new background is also the border's colour: everything.
  video.setColor(1, 1);
  EXPECT_EQ(update(), (std::vector<Rect>{{0, 0, 736, 416}}));
  expectWholeRender(false, "background");
}

TEST(FrameRenderer, PpmHoldsTheFramePixels) {
  VideoMemory video;
  video.setColor(4, 6, 1);
  video.writeText("X");
  const Frame frame = render(video);
  const std::string path = ::testing::TempDir() + "frame_renderer_test.ppm";
  ASSERT_TRUE(writePpm(frame, path));
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string header = "P6\n736 416\n255\n";
  ASSERT_EQ(bytes.size(), header.size() + 736u * 416u * 3u);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  const auto pixel = [&](int x, int y) {
    const std::size_t at = header.size() + (static_cast<std::size_t>(y) * 736 + x) * 3;
    return (std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 8) | static_cast<std::uint8_t>(bytes[at + 2]);
  };
  EXPECT_EQ(pixel(0, 0), kBlue);
  EXPECT_EQ(pixel(kBorderPixels, kBorderPixels), kBrown);
  for (int y = 0; y < 416; y += 13) {
    for (int x = 0; x < 736; x += 7) ASSERT_EQ(pixel(x, y), frame.at(x, y)) << x << "," << y;
  }
  std::remove(path.c_str());
  EXPECT_FALSE(writePpm(frame, "/nonexistent-folder/x.ppm"));
}

}  // namespace
}  // namespace vorlane::frame
