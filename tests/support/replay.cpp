/*
 * Plays games on the virtual console and keeps what each key wait showed and sounded as a
 * Recording, which can be written as text, read back and compared with another. A play hooks the
 * console's poll and sound callbacks: sounds, pauses and clock reads gather in the console, and
 * each wait for a key takes them away together with the screen, then types the next key if there
 * is one. toText and parse share one line format and must change together. Comparing goes wait by
 * wait and stops at the first difference.
 */
#include "tests/support/replay.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/card.hpp"
#include "core/game_state.hpp"
#include "flow/program_flow.hpp"
#include "platform/keys.hpp"
#include "platform/screen_text.hpp"
#include "platform/virtual_console.hpp"
#include "tests/support/played_game.hpp"

namespace vorlane::replay {
namespace {

using testing::canRemove;

// Searched by name in keyFromName and by key text in keyName. A name must hold no blank, since the
// text form is split into words at blanks; that is why the space key needs a name here.
const std::vector<std::pair<std::string, std::string>>& namedKeys() {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"Up", keys::kUp},       {"Down", keys::kDown},         {"Left", keys::kLeft}, {"Right", keys::kRight},
      {"Enter", keys::kEnter}, {"Escape", keys::kEscape},     {"Space", " "},        {"Backspace", keys::kBackspace},
      {"Tab", keys::kTab},     {"PageDown", keys::kPageDown},
  };
  return table;
}

// %g drops trailing zeros and keeps six significant digits: 2.0 becomes "2", a third becomes
// "0.333333". A length with more digits than that comes back from the text slightly changed.
std::string tickText(double ticks) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", ticks);
  return text;
}

// A blank line gives an empty list, so a caller must check for that before it looks at the first
// word.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// Reads the words of a tones line back, the reverse of tonesText. The loop starts at 1 because
// items[0] is the word "tones" itself.
std::optional<std::vector<Tone>> parseTones(const std::vector<std::string>& items) {
  std::vector<Tone> tones;
  for (std::size_t i = 1; i < items.size(); ++i) {
    std::string item = items[i];
    int count = 1;
    // The count is cut off before the kind of item is looked at, so it works for each kind:
    // "pause:40*90" becomes "pause:40" with a count of 90, giving ninety pauses of 40. A star
    // without a number reads as 0 and is refused.
    if (const std::size_t star = item.find('*'); star != std::string::npos) {
      count = std::atoi(item.c_str() + star + 1);
      item.resize(star);
      if (count < 1) return std::nullopt;
    }
    Tone tone;
    if (item == "draw") {
      tone = Tone{0, 0, false, false, true};
    } else if (item == "beep") {
      tone = Tone{800, 0.25 * kTicksPerSecond, true};
    } else if (item.rfind("pause:", 0) == 0) {
      tone = Tone{0, std::strtod(item.c_str() + 6, nullptr), false, true};
    } else if (const std::size_t slash = item.find('/'); slash != std::string::npos) {
      tone = Tone{std::atoi(item.substr(0, slash).c_str()), std::strtod(item.c_str() + slash + 1, nullptr)};
    } else {
      return std::nullopt;
    }
    tones.insert(tones.end(), static_cast<std::size_t>(count), tone);
  }
  return tones;
}

// A beep is an 800 Hz tone of a quarter second wherever it comes from.
bool sameTone(const Tone& a, const Tone& b, double tolerance) {
  // The beep flag is left out on purpose of the comparison, so "beep" equals a plain 800 Hz tone
  // of the same length. The pitch must match exactly; only the length has a tolerance.
  return a.hz == b.hz && a.pause == b.pause && a.draw == b.draw && std::abs(a.ticks - b.ticks) <= tolerance;
}

