// The tool of the recorded games (tests/replays/*.txt).
//
//   vorlane_replay record [--mono] [--clock HH:MM:SS[,HH:MM:SS...]] [--note TEXT]... OUT KEY...
//     plays a game on the virtual console, typing the keys named (Up, Down, Left, Right,
//     Enter, Escape, Space, or a character; "play" for a player who makes the best move
//     there is until the game asks "PLAY AGAIN?") and writes the recording to OUT (- for
//     standard output). Says on standard error how the game went.
//   vorlane_replay heard SAMPLES
//     lists the tones found in a file of samples of SDL's disk audio driver.
//   vorlane_replay compare RECORDING SEEN [--samples SAMPLES]
//     compares what a front-end showed and sounded (SEEN, in the same form) with the
//     recording; prints the first difference and exits 1, or exits 0. With --samples the
//     tones are those heard in a file of SDL's disk audio driver instead.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/speaker_voice.hpp"
#include "platform/screen_text.hpp"
#include "tests/replay/tone_analysis.hpp"
#include "tests/support/replay.hpp"

namespace {

using vorlane::replay::Recording;

int usage() {
  std::cerr << "usage: vorlane_replay record [--mono] [--clock HH:MM:SS[,...]] [--note TEXT]... OUT KEY...\n"
               "       vorlane_replay compare RECORDING SEEN [--samples SAMPLES]\n"
               "       vorlane_replay heard SAMPLES\n";
  return 2;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The lines of the screens at which the game asked "PLAY AGAIN?", for the person recording.
void describe(const Recording& recording) {
  std::cerr << recording.waits.size() << " waits, " << recording.keys().size() << " keys, "
            << (recording.ending.empty() ? "the keys ran out before the program ended" : "ended: " + recording.ending)
            << "\n";
  for (std::size_t i = 0; i < recording.waits.size(); ++i) {
    std::string problem;
    const auto screen = vorlane::parseScreenText(recording.waits[i].screen, problem);
    if (!screen || screen->mode != vorlane::ScreenMode::Text) continue;
    const auto row = [&](int r) {
      std::string text;
      for (int c = 1; c <= screen->columns; ++c) text += static_cast<char>(screen->cell(r, c).ch);
      return text;
    };
    if (row(23).find("PLAY AGAIN?") == std::string::npos) continue;
    for (const char* verdict : {"YOU WIN!!", "YOU LOSE!", "TOO MANY CARDS"}) {
      if (row(19).find(verdict) != std::string::npos || row(21).find(verdict) != std::string::npos) {
        std::cerr << "wait " << i + 1 << ": " << verdict << "\n";
      }
    }
  }
}

int record(int argc, char** argv) {
  std::vector<std::string> options;
  std::vector<std::string> clock;
  std::vector<std::string> notes;
  int at = 2;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
    if (std::strcmp(argv[at], "--mono") == 0) {
      options.push_back("--mono");
    } else if (std::strcmp(argv[at], "--clock") == 0 && at + 1 < argc) {
      clock = split(argv[++at], ',');
    } else if (std::strcmp(argv[at], "--note") == 0 && at + 1 < argc) {
      notes.push_back(argv[++at]);
    } else {
      return usage();
    }
  }
  if (at >= argc) return usage();
  const std::string out = argv[at++];
  const std::vector<std::string> keys(argv + at, argv + argc);
  for (const std::string& key : keys) {
    if (key != "play" && !vorlane::replay::keyFromName(key)) {
      std::cerr << "vorlane_replay: '" << key << "' is not a key name\n";
      return 2;
    }
  }
  Recording recording = vorlane::replay::playOnVirtualConsole(options, clock, keys);
  recording.notes = notes;
  // How it was made, so that it can be made again after a deliberate change.
  std::string command = "recorded with: vorlane_replay record";
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    const bool plain = word.find_first_of(" '\"") == std::string::npos && !word.empty();
    command += " " + (plain ? word : "'" + word + "'");
  }
  recording.notes.push_back(command);
  describe(recording);
  const std::string text = vorlane::replay::toText(recording);
  if (out == "-") {
    std::cout << text;
  } else {
    std::ofstream file(out);
    file << text;
    if (!file) {
      std::cerr << "vorlane_replay: cannot write " << out << "\n";
      return 1;
    }
  }
  return recording.ending.empty() ? 1 : 0;
}

int compare(int argc, char** argv) {
  if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--samples") == 0)) return usage();
  std::string problem;
  const auto expected = vorlane::replay::readFile(argv[2], problem);
  const auto seen = expected ? vorlane::replay::readFile(argv[3], problem) : std::nullopt;
  if (!seen) {
    std::cerr << "vorlane_replay: " << problem << "\n";
    return 2;
  }
  std::string difference;
  if (argc == 6) {
    // The tones are those heard in the samples; the replay's own list has none.
    Recording silent = *expected;
    for (auto& wait : silent.waits) wait.tones.clear();
    silent.finalTones.clear();
    difference = vorlane::replay::firstDifference(silent, *seen);
    vorlane::replay::Lateness late;
    if (difference.empty()) difference = vorlane::replay::compareHeardTones(*expected, argv[5], &late);
    if (difference.empty() && late.count > 0) {
      std::printf("%d rests in cues heard late, by up to %.1f ms\n", late.count, late.worstMs);
    }
  } else {
    difference = vorlane::replay::firstDifference(*expected, *seen, 0.01);
  }
  if (difference.empty()) return 0;
  std::cout << argv[2] << ": " << difference << "\n";
  return 1;
}

}  // namespace

// The tones found in a file of samples written by SDL's disk driver.
int heard(int argc, char** argv) {
  if (argc != 3) return usage();
  std::ifstream in(argv[2], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  for (const auto& tone : vorlane::replay::heardTones(samples, vorlane::voice::kSampleRate)) {
    std::printf("%9.1f ms  %7.1f Hz  %7.1f ms\n", tone.startMs, tone.hz, tone.lengthMs);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "heard") == 0) return heard(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "record") == 0) return record(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "compare") == 0) return compare(argc, argv);
  return usage();
}
