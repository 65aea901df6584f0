#include "display/board_frame.hpp"

#include <string>

#include "display/board_colours.hpp"

namespace vorlane {
namespace {

const std::string kHorizontal31(31, '\xC4');
const std::string kHorizontal5(5, '\xC4');

// The brown-on-dark-grey box that reminds the player of the keys of the turn.
void drawReminderBox(Console& con) {
  con.setColor(kReminderColour, kReminderBackground);
  // Hiding the cursor here keeps it hidden for the rest of the game.
  con.locate(2, 5, 0);
  con.writeText("\xDA");
  con.writeText(kHorizontal31);
  con.writeLine("\xBF");
  for (int row = 3; row <= 7; ++row) {
    con.locate(row, 5);
    con.writeText("\xB3");
    con.writeText(std::string(31, ' '));
    con.writeText("\xB3");
  }
  con.locate(8, 5);
  con.writeText("\xC0");
  con.writeText(kHorizontal31);
  con.writeText("\xD9");

  con.locate(3, 6);
  con.writeText("Press ");
  con.writeText("\x1B");
  con.writeText(" or ");
  con.writeText("\x1A");
  con.writeText(" to change the ROW");
  con.locate(4, 6);
  con.writeText("Press ");
  con.writeText("\x19");
  con.writeText(" to REMOVE a card");
  con.locate(5, 6);
  con.writeText("Press ");
  con.writeText("\x18");
  con.writeText(" to MOVE a card UP");
  con.locate(6, 6);
  con.writeText("Press <ENTER> to DEAL NEXT ROW");
  con.locate(7, 6);
  con.writeText("Press <Q> to QUIT the GAME");
}

// The back of a card standing for the cards not yet dealt.
void drawDeckPicture(Console& con) {
  con.setColor(kCardInkColour, kCardFaceColour);
  con.locate(10, 17);
  con.writeText("\xDA");
  con.writeText(kHorizontal5);
  con.writeText("\xBF");
  for (int row = 11; row <= 15; ++row) {
    con.locate(row, 17);
    con.writeText("\xB3");
    con.setColor(kRedSuitColour);
    con.writeText(std::string(5, '\xB1'));
    con.setColor(kCardInkColour);
    con.writeText("\xB3");
  }
  con.locate(16, 17);
  con.writeText("\xC0");
  con.writeText(kHorizontal5);
  con.writeText("\xD9");
}

}  // namespace

void drawBoardFrame(const Game& game) {
  Console& con = game.console;
  con.setColor(kBoardTextColour, kTableColour, kTableColour);
  con.clearScreen();
  con.locate(1, 5);
  con.writeLine("VORLANE - VER881121QR");
  drawReminderBox(con);
  drawDeckPicture(con);
  // The colour the main loop begins with.
  con.setColor(kCardInkColour, kTableColour);
}

}  // namespace vorlane
