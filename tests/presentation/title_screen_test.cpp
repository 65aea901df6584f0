/*
 * Runs the title screen on a recording console and checks the captured picture, the logo, the
 * texts, the path of the flashing picture, the pauses and the keys taken. The fixture fills the
 * game state, schedules the key that ends the title and hands back the final screen, while the
 * console keeps the screen as it stood at each pause and key. The flash tests rebuild the screen
 * without the picture and compare the exclusive-or difference with the picture's table. Colour
 * runs are judged by pixels and graphics characters, the monochrome run by text cells.
 */
#include "presentation/title_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/keys.hpp"
#include "platform/screen_text.hpp"
#include "presentation/start_up.hpp"
#include "tests/support/recording_console.hpp"

namespace vorlane {
namespace {

using testing::RecordingConsole;

using Position = std::pair<int, int>;

// The picture as built at (10, 10)-(20, 20): red with black marks.
const std::vector<std::string> kSprite = {
    "22222222222",  // y = 10
    "22222022222",  //
    "22222022222",  //
    "22222222222",  //
    "22220002222",  // y = 14
    "22220002222",  //
    "22220002222",  //
    "22222222222",  //
    "02222222222",  // y = 18
    "22222222222",  //
    "22222222222",  // y = 20
};

struct TitleTest : ::testing::Test {
  // Must stay ahead of `game`, which is built from it: members are initialised in the order they
  // are declared.
  RecordingConsole console;
  Game game{console};

  // Tests depend on these values: the presents line has 23 characters with its leading space,
  // which gives the first 23 flashes, and 40 is the count expected for each flash pause.
  TitleTest() {
    game.state.colorAdapter = true;
    game.state.presentsLine = " KESTRAVELLION PRESENTS";
    game.state.logoInitials = "QVR";
    game.state.flashPause = 40;
  }

