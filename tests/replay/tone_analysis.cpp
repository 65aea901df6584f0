#include "tests/replay/tone_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/audio/speaker_voice.hpp"
#include "platform/console.hpp"

namespace vorlane::replay {
namespace {

// An edge is the wave passing from below -kEdge to above it or back: well under the voice's
// level, well over what its filters leave between edges.
constexpr float kEdge = 0.02f;
// Half periods within this ratio of each other (or two samples) belong to one pitch.
constexpr double kSamePitch = 0.015;
// A length or rest may be this far from the recording's, plus half a period of the pitch at
// an end that borders silence (an edge shows only where the wave turns).
constexpr double kToleranceMs = 4;
// The fade of a tone's end leaves edges this short.
constexpr double kTailMs = 4;
// How long the last pitch of a cue may run on while the program works before its next tone.
constexpr double kRunOnMs = 40;

// A tone the recording says is heard, with the rest before it when that is known (tones of
// one cue, with neither a pause nor a drawing of the program between).
struct Expected {
  double hz;
  double lengthMs;
  double restBeforeMs;  // < 0: not known
  std::size_t wait;     // the wait it comes before, from 0 (the number of waits: after the last)
};

std::vector<Expected> expectedTones(const Recording& recording) {
  std::vector<Expected> expected;
  const auto add = [&](const std::vector<Tone>& tones, std::size_t wait) {
    double rest = -1;  // no tone of this list yet
    bool paused = false;
    for (const Tone& tone : tones) {
      if (!tone.sound()) {
        // The program paused or drew: the wait between two tones is its own.
        paused = paused || tone.draw || tone.ticks > 0;
        continue;
      }
      const double ms = tone.beep ? kBeepSeconds * 1000 : tone.ticks * 1000 / kTicksPerSecond;
      if (tone.hz <= 0 || tone.hz >= voice::kSampleRate / 2 || tone.hz == kSilenceHz) {
        if (rest >= 0) rest += ms;
        continue;
      }
      if (!expected.empty() && expected.back().wait == wait && rest == 0 && !paused && expected.back().hz == tone.hz) {
        expected.back().lengthMs += ms;  // one pitch held on: heard as one tone
      } else {
        expected.push_back(Expected{static_cast<double>(tone.hz), ms, paused ? -1 : rest, wait});
      }
      rest = 0;
      paused = false;
    }
  };
  for (std::size_t i = 0; i < recording.waits.size(); ++i) add(recording.waits[i].tones, i);
  add(recording.finalTones, recording.waits.size());
  return expected;
}

std::string waitName(const Recording& recording, std::size_t wait) {
  if (wait >= recording.waits.size()) return "after the last wait";
  return "before wait " + std::to_string(wait + 1) +
         (wait == 0 ? std::string("") : " (after key " + recording.waits[wait - 1].key + ")");
}

std::string format(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::vector<HeardTone> heardTones(const std::vector<float>& samples, int rate) {
  // The edges, in samples.
  std::vector<double> edges;
  int side = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int now = samples[i] > kEdge ? 1 : samples[i] < -kEdge ? -1 : 0;
    if (now != 0 && now != side) {
      edges.push_back(static_cast<double>(i));
      side = now;
    }
  }
  const auto close = [](double a, double b) { return std::abs(a - b) <= std::max(2.0, kSamePitch * b); };
  const auto interval = [&](std::size_t k) { return edges[k + 1] - edges[k]; };
  // The cores of the tones: runs of equal half periods (edges first..last).
  struct Core {
    std::size_t first;
    std::size_t last;
    double half;
  };
  std::vector<Core> cores;
  for (std::size_t k = 0; k + 2 < edges.size();) {
    if (!close(interval(k), interval(k + 1))) {
      ++k;
      continue;
    }
    std::size_t last = k + 2;
    while (last + 1 < edges.size() && close(edges[last + 1] - edges[last], interval(k))) ++last;
    cores.push_back(Core{k, last, (edges[last] - edges[k]) / static_cast<double>(last - k)});
    k = last;
  }
  std::vector<HeardTone> tones;
  const double ms = 1000.0 / rate;
  for (std::size_t c = 0; c < cores.size(); ++c) {
    const Core& core = cores[c];
    double start = edges[core.first];
    double end = edges[core.last] + core.half;
    // An interval before the core that is no gap: the first edge of a tone after silence
    // (its fade-in shortens it), or the edge where the pitch before it changed to this one.
    const bool joined = c > 0 && core.first == cores[c - 1].last + 1 &&
                        interval(core.first - 1) < 1.5 * std::max(core.half, cores[c - 1].half);
    if (joined) {
      // The wave runs on from its phase at the change t, inside the interval e..e':
      // (t - e) / half_before + (e' - t) / half = 1.
      const Core& before = cores[c - 1];
      const double e = edges[before.last];
      const double length = edges[core.first] - e;
      const double t = e + (1 - length / core.half) / (1 / before.half - 1 / core.half);
      start = std::clamp(t, e, edges[core.first]);
      tones.back().lengthMs = start * ms - tones.back().startMs;
    } else if (core.first > 0 && (c == 0 || core.first > cores[c - 1].last + 1) &&
               interval(core.first - 1) < 1.5 * core.half &&
               (core.first < 2 || interval(core.first - 2) > 2 * core.half)) {
      start = edges[core.first - 1];
    }
    // The edge after the core, before silence, where the wave stopped part way.
    if (core.last + 1 < edges.size() && edges[core.last + 1] - edges[core.last] < core.half &&
        (core.last + 2 >= edges.size() || edges[core.last + 2] - edges[core.last + 1] > 2 * core.half)) {
      end = edges[core.last + 1];
    }
    if (!joined && !tones.empty()) {
      // After a gap: the tone before ended at most half a period after its last edge.
      tones.back().lengthMs = std::min(tones.back().lengthMs, start * ms - tones.back().startMs);
    }
    const HeardTone tone{rate / (2 * core.half), start * ms, (end - start) * ms};
    // A few edges at the very end of a tone are its fade, not a tone.
    if (!tones.empty() && tone.lengthMs < kTailMs &&
        tone.startMs - (tones.back().startMs + tones.back().lengthMs) < kTailMs) {
      continue;
    }
    // One pitch that runs on past a stumble of its wave (a tone queued a little late on a
    // busy machine) is one tone.
    if (!tones.empty() && std::abs(tones.back().hz - tone.hz) <= kSamePitch * tone.hz + 0.5 &&
        std::abs(tones.back().startMs + tones.back().lengthMs - tone.startMs) < 2) {
      tones.back().lengthMs = tone.startMs + tone.lengthMs - tones.back().startMs;
      continue;
    }
    tones.push_back(tone);
  }
  return tones;
}

std::string compareHeardTones(const Recording& recording, const std::string& path) {
  const std::vector<Expected> expected = expectedTones(recording);
  std::vector<float> samples;
  {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    samples.resize(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
  }
  const std::vector<HeardTone> heard = heardTones(samples, voice::kSampleRate);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& want = expected[i];
    const std::string name = "tone " + std::to_string(i + 1) + " heard, " + waitName(recording, want.wait) + ": ";
    if (i >= heard.size()) {
      return name + "never heard (" + std::to_string(heard.size()) + " tones were), expected " + format(want.hz) +
             " Hz for " + format(want.lengthMs) + " ms";
    }
    const HeardTone& got = heard[i];
    const double halfMs = 500.0 / want.hz;
    if (std::abs(got.hz - want.hz) > std::max(1.0, 0.03 * want.hz)) {
      return name + "expected " + format(want.hz) + " Hz, heard " + format(got.hz) + " Hz";
    }
    // An end that borders silence shows only to the half period.
    const bool afterSilence = i == 0 || want.restBeforeMs != 0;
    const bool beforeSilence = i + 1 == expected.size() || expected[i + 1].restBeforeMs != 0;
    const double tolerance = kToleranceMs + (afterSilence ? halfMs : 0) + (beforeSilence ? halfMs : 0);
    // Before the program's own work (a drawing, a pause, a wait) the last pitch may run on
    // until the next tone comes, for as long as that work takes.
    const bool beforeWork = i + 1 == expected.size() || expected[i + 1].restBeforeMs < 0;
    const double over = got.lengthMs - want.lengthMs;
    if (over < -tolerance || over > tolerance + (beforeWork ? kRunOnMs : 0)) {
      return name + format(want.hz) + " Hz: expected " + format(want.lengthMs) + " ms, heard " + format(got.lengthMs) +
             " ms (tolerance " + format(tolerance) + " ms)";
    }
    if (i > 0 && want.restBeforeMs >= 0) {
      const double rest = got.startMs - (heard[i - 1].startMs + heard[i - 1].lengthMs);
      const double restTolerance = kToleranceMs + halfMs + 500.0 / expected[i - 1].hz;
      if (std::abs(rest - want.restBeforeMs) > restTolerance) {
        return name + "the rest before it: expected " + format(want.restBeforeMs) + " ms, heard " + format(rest) +
               " ms (tolerance " + format(restTolerance) + " ms)";
      }
    }
  }
  if (heard.size() > expected.size()) {
    return "tone " + std::to_string(expected.size() + 1) + " heard: " + format(heard[expected.size()].hz) +
           " Hz, which the recording does not have";
  }
  return "";
}

}  // namespace vorlane::replay
