/*
 * Ends a game and hands control on. Both endings, the judged one and the one cut short, write
 * their verdict and have it narrated, then go into askPlayAgain, which leaves either by the
 * exception restartProgram throws or through runProgram. Control therefore never comes back to the
 * turn or the redraw that called.
 */
#include "flow/end_of_game.hpp"

#include <string_view>

#include "core/card.hpp"
#include "flow/program_flow.hpp"
#include "presentation/narration.hpp"
#include "presentation/sound_cues.hpp"
#include "presentation/start_up.hpp"

namespace vorlane {

void endOfGame(Game& game) {
  Console& con = game.console;
  con.locate(21, 16);
  con.setColor(kVerdictColour);
  bool won = true;
  for (int k = 1; k <= kColumnsOfCards && won; ++k) {
    // Only row 1 counts: an ace there passes even with other cards still below it, and the first
    // column without one settles the loss.
    if (decodeRank(game.state.tableau[1][k]) != 1) won = false;
  }
  const std::string_view verdict = won ? "YOU WIN!!" : "YOU LOSE!";
  con.writeLine(verdict);
  tellLastingMessage(game, verdict, Telling::kAlert);
  askPlayAgain(game);
}

void tooManyCards(Game& game) {
  Console& con = game.console;
  // Only a dealt row brings a tenth card; the redraw stopped at it.
  tellDealtRow(game);
  con.setColor(kVerdictColour, kEndBackground);
  con.locate(19, 8);
  constexpr std::string_view kTooMany = "TOO MANY CARDS... GAME OVER!";
  con.writeLine(kTooMany);
  tellLastingMessage(game, kTooMany, Telling::kAlert);
  askPlayAgain(game);
}

void askPlayAgain(Game& game) {
  Console& con = game.console;
  con.setColor(kPlayAgainColour, kEndBackground);
  con.locate(23, 9);
  constexpr std::string_view kPlayAgain = " PLAY AGAIN? Y=Yes N=No ";
  con.writeText(kPlayAgain);
  tellLastingMessage(game, kPlayAgain, Telling::kScreen);
  // Keys typed before the prompt are not discarded: one already waiting answers it.
  const std::string key = con.takeKey();
  if (key == "Y" || key == "y") {
    con.clearScreen();
    // The sound choice is read before the throw, because runVorlane replaces the whole state when
    // it catches it.
    restartProgram(game, soundIsOn(game.state));
  }
  con.setColor(kPlainTextColour, kPlainBackground, kPlainBackground);
  con.clearScreen();
  con.runProgram("LOBBYRUN");
}

}  // namespace vorlane
