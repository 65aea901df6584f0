// The speaker cues. Each plays only when the player asked for sound.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Sound is on exactly when the answer to the sound question was "Y" or "y".
bool soundIsOn(const GameState& state);

// Three bursts of twenty low tones, each after a rest of 8 ticks.
void playShuffleCue(Game& game);
// 44 Hz then 48 Hz, one tick each, before a card is drawn.
void playCardCue(Game& game);
// 500, 400, 300, 200 Hz falling.
void playRemovalCue(Game& game);
// 400, 500, 600, 700 Hz rising.
void playMoveCue(Game& game);

}  // namespace vorlane
