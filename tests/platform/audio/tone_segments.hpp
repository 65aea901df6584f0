// The tones in a recording of the speaker, measured from the samples themselves.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace vorlane {

struct Segment {
  double hz = 0;
  double ms = 0;
};

// Splits a recording into tones by the spacing of its rising zero crossings: crossings a
// similar period apart belong to one tone.
inline std::vector<Segment> toneSegments(const std::vector<float>& s, int rate) {
  std::vector<double> crossings;  // in samples, interpolated
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) crossings.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
  }
  std::vector<Segment> segments;
  std::size_t first = 0;
  auto close = [&](std::size_t last) {
    if (last <= first + 2) return;  // a stray crossing, not a tone
    const double periods = static_cast<double>(last - first);
    const double span = crossings[last] - crossings[first];
    const double hz = rate * periods / span;
    // The tone lasts from half a period before its first crossing to half after its last.
    segments.push_back(Segment{hz, (span + span / periods) * 1000.0 / rate});
  };
  // A period far from the mean period of the tone so far starts the next tone.
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    const double period = crossings[i] - crossings[i - 1];
    const double mean =
        i - 1 > first ? (crossings[i - 1] - crossings[first]) / static_cast<double>(i - 1 - first) : period;
    if (std::abs(period - mean) > 0.1 * mean) {
      close(i - 1);
      first = i - 1;
    }
  }
  if (!crossings.empty()) close(crossings.size() - 1);
  return segments;
}

}  // namespace vorlane
