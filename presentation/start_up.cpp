#include "presentation/start_up.hpp"

#include <string>

namespace vorlane {

// Interim: the two questions only; the pages arrive with the presentation.
void startUpPrompts(Game& game) {
  Console& con = game.console;
  for (;;) {
    con.clearScreen();
    con.locate(11, 22);
    con.writeLine("Do you want sound? Y=Yes N=No");
    std::string key;
    while (key.empty()) key = con.pollKey();
    game.state.soundAnswer = key;
    if (key == "Y" || key == "y" || key == "N" || key == "n") break;
  }
  con.clearScreen();
  con.locate(11, 18);
  con.writeLine("Do you need instructions? Y=Yes N=No");
  while (con.pollKey().empty()) {
  }
}

void showInstructions(Game&) {}
void pageBreak(Game&) {}

}  // namespace vorlane
