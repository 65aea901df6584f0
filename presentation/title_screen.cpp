#include "presentation/title_screen.hpp"

namespace vorlane {

// Interim: the title arrives with the presentation.
void titleScreen(Game&) {}
void flashSprite(Game&, int, int) {}
void waitForKey(Game& game) {
  while (!game.console.pollKey().empty()) {
  }
  while (game.console.pollKey().empty()) {
  }
}

}  // namespace vorlane