  // Runs the whole title, ended by a key pressed once it waits.
  const VideoMemory& runTitle(const std::string& key = "x") {
    // The key has to be scheduled before the call, since titleScreen comes back only after a key
    // is pressed while it waits.
    console.typeWhenWaiting(key);
    titleScreen(game);
    return console.video();
  }
};

// The characters written in graphics text row `row` from `column`, `width` of them.
std::string graphicsText(const VideoMemory& screen, int row, int column, int width) {
  // Rows and columns count from 1. A cell never written adds a zero byte, not a space, so the
  // result has `width` characters and tells untouched cells from written blanks.
  std::string text;
  for (int c = column; c < column + width; ++c) text += static_cast<char>(screen.graphicsChar(row, c));
  return text;
}

int countColour(const VideoMemory& screen, int colour) {
  int count = 0;
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    for (int x = 0; x < VideoMemory::kWidth; ++x) count += screen.pixel(x, y) == colour;
  }
  return count;
}

// Compares pixels only; mode, palette and cursor may differ between two frames that pass.
bool sameFrame(const VideoMemory& a, const VideoMemory& b) {
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    for (int x = 0; x < VideoMemory::kWidth; ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

// Offsets outside the 11 by 11 table give 0, which changes nothing in an exclusive-or, so
// findSprite can ask for the whole screen. Inside, (0, 0) gives 2 and (5, 1) gives 0.
int spritePixel(int dx, int dy) {
  if (dx < 0 || dy < 0 || dx >= 11 || dy >= 11) return 0;
  return kSprite[dy][dx] - '0';
}

// Where the picture shows on `shown`, given the screen without it: the top-left corner of
// the pixels that differ, and whether they differ exactly as the picture exclusive-or'ed
// there would make them.
std::pair<Position, bool> findSprite(const VideoMemory& shown, const std::vector<int>& clean) {
  // Starts beyond the last pixel. If nothing differs it stays there, spritePixel gives 0
  // everywhere and the result is still exact, so callers must check the corner as well as the
  // flag.
  Position corner{VideoMemory::kWidth, VideoMemory::kHeight};
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    for (int x = 0; x < VideoMemory::kWidth; ++x) {
      if (shown.pixel(x, y) != clean[y * VideoMemory::kWidth + x]) {
        // The least x and least y are taken separately, so they may come from different pixels. A
        // 2 in the picture changes whatever colour lies beneath it, so the box found is the
        // picture's even on a busy background.
        corner.first = std::min(corner.first, x);
        corner.second = std::min(corner.second, y);
      }
    }
  }
  bool exact = true;
  for (int y = 0; y < VideoMemory::kHeight && exact; ++y) {
    for (int x = 0; x < VideoMemory::kWidth && exact; ++x) {
      // A picture pixel of 2 over colour 3 must show as 1; a second exclusive-or turns that 1 back
      // into 3.
      const int expected = clean[y * VideoMemory::kWidth + x] ^ spritePixel(x - corner.first, y - corner.second);
      exact = shown.pixel(x, y) == expected;
    }
  }
  return {corner, exact};
}

TEST_F(TitleTest, PictureIsCapturedAsItsTableAndTheScreenClearedBeforeTheFirstPause) {
  runTitle();
  const Image& sprite = game.state.titleSprite;
  ASSERT_EQ(sprite.width, 11);
  ASSERT_EQ(sprite.height, 11);
  ASSERT_EQ(sprite.pixels.size(), 121u);
  for (int dy = 0; dy < 11; ++dy) {
    for (int dx = 0; dx < 11; ++dx) {
      EXPECT_EQ(sprite.pixels[dy * 11 + dx], spritePixel(dx, dy)) << "x " << 10 + dx << " y " << 10 + dy;
    }
  }
  // Stops the test here when there was no pause, because front() on an empty vector is undefined.
  ASSERT_FALSE(console.pausesSeen.empty());
  const auto& first = console.pausesSeen.front();
  EXPECT_EQ(first.counts, 500);
  EXPECT_EQ(first.screen.mode(), ScreenMode::Graphics);
  EXPECT_EQ(first.screen.graphicsBackground(), 0);
  EXPECT_EQ(first.screen.palette(), 0);
  // All pixels are 0 by the first pause, so the drawing the picture was captured from is gone
  // before the show starts.
  EXPECT_EQ(countColour(first.screen, 0), VideoMemory::kWidth * VideoMemory::kHeight);
}

TEST_F(TitleTest, LogoPartsEndWhereTheyShould) {
  const VideoMemory& screen = runTitle();
  struct Point {
    int x, y, colour;
    const char* what;
  };
  // Most edges are probed from both sides, so a shape one pixel too large or too small fails: the
  // casing starts at x 15, where colour 1 is expected, and x 14 must still be 0.
  const Point points[] = {
      {15, 17, 1, "casing top left"},
      {55, 17, 1, "casing top right"},
      {15, 37, 1, "casing bottom left"},
      {55, 37, 1, "casing bottom right"},
      {14, 17, 0, "left of casing"},
      {56, 17, 0, "right of casing"},
      {15, 16, 0, "above casing"},
      {18, 19, 0, "screen top left"},
      {52, 35, 0, "screen bottom right"},
      {17, 19, 1, "casing left of screen"},
      {53, 35, 1, "casing right of screen"},
      {18, 36, 1, "casing below screen"},
      {22, 22, 2, "frame top left"},
      {48, 22, 2, "frame top right"},
      {22, 32, 2, "frame bottom left"},
      {48, 32, 2, "frame bottom right"},
      {35, 22, 2, "frame top"},
      {22, 27, 2, "frame left"},
      {23, 23, 0, "inside frame"},
      {21, 22, 0, "left of frame"},
      {49, 32, 0, "right of frame"},
      {20, 38, 1, "base left"},
      {50, 40, 1, "base right"},
      {19, 38, 0, "left of base"},
      {51, 40, 0, "right of base"},
      {24, 39, 0, "left slot start"},
      {33, 39, 0, "left slot end"},
      {23, 39, 1, "before left slot"},
      {34, 39, 1, "after left slot"},
      {37, 39, 0, "right slot start"},
      {46, 39, 0, "right slot end"},
      {36, 39, 1, "before right slot"},
      {47, 39, 1, "after right slot"},
      {27, 38, 0, "left block corner"},
      {30, 40, 0, "left block corner"},
      {26, 38, 1, "left of left block"},
      {31, 38, 1, "right of left block"},
      {40, 38, 0, "right block corner"},
      {43, 40, 0, "right block corner"},
      {39, 40, 1, "left of right block"},
      {44, 38, 1, "right of right block"},
      {18, 41, 1, "keyboard top start"},
      {52, 41, 1, "keyboard top end"},
      {17, 41, 0, "before keyboard top"},
      {53, 41, 0, "after keyboard top"},
      {18, 42, 1, "left side start"},
      {13, 50, 1, "left side end"},
      {57, 50, 1, "bottom end"},
      {12, 50, 0, "before bottom"},
      {58, 50, 0, "after bottom"},
      {52, 42, 1, "right side end"},
      {35, 51, 0, "below keyboard"},
  };
  for (const Point& p : points) {
    EXPECT_EQ(screen.pixel(p.x, p.y), p.colour) << p.what << " (" << p.x << ", " << p.y << ")";
  }
  // Cells are 8 pixels square, so row 4, columns 4 to 6 cover x 24 to 47 and y 24 to 31, inside
  // the frame drawn from (22, 22) to (48, 32).
  EXPECT_EQ(graphicsText(screen, 4, 4, 3), "QVR");
  EXPECT_EQ(screen.graphicsChar(4, 3), 0);
  EXPECT_EQ(screen.graphicsChar(4, 7), 0);
}

TEST_F(TitleTest, KeyboardHasElevenTwelveAndThirteenKeys) {
  const VideoMemory& screen = runTitle();
  struct Case {
    int y;
    int first;
    int last;
  };
  // Keys stand 3 pixels apart, so the first row, from 20 to 50, holds (50 - 20) / 3 + 1 = 11 of
  // them.
  const Case cases[] = {{44, 20, 50}, {46, 18, 51}, {48, 16, 52}};
  for (const Case& c : cases) {
    std::vector<int> keys;
    // Stopping at 64 covers the logo, which ends at x 57, and leaves out the presents line, which
    // starts at x 72.
    for (int x = 0; x < 64; ++x) {
      if (screen.pixel(x, c.y) == 2) keys.push_back(x);
    }
    std::vector<int> expected;
    for (int x = c.first; x <= c.last; x += 3) expected.push_back(x);
    EXPECT_EQ(keys, expected) << "row " << c.y;
    // The count follows from the row: 44 / 2 - 11 = 11, 46 gives 12 and 48 gives 13.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(c.y / 2 - 11)) << "row " << c.y;
  }
  for (int y : {42, 43, 45, 47, 49}) {
    for (int x = 0; x < 64; ++x) EXPECT_NE(screen.pixel(x, y), 2) << "x " << x << " y " << y;
  }
}

TEST_F(TitleTest, PresentsLineStandsInRowFourFromColumnTen) {
  const VideoMemory& screen = runTitle();
  EXPECT_EQ(graphicsText(screen, 4, 10, 23), " KESTRAVELLION PRESENTS") << toText(screen);
  EXPECT_EQ(screen.graphicsChar(4, 9), 0);
  EXPECT_EQ(screen.graphicsChar(4, 33), 0);
  // The leading space is written: its cell is blank but taken.
  EXPECT_EQ(screen.graphicsChar(4, 10), ' ');
}

TEST_F(TitleTest, CreditsAndTheRedFrame) {
  const VideoMemory& screen = runTitle();
  const std::string dump = toText(screen);
  EXPECT_EQ(graphicsText(screen, 7, 13, 7), "VORLANE") << dump;
  EXPECT_EQ(graphicsText(screen, 9, 13, 19), std::string(kTitleByline)) << dump;
  EXPECT_EQ(graphicsText(screen, 11, 13, 18), std::string(kTitleRights)) << dump;
  // The notices are longer than the 28 cells left of the 40th column and go on below.
  EXPECT_EQ(graphicsText(screen, 17, 13, 28), std::string(kTitleDistribution.substr(0, 28))) << dump;
  // 28 of the 36 characters fill columns 13 to 40 of row 17; the other 8 take columns 1 to 8 here,
  // so column 9 must be untouched.
  EXPECT_EQ(graphicsText(screen, 18, 1, 8), std::string(kTitleDistribution.substr(28))) << dump;
  EXPECT_EQ(screen.graphicsChar(18, 9), 0);
  EXPECT_EQ(graphicsText(screen, 19, 13, 28), std::string(kTitleRightsNotice.substr(0, 28))) << dump;
  EXPECT_EQ(graphicsText(screen, 20, 1, 6), std::string(kTitleRightsNotice.substr(28))) << dump;
  EXPECT_EQ(screen.graphicsChar(20, 7), 0);
  EXPECT_EQ(graphicsText(screen, 23, 6, 25), "PRESS ANY KEY TO CONTINUE") << dump;
  EXPECT_EQ(screen.graphicsChar(23, 31), 0);
  for (int row : {8, 10, 12, 13, 14, 15, 16, 21, 22, 24, 25}) {
    // Compared with zero bytes, so even a written space in these rows would fail.
    EXPECT_EQ(graphicsText(screen, row, 1, 40), std::string(40, '\0')) << "row " << row << "\n" << dump;
  }

  // The four corners, then the middles of the top, bottom, left and right sides: 169 lies halfway
  // between 80 and 258, and 67 halfway between 38 and 96.
  for (const auto& [x, y] :
       {Position{80, 38}, {258, 38}, {80, 96}, {258, 96}, {169, 38}, {169, 96}, {80, 67}, {258, 67}}) {
    EXPECT_EQ(screen.pixel(x, y), 2) << "frame at " << x << ", " << y;
  }
  // Points one pixel outside the frame and one inside two of its corners, which keep the line a
  // single pixel thick.
  for (const auto& [x, y] : {Position{79, 38}, {259, 38}, {80, 37}, {80, 97}, {258, 97}, {81, 39}, {257, 95}}) {
    EXPECT_EQ(screen.pixel(x, y), 0) << "beside the frame at " << x << ", " << y;
  }
}

// The credits test cuts the screen into these lengths as plain numbers, so a changed text needs
// both tests changed.
TEST_F(TitleTest, CreditTextsHaveTheirLengths) {
  EXPECT_EQ(kTitleName, "VORLANE");
  EXPECT_EQ(kTitleByline.size(), 19u);
  EXPECT_EQ(kTitleRights.size(), 18u);
  EXPECT_EQ(kTitleDistribution.size(), 36u);
  EXPECT_EQ(kTitleRightsNotice.size(), 34u);
}

TEST_F(TitleTest, PictureFlashesAlongItsPathAndEachFlashIsUndone) {
  const VideoMemory& final = runTitle();
  // Four legs: 23 flashes to the right, from x 70 to 246, one for each character of the presents
  // line; 9 down; 50 to the left; 5 up. Together 23 + 9 + 50 + 5 = 87.
  std::vector<Position> expected;
  for (int i = 1; i <= 23; ++i) expected.push_back({8 * i + 62, 20});
  for (int y = 20; y <= 60; y += 5) expected.push_back({270, y});
  for (int x = 270; x >= 25; x -= 5) expected.push_back({x, 60});
  for (int y = 60; y >= 40; y -= 5) expected.push_back({22, y});
  ASSERT_EQ(expected.size(), 87u);
  // One opening pause and 87 flashes. The loop below reads up to index 87, so a shorter list must
  // stop the test here.
  ASSERT_EQ(console.pausesSeen.size(), 88u);

  std::vector<Position> seen;
  for (std::size_t k = 0; k < 87; ++k) {
    const auto& pause = console.pausesSeen[k + 1];
    EXPECT_EQ(pause.counts, 40);
    EXPECT_EQ(pause.pollsBefore, 0) << "no key is read during the show";
    // Without the picture the screen holds the logo and the characters typed so far;
    // both stay as they are to the end, so the final screen supplies them.
    const int typed = static_cast<int>(std::min<std::size_t>(k, 23));
    std::vector<int> clean(VideoMemory::kWidth * VideoMemory::kHeight, 0);
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
      for (int x = 0; x < VideoMemory::kWidth; ++x) {
        // These limits reach the outermost logo pixel, (57, 50). The last flashes overlap the
        // logo, so its pixels are needed here for the exclusive-or to come out right.
        const bool logo = x <= 57 && y <= 50;
        // Row 4 covers y 24 to 31 and column 10 starts at x 72. The first flash (k = 0) comes
        // before a character is typed; at k = 3 columns 10 to 12 are filled, x 72 to 95.
        const bool typedCell = y >= 24 && y <= 31 && x >= 72 && x < 72 + 8 * typed;
        // Whatever is not copied stays 0, so credits or a red frame drawn before the path is
        // finished would make the flash inexact.
        if (logo || typedCell) clean[y * VideoMemory::kWidth + x] = final.pixel(x, y);
      }
    }
    const auto [corner, exact] = findSprite(pause.screen, clean);
    EXPECT_TRUE(exact) << "flash " << k + 1 << " at " << corner.first << ", " << corner.second;
    seen.push_back(corner);
  }
  EXPECT_EQ(seen, expected);
  // The corner of the path is flashed twice in a row; the up leg jumps 3 pixels.
  EXPECT_EQ(seen[31], (Position{270, 60}));
  EXPECT_EQ(seen[32], (Position{270, 60}));
  EXPECT_EQ(seen[81], (Position{25, 60}));
  EXPECT_EQ(seen[82], (Position{22, 60}));
}

TEST_F(TitleTest, PausesAreOneOpeningAndOnePerFlash) {
  runTitle();
  std::vector<int> expected(88, 40);
  expected[0] = 500;
  EXPECT_EQ(console.pauses(), expected);
  // 500 + 87 * 40 = 3980 counts in all.
  EXPECT_EQ(console.pauseCounts(), 500 + 87 * 40);
}

TEST_F(TitleTest, FlashShowsThePictureForThePauseAndLeavesTheScreenAsItWas) {
  // Draws the picture by hand, so flashSprite is tested apart from titleScreen. Screen pixel (10,
  // 18) is kSprite[8][0], and the line at x 15 is column 5 of rows 1 and 2.
  console.setGraphicsMode();
  console.setColor(0, 0);
  console.fillBox(10, 10, 20, 20, 2);
  console.setPixel(10, 18, 0);
  console.drawLine(15, 11, 15, 12, 0);
  console.fillBox(14, 14, 16, 16, 0);
  // The capture has to come before the loop below, which paints over the picture.
  console.captureImage(10, 10, 20, 20, game.state.titleSprite);
  // A busy background: every colour under the picture somewhere.
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    for (int x = 0; x < VideoMemory::kWidth; ++x) console.setPixel(x, y, (x / 3 + y / 2) % 4);
  }
  // Differs from the fixture's 40, so the pause is shown to come from the state at the time of the
  // call.
  game.state.flashPause = 7;
  // At (315, 195) the 11 by 11 picture runs over the right and bottom edges; findSprite looks only
  // at pixels on the screen and so compares the part that shows.
  for (const auto& [x, y] : {Position{100, 50}, {0, 0}, {270, 60}, {315, 195}}) {
    const VideoMemory before = console.video();
    std::vector<int> clean;
    for (int py = 0; py < VideoMemory::kHeight; ++py) {
      for (int px = 0; px < VideoMemory::kWidth; ++px) clean.push_back(before.pixel(px, py));
    }
    // Drops the pauses of earlier rounds, so that entry 0 belongs to this flash.
    console.pausesSeen.clear();
    flashSprite(game, x, y);
    ASSERT_EQ(console.pausesSeen.size(), 1u);
    EXPECT_EQ(console.pausesSeen[0].counts, 7);
    const auto [corner, exact] = findSprite(console.pausesSeen[0].screen, clean);
    EXPECT_EQ(corner, (Position{x, y}));
    EXPECT_TRUE(exact) << "at " << x << ", " << y;
    EXPECT_TRUE(sameFrame(console.video(), before)) << "at " << x << ", " << y;
  }
}

