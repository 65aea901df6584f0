#include "presentation/title_screen.hpp"

#include <cstddef>
#include <string>

#include "presentation/narration.hpp"

namespace vorlane {
namespace {

// Where each credit line starts: the graphics show has 40 columns, the text screen 80.
struct CreditColumns {
  int name;
  int byline;
  int rights;
  int distribution;
  int rightsNotice;
  int prompt;
};
constexpr CreditColumns kGraphicsCredits{13, 13, 13, 13, 13, 6};
constexpr CreditColumns kTextCredits{30, 30, 30, 22, 23, 28};

constexpr int kOpeningPause = 500;

// The small red picture with its black marks, built at (10, 10)-(20, 20) and copied.
void buildSprite(Game& game) {
  Console& con = game.console;
  con.fillBox(10, 10, 20, 20, 2);
  con.setPixel(10, 18, 0);
  con.drawLine(15, 11, 15, 12, 0);
  con.fillBox(14, 14, 16, 16, 0);
  con.captureImage(10, 10, 20, 20, game.state.titleSprite);
}

// A monitor on a base unit with a keyboard, centred on x = 35; later parts paint over
// earlier ones.
void drawLogo(Game& game) {
  Console& con = game.console;
  con.fillBox(15, 17, 55, 37, 1);
  con.fillBox(18, 19, 52, 35, 0);
  con.locate(4, 4);
  con.writeLine(game.state.logoInitials);
  con.drawBox(22, 22, 48, 32, 2);
  con.fillBox(20, 37, 50, 41, 1);
  con.drawLine(24, 39, 33, 39, 0);
  con.drawLine(37, 39, 46, 39, 0);
  con.fillBox(27, 38, 30, 40, 0);
  con.fillBox(40, 38, 43, 40, 0);
  con.drawLine(18, 41, 52, 41, 1);
  con.drawLine(18, 42, 13, 50, 1);
  con.drawLine(13, 50, 57, 50, 1);
  con.drawLine(57, 50, 52, 42, 1);
  // The keys: each row of dots starts further left and ends further right.
  for (int y = 44; y <= 49; y += 2) {
    for (int x = 64 - y; x <= y + 6; x += 3) con.setPixel(x, y, 2);
  }
}

// The publisher's line types itself out, the picture flashing over each cell just
// before its character appears.
void typePresentsLine(Game& game) {
  Console& con = game.console;
  const std::string& line = game.state.presentsLine;
  con.locate(4, 10);
  const int y = 20;
  for (std::size_t i = 1; i <= line.size(); ++i) {
    const int x = 8 * static_cast<int>(i) + 62;
    flashSprite(game, x, y);
    con.writeText(line.substr(i - 1, 1));
  }
}

// Down the right side, along the bottom and up the left side. The left leg stops at
// x = 25 and the up leg starts at x = 22.
void flashAlongPath(Game& game) {
  for (int y = 20; y <= 60; y += 5) flashSprite(game, 270, y);
  for (int x = 270; x >= 22; x -= 5) flashSprite(game, x, 60);
  for (int y = 60; y >= 40; y -= 5) flashSprite(game, 22, y);
}

void writeCredits(Game& game, const CreditColumns& columns, bool framed) {
  Console& con = game.console;
  con.locate(7, columns.name);
  con.writeLine(kTitleName);
  con.locate(9, columns.byline);
  con.writeLine(kTitleByline);
  con.locate(11, columns.rights);
  con.writeLine(kTitleRights);
  if (framed) con.drawBox(80, 38, 258, 96, 2);
  con.locate(17, columns.distribution);
  con.writeLine(kTitleDistribution);
  con.locate(19, columns.rightsNotice);
  con.writeLine(kTitleRightsNotice);
  con.locate(23, columns.prompt);
  con.writeText(kTitlePrompt);
}

void colourTitle(Game& game) {
  Console& con = game.console;
  con.clearScreen();
  con.setGraphicsMode();
  con.setColor(0, 0);
  buildSprite(game);
  con.clearScreen();
  con.pause(kOpeningPause);
  drawLogo(game);
  typePresentsLine(game);
  flashAlongPath(game);
  writeCredits(game, kGraphicsCredits, true);
}

// A monochrome adapter gets the texts alone: no pictures and no pauses.
void textTitle(Game& game) {
  Console& con = game.console;
  con.clearScreen();
  con.locate(4, 28);
  con.writeLine(game.state.presentsLine);
  writeCredits(game, kTextCredits, false);
}

}  // namespace

void titleScreen(Game& game) {
  if (game.state.colorAdapter) {
    colourTitle(game);
  } else {
    textTitle(game);
  }
  tellTitle(game);
  waitForKey(game);
}

void flashSprite(Game& game, int x, int y) {
  Console& con = game.console;
  con.xorImage(x, y, game.state.titleSprite);
  con.pause(game.state.flashPause);
  con.xorImage(x, y, game.state.titleSprite);
}

void waitForKey(Game& game) {
  // Keys pressed during the show are dropped; only a key pressed afterwards ends it.
  game.console.waitForNewKey();
}

}  // namespace vorlane
