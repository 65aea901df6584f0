#include "display/board_frame.hpp"

namespace vorlane {

// Interim: the blue board and the version line only.
void drawBoardFrame(Game& game) {
  Console& con = game.console;
  con.setColor(7, 1, 1);
  con.clearScreen();
  con.locate(1, 5);
  con.writeLine("VORLANE - VER881121QR");
  con.locate(2, 5, 0);
  con.setColor(0, 1);
}

}  // namespace vorlane
