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
// How much longer a pitch may be held when the next tone follows it late.
constexpr double kHeldMs = 10;
// Half periods within this ratio of each other (or two samples) belong to one pitch.
constexpr double kSamePitch = 0.015;
// A length or rest may be this far from the recording's, plus half a period of the pitch at
// an end that borders silence (an edge shows only where the wave turns).
constexpr double kToleranceMs = 4;
// The fade of a tone's end leaves edges this short.
constexpr double kTailMs = 4;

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

// Where the wave turns, in samples.
std::vector<double> edgesOf(const std::vector<float>& samples) {
  std::vector<double> edges;
  int side = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int now = samples[i] > kEdge ? 1 : samples[i] < -kEdge ? -1 : 0;
    if (now != 0 && now != side) {
      edges.push_back(static_cast<double>(i));
      side = now;
    }
  }
  return edges;
}

std::vector<HeardTone> heardTones(const std::vector<float>& samples, int rate) {
  const std::vector<double> edges = edgesOf(samples);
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
               interval(core.first - 1) < 1.5 * core.half) {
      // The first edge of a tone after silence, which its fade-in makes early, belongs to
      // no run.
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

std::string compareHeardTones(const Recording& recording, const std::string& path, Lateness* late) {
  const std::vector<Expected> expected = expectedTones(recording);
  std::vector<float> samples;
  {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    samples.resize(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
  }
  const int rate = voice::kSampleRate;
  const double ms = 1000.0 / rate;
  const std::vector<double> edges = edgesOf(samples);
  const auto interval = [&](std::size_t k) { return edges[k + 1] - edges[k]; };
  const auto close = [](double a, double b) { return std::abs(a - b) <= std::max(2.0, kSamePitch * b); };
  // Each tone expected, found in turn: the next run of two or more half periods of its pitch.
  // Between two runs lie the edges of a change of pitch, or of a fade and a silence.
  std::vector<HeardTone> heard;
  std::vector<bool> joinedBefore;  // whether each tone followed the one before at once
  std::size_t at = 0;              // the edge the search goes on from
  std::size_t lastEdge = 0;        // the last edge of the run before
  double lastHalf = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& want = expected[i];
    const std::string name = "tone " + std::to_string(i + 1) + " heard, " + waitName(recording, want.wait) + ": ";
    const double half = rate / (2 * want.hz);
    std::size_t first = at;
    while (first + 2 < edges.size() && !(close(interval(first), half) && close(interval(first + 1), half))) ++first;
    if (first + 2 >= edges.size()) {
      const double after = heard.empty() ? 0 : heard.back().startMs + heard.back().lengthMs;
      return name + "no " + format(want.hz) + " Hz heard after " + format(after) + " ms (" +
             std::to_string(heard.size()) + " tones were heard as recorded)";
    }
    std::size_t last = first + 2;
    while (last + 1 < edges.size() && close(interval(last), half)) ++last;
    double start = edges[first] - half;  // after a silence the edge of its start may not show
    // The interval where the pitch changed: the one between the two runs, or the last of the
    // run before when it came out close to both pitches.
    const std::size_t change = first == lastEdge && first > 0 ? first - 1 : lastEdge;
    const bool joined = i > 0 && (first == lastEdge || first == lastEdge + 1) &&
                        interval(change) < 1.5 * std::max(half, lastHalf) &&
                        std::abs(lastHalf - half) > kSamePitch * half;
    if (joined) {
      // The wave ran on from its phase at the change t, inside the interval e..e':
      // (t - e) / half_before + (e' - t) / half = 1.
      const double e = edges[change];
      const double t = e + (1 - interval(change) / half) / (1 / lastHalf - 1 / half);
      start = std::clamp(t, e, edges[change + 1]);
    } else if (first > at && interval(first - 1) >= 0.8 * half && interval(first - 1) <= 1.05 * half) {
      start = edges[first - 1];  // the first edge, shortened by the fade-in
    }
    if (!heard.empty()) {
      HeardTone& before = heard.back();
      start = std::max(start, before.startMs / ms);
      // After a silence the start is put half a period before the first edge found; for a
      // low pitch queued a little late that reaches back into the tone before, which
      // sounded up to its last edge.
      if (!joined) start = std::max(start, edges[lastEdge]);
      before.lengthMs = std::min(before.lengthMs, start * ms - before.startMs);
      if (joined) before.lengthMs = start * ms - before.startMs;
    }
    double end = edges[last] + half;
    if (last + 1 < edges.size() && interval(last) < half) end = edges[last + 1];  // stopped part way
    heard.push_back(HeardTone{rate / (2 * (edges[last] - edges[first]) / static_cast<double>(last - first)), start * ms,
                              (end - start) * ms});
    joinedBefore.push_back(joined);
    at = last;
    lastEdge = last;
    lastHalf = half;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& want = expected[i];
    const HeardTone& got = heard[i];
    const std::string name = "tone " + std::to_string(i + 1) + " heard, " + waitName(recording, want.wait) + ": ";
    const double halfMs = 500.0 / want.hz;
    // An end that borders silence shows only to the half period.
    const bool afterSilence = !joinedBefore[i];
    const bool beforeSilence = i + 1 == heard.size() || !joinedBefore[i + 1];
    const double tolerance = kToleranceMs + (afterSilence ? halfMs : 0) + (beforeSilence ? halfMs : 0);
    // A busy machine may queue the next tone a little late: the voice holds the pitch until it
    // comes. A tone is never heard short.
    const double over = got.lengthMs - want.lengthMs;
    if (over < -tolerance || over > tolerance + (beforeSilence ? 0 : kHeldMs)) {
      return name + format(want.hz) + " Hz at " + format(got.startMs) + " ms: expected " + format(want.lengthMs) +
             " ms, heard " + format(got.lengthMs) + " ms";
    }
    if (i > 0 && want.restBeforeMs >= 0) {
      // A rest is never short; a busy machine may make it long, the program queueing the
      // next tone late (the voice then falls silent until it comes).
      const double rest = got.startMs - (heard[i - 1].startMs + heard[i - 1].lengthMs);
      const double restTolerance = kToleranceMs + halfMs + 500.0 / expected[i - 1].hz;
      if (rest < want.restBeforeMs - restTolerance) {
        return name + "the rest before it: expected " + format(want.restBeforeMs) + " ms, heard " + format(rest) +
               " ms";
      }
      if (late != nullptr && rest > want.restBeforeMs + restTolerance) {
        ++late->count;
        late->worstMs = std::max(late->worstMs, rest - want.restBeforeMs);
      }
    }
  }
  // Nothing sounds after the last tone recorded.
  const double end = heard.empty() ? 0 : (heard.back().startMs + heard.back().lengthMs) / ms + rate / 100.0;
  std::size_t after = 0;
  while (after < edges.size() && edges[after] <= end) ++after;
  if (after + 4 < edges.size()) {
    return "after the last tone recorded, the speaker sounds on at " + format(edges[after] * ms) + " ms";
  }
  return "";
}

}  // namespace vorlane::replay
