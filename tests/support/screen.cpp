/*
 * Builds the game on the console, which the struct declares first, then sets its texts.
 */
#include "tests/support/screen.hpp"

namespace vorlane::testing {

GameFixture::GameFixture() : game(console) { setUpGameTexts(game.state); }

}  // namespace vorlane::testing