// The lists are taken by value because the filter below erases from them. Without pauses, the tone
// numbers in the message count only the entries that are left.
std::string toneDifference(std::vector<Tone> expected, std::vector<Tone> seen, double tolerance, bool withPauses) {
  if (!withPauses) {
    std::erase_if(expected, [](const Tone& t) { return !t.sound(); });
    std::erase_if(seen, [](const Tone& t) { return !t.sound(); });
  }
  // Runs to the end of the longer list, so a missing or an extra tone at the end is a difference
  // too.
  for (std::size_t i = 0; i < expected.size() || i < seen.size(); ++i) {
    if (i < expected.size() && i < seen.size() && sameTone(expected[i], seen[i], tolerance)) continue;
    // The tones from the one before the first difference, a few of each.
    const auto around = [i](const std::vector<Tone>& tones) {
      // Shows up to four tones starting one before the difference. The other list may be much
      // shorter, hence the min on both ends: with i = 5 and two tones, both ends become 2 and the
      // part is empty, shown as " (none)".
      const std::size_t from = i == 0 ? 0 : i - 1;
      const std::vector<Tone> part(tones.begin() + static_cast<std::ptrdiff_t>(std::min(from, tones.size())),
                                   tones.begin() + static_cast<std::ptrdiff_t>(std::min(from + 4, tones.size())));
      // Cuts the five letters of "tones" and keeps the blank after them; for an empty part nothing
      // is left.
      const std::string text = tonesText(part).substr(5);
      return (from > 0 ? "..." : "") + (text.empty() ? std::string(" (none)") : text) +
             (from + 4 < tones.size() ? " ..." : "");
    };
    return "tone " + std::to_string(i + 1) + " of " + std::to_string(expected.size()) + ": expected '" +
           around(expected) + "', seen '" + around(seen) + "' (" + std::to_string(seen.size()) + " tones)";
  }
  return "";
}

// The player of "play": removes every card it can, moves the best card into an empty column
// (an ace first, else from the longest column), and deals when it can do neither.
std::string bestMove(const GameState& s) {
  // Columns count from 1, so 0 stands for "no column found yet". The first removable column from
  // the left wins.
  int target = 0;
  std::string action = keys::kDown;
  for (int c = 1; c <= kColumnsOfCards && target == 0; ++c) {
    if (canRemove(s, c)) target = c;
  }
  if (target == 0) {
    bool empty = false;
    for (int c = 1; c <= kColumnsOfCards; ++c) empty = empty || s.columnCounts[c] == 0;
    for (int c = 1; empty && c <= kColumnsOfCards; ++c) {
      // Moving the only card of a column would just empty that column in place of the other one.
      if (s.columnCounts[c] < 2) continue;
      const bool ace = decodeRank(bottomCard(s, c)) == 1;
      const bool bestAce = target != 0 && decodeRank(bottomCard(s, target)) == 1;
      // An ace beats any other card whatever the column lengths; between two aces or two other
      // cards the longer column wins, and a tie keeps the one further left. With an ace under
      // three cards and a king under five, the ace's column is taken.
      if (target == 0 || (ace && !bestAce) || (ace == bestAce && s.columnCounts[c] > s.columnCounts[target])) {
        target = c;
      }
    }
    action = keys::kUp;
  }
  if (target == 0) return keys::kEnter;
  // One call gives one key: while the pointer is elsewhere it is only sent towards the target, and
  // the choice is made afresh from the state at the next wait. The action itself comes once the
  // pointer is there.
  if (target != s.pointerColumn) return target > s.pointerColumn ? keys::kRight : keys::kLeft;
  return action;
}

bool atPlayAgain(const VideoMemory& video) { return rowBytes(video, 23, 9, 24) == " PLAY AGAIN? Y=Yes N=No "; }

// The virtual console with the clock of a recording: each read takes the next time given
// (the last one stays), and is noted for the wait it comes before.
class RecordingConsole : public VirtualConsole {
 public:
  explicit RecordingConsole(std::vector<std::string> clock) : clock_(std::move(clock)) {
    // Pauses are copied before the sound is added, so that they stand in the list ahead of the
    // sound they preceded.
    onSound = [this](VirtualConsole& con, const SoundEvent& sound) {
      takePauses(con);
      // However much was drawn since the last sound, it leaves one "draw" entry. Drawing that no
      // sound follows is not noted yet: it shows up before the next sound, even if a wait lies
      // between.
      if (con.video().changeCount() != changes_) tones.push_back(Tone{0, 0, false, false, true});
      changes_ = con.video().changeCount();
      tones.push_back(sound.kind == SoundEvent::Kind::Beep ? Tone{800, 0.25 * kTicksPerSecond, true}
                                                           : Tone{sound.hz, static_cast<double>(sound.ticks)});
    };
  }
  // The tones and pauses since the last call.
  std::vector<Tone> takeTones() {
    // Picks up the pauses after the last sound, which no sound callback has copied.
    takePauses(*this);
    clearSounds();
    return std::exchange(tones, {});
  }
  std::string timeOfDay() override {
    // The test for an empty clock also guards size() - 1, which would wrap round. With two times
    // given, the third read gets the second one again.
    std::string time = clock_.empty() ? "12:00:00" : clock_[std::min(reads_, clock_.size() - 1)];
    ++reads_;
    readsSinceWait.push_back(time);
    return time;
  }
  std::vector<std::string> readsSinceWait;
  std::vector<Tone> tones;

