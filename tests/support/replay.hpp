// Recorded games: a whole session of the program, from the title to its end, as a small text
// file that every front-end replays (tests/replays/*.txt, tests/replay/).
//
//   vorlane-replay
//   # what the game shows (any number of comment lines)
//   options --mono                  the program's options, when it has any
//   wait 1                          each time the program waits for a key:
//   clock 10:00:07                    the time of day read since the last wait (the shuffle)
//   tones 523/2 32767/1 pause:40 beep the tones sounded since the last wait (Hz/clock ticks),
//                                     the program's pauses between them, and "draw" where
//                                     the screen changed between them
//   vorlane-screen text ...           the screen (platform/screen_text.hpp)
//   key Space                         the key typed there
//   wait 2
//   ...
//   end LOBBYRUN                    the program ended, naming the program it hands over to
//   tones ...                       (and what it sounded and read after the last key)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_memory.hpp"
#include "platform/virtual_console.hpp"

namespace vorlane::replay {

// A tone, the beep, or what the program did between them: a pause (written "pause:MS") or
// a change of the screen ("draw").
struct Tone {
  int hz = 0;
  double ticks = 0;   // a pause: milliseconds
  bool beep = false;  // the speaker's beep, 800 Hz for a quarter of a second
  bool pause = false;
  bool draw = false;
  bool sound() const { return !pause && !draw; }
  friend bool operator==(const Tone&, const Tone&) = default;
};

// What the program did up to one wait for a key, and the key it was given.
struct Wait {
  std::vector<std::string> clockReads;
  std::vector<Tone> tones;
  std::string screen;
  std::string key;  // as its name (see keyName); empty at a wait the game never got past
};

struct Recording {
  std::vector<std::string> notes;  // the comment lines, without "# "
  std::vector<std::string> options;
  std::vector<Wait> waits;
  // After the last key: what was read and sounded, and how the program ended.
  std::vector<std::string> finalClockReads;
  std::vector<Tone> finalTones;
  std::string ending;  // the program handed over to, e.g. "LOBBYRUN"; empty if it never ended

  // Every time of day the program reads, in order.
  std::vector<std::string> clock() const;
  // The keys typed, in order, by name.
  std::vector<std::string> keys() const;
  bool monochrome() const;
};

// Key names: Up, Down, Left, Right, Enter, Escape, Space, Backspace, Tab, or a printable
// character as itself.
std::string keyName(const std::string& key);
std::optional<std::string> keyFromName(const std::string& name);

std::string toText(const Recording& recording);
std::optional<Recording> parse(std::string_view text, std::string& problem);
std::optional<Recording> readFile(const std::string& path, std::string& problem);

// A game played on the virtual console with these options and clock. `keyNames` are key names;
// the word "play" among them stands for a player who makes the best move there is until the
// game asks "PLAY AGAIN?". The recording ends when the program ends or the keys run out.
// `atWait` sees the video memory at each wait. With `words` the console shows the game in
// words, the board asked for at every wait; `told`, when given, receives them.
Recording playOnVirtualConsole(const std::vector<std::string>& options, const std::vector<std::string>& clock,
                               const std::vector<std::string>& keyNames,
                               const std::function<void(const VideoMemory&)>& atWait = {}, bool words = false,
                               std::vector<Told>* told = nullptr);

// How a front-end's replay differs from the recording: "" when it does not, else the first
// wait that differs and how (its screen's first differing row and column, expected and seen;
// or its tones). Tone lengths may differ by `tickTolerance` ticks; pauses and draws count only
// when `withPauses` (a front-end that reports only its tones has none).
std::string firstDifference(const Recording& expected, const Recording& seen, double tickTolerance = 1e-3,
                            bool withPauses = false);

// The tones as a recording writes them.
std::string tonesText(const std::vector<Tone>& tones);

}  // namespace vorlane::replay
