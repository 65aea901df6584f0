// How the PC speaker sounds on today's machines: a square wave softened as a small speaker
// softens it. One voice for every front-end that sounds it (SDL audio, the web page).
#pragma once

namespace vorlane::voice {

inline constexpr double kLevel = 0.25;         // a moderate level, well below full scale
inline constexpr double kRampSeconds = 0.002;  // tones start and stop without a click
inline constexpr double kHighPassHz = 120;     // a small speaker gives no deep bass
inline constexpr double kLowPassHz = 4500;     // nor sharp edges

}  // namespace vorlane::voice