 private:
  void takePauses(VirtualConsole& con) {
    for (; pausesTaken_ < con.pauses().size(); ++pausesTaken_) {
      tones.push_back(Tone{0, static_cast<double>(con.pauses()[pausesTaken_]), false, true});
    }
  }
  // How many of the console's pauses have been copied, so that none is entered twice.
  std::size_t pausesTaken_ = 0;
  std::uint64_t changes_ = 0;
  std::vector<std::string> clock_;
  std::size_t reads_ = 0;
};

// Thrown from the poll callback to leave the running program when there is no key to type; the
// recording then has an empty ending.
struct KeysRanOut {};

}  // namespace

// The times in the order they were read, those after the last wait at the end, so that a replay
// given this list hands each read its recorded time.
std::vector<std::string> Recording::clock() const {
  std::vector<std::string> times;
  for (const Wait& wait : waits) times.insert(times.end(), wait.clockReads.begin(), wait.clockReads.end());
  times.insert(times.end(), finalClockReads.begin(), finalClockReads.end());
  return times;
}

// A wait without a key, as the one where the keys ran out, adds nothing.
std::vector<std::string> Recording::keys() const {
  std::vector<std::string> names;
  for (const Wait& wait : waits) {
    if (!wait.key.empty()) names.push_back(wait.key);
  }
  return names;
}

bool Recording::monochrome() const {
  for (const std::string& option : options) {
    if (option == "--mono") return true;
  }
  return false;
}

std::string keyName(const std::string& key) {
  for (const auto& [name, text] : namedKeys()) {
    if (text == key) return name;
  }
  // Printable ASCII above the blank stands for itself, the same range keyFromName accepts.
  if (key.size() == 1 && key[0] > ' ' && key[0] < 127) return key;
  char text[16];
  // Anything else is shown by its last byte in hex, an empty key as 0x00. This goes one way only:
  // keyFromName does not know the form, so parse refuses a key line with it.
  std::snprintf(text, sizeof text, "0x%02x", key.empty() ? 0 : static_cast<unsigned char>(key.back()));
  return text;
}

