// The tones a front-end sounded through SDL's disk audio driver (raw 32-bit float samples,
// one channel, at the speaker's rate), told apart by the edges of the square wave, and held
// against a recording's tones.
#pragma once

#include <string>
#include <vector>

#include "tests/support/replay.hpp"

namespace vorlane::replay {

struct HeardTone {
  double hz = 0;
  double startMs = 0;
  double lengthMs = 0;
};

// The tones in the samples: each run of edges at a steady pitch.
std::vector<HeardTone> heardTones(const std::vector<float>& samples, int rate);

// Rests inside a cue heard longer than recorded: the program queued the next tone late.
struct Lateness {
  int count = 0;
  double worstMs = 0;
};

// "" when the tones in the file at `path` are the recording's (their pitches in order, their
// lengths within a few milliseconds, the rests inside a cue no shorter), else the first that
// differs and the wait it was sounded before. Rests a busy machine made longer are counted
// in `late`.
std::string compareHeardTones(const Recording& recording, const std::string& path, Lateness* late = nullptr);

}  // namespace vorlane::replay
