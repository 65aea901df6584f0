/*
 * Plays the speaker cues as short runs of console tones; every cue first reads the sound answer in
 * the shared game state and returns silently when sound is off.
 */
#include "presentation/sound_cues.hpp"

namespace vorlane {

bool soundIsOn(const GameState& state) { return state.soundAnswer == "Y" || state.soundAnswer == "y"; }

void playShuffleCue(Game& game) {
  if (!soundIsOn(game.state)) return;
  for (int burst = 0; burst < 3; ++burst) {
    game.console.playTone(kSilenceHz, 8);
    // Ten pairs take 20 ticks, so a burst with its rest lasts 28 and the cue 84.
    for (int pair = 0; pair < 10; ++pair) {
      game.console.playTone(48, 1);
      game.console.playTone(40, 1);
    }
  }
}

void playCardCue(Game& game) {
  if (!soundIsOn(game.state)) return;
  game.console.playTone(44, 1);
  game.console.playTone(48, 1);
}

void playRemovalCue(Game& game) {
  if (!soundIsOn(game.state)) return;
  for (int t = 3; t <= 6; ++t) game.console.playTone(800 - 100 * t, 1);
}

void playMoveCue(Game& game) {
  if (!soundIsOn(game.state)) return;
  for (int t = 6; t >= 3; --t) game.console.playTone(1000 - 100 * t, 1);
}

}  // namespace vorlane