TEST_F(TitleTest, MonochromeShowsTheTextsAloneWithoutPauses) {
  game.state.colorAdapter = false;
  // Text already on the screen must be gone later: the rows expected below are blank outside the
  // title's own lines.
  console.video().writeLine("left over");
  runTitle();
  // The screen is judged as it stood when the key was taken, not after titleScreen has returned.
  ASSERT_EQ(console.keysTaken.size(), 1u);
  const VideoMemory& screen = console.keysTaken[0].screen;
  EXPECT_EQ(screen.mode(), ScreenMode::Text);
  EXPECT_TRUE(console.pauses().empty());
  struct Row {
    int row, column;
    std::string text;
  };
  const std::vector<Row> expected = {
      {4, 28, " KESTRAVELLION PRESENTS"},        {7, 30, "VORLANE"},
      {9, 30, std::string(kTitleByline)},        {11, 30, std::string(kTitleRights)},
      {17, 22, std::string(kTitleDistribution)}, {19, 23, std::string(kTitleRightsNotice)},
      {23, 28, "PRESS ANY KEY TO CONTINUE"},
  };
  // 26 rows, so that the index equals the screen row, counted from 1; row 0 is unused.
  std::vector<std::string> rows(26, std::string(80, ' '));
  for (const Row& r : expected) rows[r.row].replace(r.column - 1, r.text.size(), r.text);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowBytes(screen, row), rows[row]) << "row " << row << "\n" << toText(screen);
    for (int column = 1; column <= 80; ++column) {
      const Cell& cell = screen.cell(row, column);
      // An ASSERT, so that a wrong colour is reported once and not for up to 2000 cells.
      ASSERT_TRUE(cell.fg == kPlainTextColour && cell.bg == kPlainBackground) << "row " << row << " column " << column;
    }
  }
  // The prompt is written without a line break.
  EXPECT_EQ(screen.outputRow(), 23);
  // The prompt starts in column 28 and has 25 characters, so output goes on at 28 + 25 = 53.
  EXPECT_EQ(screen.outputColumn(), 53);
}