// "play" is no key name and gives nothing here; playOnVirtualConsole looks for it before it asks.
std::optional<std::string> keyFromName(const std::string& name) {
  for (const auto& [known, text] : namedKeys()) {
    if (known == name) return text;
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return name;
  return std::nullopt;
}

// The line starts with "tones" even when the list is empty; toneDifference counts on that word
// when it cuts it off.
std::string tonesText(const std::vector<Tone>& tones) {
  const auto item = [](const Tone& tone) {
    if (tone.pause) return "pause:" + tickText(tone.ticks);
    if (tone.draw) return std::string("draw");
    return tone.beep ? std::string("beep") : std::to_string(tone.hz) + "/" + tickText(tone.ticks);
  };
  // A run of the same item is written once with its count: "pause:40*90".
  std::string text = "tones";
  for (std::size_t i = 0; i < tones.size();) {
    std::size_t run = 1;
    while (i + run < tones.size() && tones[i + run] == tones[i]) ++run;
    text += " " + item(tones[i]) + (run > 1 ? "*" + std::to_string(run) : "");
    i += run;
  }
  return text;
}

std::string toText(const Recording& recording) {
  std::string text = "vorlane-replay\n";
  for (const std::string& note : recording.notes) text += "# " + note + "\n";
  if (!recording.options.empty()) {
    text += "options";
    for (const std::string& option : recording.options) text += " " + option;
    text += "\n";
  }
  const auto clockAndTones = [&text](const std::vector<std::string>& reads, const std::vector<Tone>& tones) {
    for (const std::string& time : reads) text += "clock " + time + "\n";
    text += tonesText(tones) + "\n";
  };
  for (std::size_t i = 0; i < recording.waits.size(); ++i) {
    const Wait& wait = recording.waits[i];
    text += "wait " + std::to_string(i + 1) + "\n";
    clockAndTones(wait.clockReads, wait.tones);
    // Put in as it stands, so the screen text must end with a line break, or the key line would be
    // joined to its last row.
    text += wait.screen;
    if (!wait.key.empty()) text += "key " + wait.key + "\n";
  }
  // A recording that stopped for want of keys gets no end line, and parse leaves its ending empty
  // again.
  if (!recording.ending.empty()) {
    text += "end " + recording.ending + "\n";
    clockAndTones(recording.finalClockReads, recording.finalTones);
  }
  return text;
}

// Goes through the lines once. Clock and tones lines belong to the latest wait, or to the ending
// once an end line was read; after that, further wait, screen, key and end lines are refused.
std::optional<Recording> parse(std::string_view text, std::string& problem) {
  std::vector<std::string> lines;
  {
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  if (lines.empty() || lines[0] != "vorlane-replay") {
    problem = "not a recorded game (the first line is not 'vorlane-replay')";
    return std::nullopt;
  }
  Recording recording;
  bool ended = false;
  for (std::size_t at = 1; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    const std::vector<std::string> items = words(line);
    const auto fail = [&](const std::string& why) {
      problem = "line " + std::to_string(at + 1);
      problem += ": " + why + ": '";
      problem += line + "'";
      return std::nullopt;
    };
    if (items.empty()) continue;
    if (line.rfind("# ", 0) == 0 || line == "#") {
      recording.notes.push_back(line.size() > 2 ? line.substr(2) : "");
    } else if (items[0] == "options") {
      recording.options.assign(items.begin() + 1, items.end());
    } else if (items[0] == "wait" && !ended) {
      // The number must be one more than the waits read so far, so a block lost or doubled in a
      // file edited by hand is noticed.
      if (items.size() != 2 || std::atoi(items[1].c_str()) != static_cast<int>(recording.waits.size()) + 1) {
        return fail("the waits are not numbered in order");
      }
      recording.waits.emplace_back();
    } else if (items[0] == "end" && !ended && items.size() == 2) {
      recording.ending = items[1];
      ended = true;
    } else if (items[0] == "clock" && items.size() == 2 && (ended || !recording.waits.empty())) {
      (ended ? recording.finalClockReads : recording.waits.back().clockReads).push_back(items[1]);
    } else if (items[0] == "tones" && (ended || !recording.waits.empty())) {
      // Replaces the list, where a clock line adds to its own: a wait has one tones line but may
      // have several clock lines.
      auto tones = parseTones(items);
      if (!tones) return fail("a tone is not HZ/TICKS");
      (ended ? recording.finalTones : recording.waits.back().tones) = std::move(*tones);
    } else if (items[0] == "vorlane-screen" && !ended && !recording.waits.empty()) {
      // The count includes the header line at `at`, so the copy below starts there.
      const int count =
          screenTextLines(items.size() > 1 && items[1] == "graphics" ? ScreenMode::Graphics : ScreenMode::Text);
      if (at + count > lines.size()) return fail("the screen is cut short");
      std::string screen;
      for (int i = 0; i < count; ++i) screen += lines[at + i] + "\n";
      std::string why;
      if (!parseScreenText(screen, why)) return fail(why);
      recording.waits.back().screen = screen;
      // Stops on the screen's last line; the loop's own step then moves past it.
      at += count - 1;
    } else if (items[0] == "key" && items.size() == 2 && !ended && !recording.waits.empty()) {
      if (!keyFromName(items[1])) return fail("not a key name");
      recording.waits.back().key = items[1];
    } else {
      return fail("not understood here");
    }
  }
  // A screen is the one thing a wait must have; its key, clock and tones lines may be absent.
  for (std::size_t i = 0; i < recording.waits.size(); ++i) {
    if (recording.waits[i].screen.empty()) {
      problem = "wait " + std::to_string(i + 1) + " has no screen";
      return std::nullopt;
    }
  }
  return recording;
}

std::optional<Recording> readFile(const std::string& path, std::string& problem) {
  std::ifstream in(path);
  if (!in) {
    problem = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto recording = parse(text.str(), problem);
  if (!recording) problem = path + ": " + problem;
  return recording;
}

Recording playOnVirtualConsole(const std::vector<std::string>& options, const std::vector<std::string>& clock,
                               const std::vector<std::string>& keyNames,
                               const std::function<void(const VideoMemory&)>& atWait, bool words,
                               std::vector<Told>* told) {
  Recording recording;
  recording.options = options;
  RecordingConsole console(clock);
  console.setWordsShown(words);
  bool mono = false;
  for (const std::string& option : options) mono = mono || option == "--mono";
  console.setEquipmentByte(mono ? kEquipmentMonochrome : kEquipmentColor);
  Game game(console);
  std::size_t next = 0;
  bool playing = false;
  console.onPoll = [&](VirtualConsole& con) {
    // The program may poll many times before a key arrives. Only a poll with no key waiting or
    // still to be typed is a new wait; without this check one wait would be recorded again and
    // again.
    if (con.keysWaiting() != 0 || con.keysNotYetTyped() != 0) return;
    if (words) con.requestDescription();
    // The program waits for a key: what it shows and sounded until now.
    Wait wait;
    // Exchanged for an empty list, so the next wait holds only its own reads.
    wait.clockReads = std::exchange(console.readsSinceWait, {});
    wait.tones = console.takeTones();
    wait.screen = vorlane::toText(con.video());
    if (atWait) atWait(con.video());
    // Play stops at the question, and the next key named answers it: with "play", "N" the N is
    // typed there. With "play", "play", "Y" the second "play" switches playing on again, Y is
    // typed as the answer, and the moves go on in the new game.
    if (playing && atPlayAgain(con.video())) playing = false;
    if (!playing && next < keyNames.size() && keyNames[next] == "play") {
      playing = true;
      ++next;
    }
    std::string key;
    if (playing && !atPlayAgain(con.video())) {
      key = bestMove(game.state);
    } else if (next < keyNames.size()) {
      // A name that is not known gives an empty key, which ends the play just as running out of
      // keys does.
      key = keyFromName(keyNames[next++]).value_or("");
    }
    if (key.empty()) {
      // Kept without a key before the throw, so the last screen and its tones are not lost.
      recording.waits.push_back(std::move(wait));
      throw KeysRanOut{};
    }
    // Moves chosen by bestMove are noted by name like the others, so the recording replays key by
    // key without "play".
    wait.key = keyName(key);
    recording.waits.push_back(std::move(wait));
    con.typeWhenWaiting(key);
  };
  try {
    runVorlane(game);
  } catch (const ProgramEnded& ended) {
    // An empty ending means the program never ended, so a program that ends with no companion is
    // noted as "-". The end line needs a second word for the same reason.
    recording.ending = ended.companion.empty() ? "-" : ended.companion;
    recording.finalClockReads = std::exchange(console.readsSinceWait, {});
    recording.finalTones = console.takeTones();
  } catch (const KeysRanOut&) {
  }
  if (told) *told = console.told();
  return recording;
}

// Compares screens, tones and the ending; clock reads, keys, options and notes are not looked at.
// Within a wait the screen goes first, so a tone is named only when the screens agree. "" means no
// difference.
std::string firstDifference(const Recording& expected, const Recording& seen, double tickTolerance, bool withPauses) {
  for (std::size_t i = 0; i < expected.waits.size(); ++i) {
    // Names the key typed at the wait before, as that key led to this screen: the wait at index 5
    // is "wait 6" with the key of index 4.
    const std::string name = "wait " + std::to_string(i + 1) +
                             (i == 0 ? std::string(" (the first)") : " (after key " + expected.waits[i - 1].key + ")");
    if (i >= seen.waits.size()) {
      return name + ": never came; the replay " + (seen.ending.empty() ? "stopped" : "ended (" + seen.ending + ")") +
             " after " + std::to_string(seen.waits.size()) + " waits";
    }
    const Wait& want = expected.waits[i];
    const Wait& got = seen.waits[i];
    const std::string screen = vorlane::firstDifference(want.screen, got.screen);
    if (!screen.empty())
      return name + ": the screen: " + screen;  // NOLINT(performance-inefficient-string-concatenation)
    const std::string tones = toneDifference(want.tones, got.tones, tickTolerance, withPauses);
    if (!tones.empty()) return name + ": " + tones;  // NOLINT(performance-inefficient-string-concatenation)
  }
  if (seen.waits.size() > expected.waits.size()) {
    return "wait " + std::to_string(expected.waits.size() + 1) +
           ": the replay waited for a key where the program "
           "should have ended (" +
           expected.ending + ")";
  }
  // Reached only when both have the same number of waits, each matching.
  if (seen.ending != expected.ending) return "the end: expected '" + expected.ending + "', seen '" + seen.ending + "'";
  const std::string tones = toneDifference(expected.finalTones, seen.finalTones, tickTolerance, withPauses);
  if (!tones.empty()) return "the end: " + tones;
  return "";
}

}  // namespace vorlane::replay
