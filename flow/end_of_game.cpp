/*
 * Shows the verdict or the tenth-card message, then asks the question both endings share. A yes
 * unwinds to the program's outer loop through restartProgram; another key hands over to another
 * program. Neither path comes back to the caller.
 */
#include "flow/end_of_game.hpp"

#include "core/card.hpp"
#include "flow/program_flow.hpp"
#include "presentation/sound_cues.hpp"
#include "presentation/start_up.hpp"

namespace vorlane {

void endOfGame(Game& game) {
  Console& con = game.console;
  con.locate(21, 16);
  con.setColor(kVerdictColour);
  bool won = true;
  // Only row 1 is looked at, and the first column without an ace there settles the loss.
  for (int k = 1; k <= kColumnsOfCards && won; ++k) {
    if (decodeRank(game.state.tableau[1][k]) != 1) won = false;
  }
  con.writeLine(won ? "YOU WIN!!" : "YOU LOSE!");
  askPlayAgain(game);
}

void tooManyCards(Game& game) {
  Console& con = game.console;
  // The background is set too, because the redraw that leads here can leave the card face colour
  // active.
  con.setColor(kVerdictColour, kEndBackground);
  con.locate(19, 8);
  con.writeLine("TOO MANY CARDS... GAME OVER!");
  askPlayAgain(game);
}

void askPlayAgain(Game& game) {
  Console& con = game.console;
  con.setColor(kPlayAgainColour, kEndBackground);
  con.locate(23, 9);
  con.writeText(" PLAY AGAIN? Y=Yes N=No ");
  // Keys typed before the prompt are not discarded: one already waiting answers it.
  const std::string key = con.takeKey();
  if (key == "Y" || key == "y") {
    con.clearScreen();
    restartProgram(game, soundIsOn(game.state));
  }
  con.setColor(kPlainTextColour, kPlainBackground, kPlainBackground);
  con.clearScreen();
  con.runProgram("LOBBYRUN");
}

}  // namespace vorlane