TEST_F(TitleTest, AnyKeyPressedOnceTheTitleWaitsEndsIt) {
  for (bool colour : {true, false}) {
    for (const std::string& key : {std::string("a"), std::string(" "), keys::kEnter, keys::kEscape, keys::kUp,
                                   keys::extended(keys::kScanF1), keys::extended(keys::kScanF12)}) {
      // A new console and game for each key, so the counts below cover one run only.
      RecordingConsole con;
      Game g{con};
      g.state = game.state;
      g.state.colorAdapter = colour;
      con.typeWhenWaiting(key);
      titleScreen(g);
      // Extended keys too must arrive as one key, with nothing of them left over.
      ASSERT_EQ(con.keysTaken.size(), 1u);
      EXPECT_EQ(con.keysTaken[0].key, key);
      EXPECT_EQ(con.keysNotYetTyped(), 0u);
    }
  }
}

TEST_F(TitleTest, KeysPressedDuringTheShowAreDiscarded) {
  for (bool colour : {true, false}) {
    RecordingConsole con;
    Game g{con};
    g.state = game.state;
    g.state.colorAdapter = colour;
    con.type("a");
    con.onPause = [](RecordingConsole& c) {
      // Equality makes this press happen once, in the middle of the colour show. The monochrome
      // title has no pauses, so the hook never runs there and the Down key is missing from its
      // expected list.
      if (c.pausesSeen.size() == 30) c.type(keys::kDown);
    };
    con.typeWhenWaiting("c");
    titleScreen(g);
    std::vector<std::string> taken;
    for (const auto& k : con.keysTaken) taken.push_back(k.key);
    const std::vector<std::string> expected =
        colour ? std::vector<std::string>{"a", keys::kDown, "c"} : std::vector<std::string>{"a", "c"};
    EXPECT_EQ(taken, expected) << (colour ? "colour" : "monochrome");
    // Nothing may stay queued, or the code that runs after the title would receive it.
    EXPECT_EQ(con.keysWaiting(), 0u);
    EXPECT_EQ(con.keysNotYetTyped(), 0u);
  }
}

TEST_F(TitleTest, KeysTypedAheadAloneNeverEndTheTitle) {
  // No key is pressed after the wait begins, so the title would wait without end; the limit makes
  // the console throw KeysExhausted instead.
  console.idlePollLimit = 50;
  console.type({"a", "b", keys::kUp});
  EXPECT_THROW(titleScreen(game), KeysExhausted);
  // All three keys were read and thrown away, and none of them ended the title.
  EXPECT_EQ(console.keysTaken.size(), 3u);
}

}  // namespace
}  // namespace vorlane
