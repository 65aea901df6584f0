// A recorded game replayed on the real program in a terminal: vorlane --terminal runs on a
// pseudo-terminal of 80x25 whose output a terminal emulator (libvterm) shows; its clock is
// the recording's (VORLANE_TIME_OF_DAY), it says when it waits for a key (VORLANE_KEY_WAITS),
// and its speaker sounds through SDL's disk driver into a pipe (tests/replay/disk_audio.hpp).
// At every wait the emulator's screen must be what the recorded screen looks like on this
// terminal, and the tones heard must be the recorded ones, each within a few milliseconds of
// its length.
//
//   vorlane_replay_terminal VORLANE_BINARY RECORDING
//
// Exits 0 when the replay matched, 1 naming the first wait that differs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/screen_text.hpp"
#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminal_screen.hpp"
#include "tests/replay/disk_audio.hpp"
#include "tests/replay/tone_analysis.hpp"
#include "tests/support/rebuilt_screen.hpp"
#include "tests/support/replay.hpp"
#include "tests/support/terminal_emulator.hpp"

namespace {

using namespace vorlane;
using Clock = std::chrono::steady_clock;

// The pseudo-terminal, the emulator and the expected screen all take this size; the cell by cell
// comparison by index relies on it.
constexpr int kColumns = 80;
constexpr int kLines = 25;
// Allowed for each wait, and again for the program's end, not for the replay as a whole.
constexpr auto kDeadline = std::chrono::seconds(90);

// Thrown wherever the replay cannot go on or does not match; main prints the message and exits
// with 1.
struct Failure {
  std::string message;
};

// One cell as the emulator shows it, or as the screen should show on it.
struct Shown {
  char32_t ch = U' ';
  int fg = -1;  // palette index, -1 for the terminal's default
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  // Compares all five fields, so a cell with the right character but a wrong colour or attribute
  // counts as different.
  friend bool operator==(const Shown&, const Shown&) = default;
};

std::string describe(const Shown& cell) {
  std::ostringstream text;
  text << "'" << cp437::encodeUtf8(cell.ch) << "' fg " << cell.fg << " bg " << cell.bg << (cell.bold ? " bold" : "")
       << (cell.reverse ? " reverse" : "");
  return text.str();
}

int paletteIndex(const VTermColor& colour, bool foreground) {
  // Asked first, because libvterm marks a default colour with a flag beside its indexed or RGB
  // type, and the tests below would take it for an ordinary colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  // Direct colours start at 1000, clear of the palette's 0 to 255: RGB 0,1,0 becomes 1256.
  return 1000 + (colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue);
}

std::vector<Shown> shownScreen(const testing::TerminalEmulator& emulator) {
  return emulator.screen([](const VTermScreenCell& cell) {
    return Shown{testing::TerminalEmulator::character(cell), paletteIndex(cell.fg, true), paletteIndex(cell.bg, false),
                 cell.attrs.bold != 0, cell.attrs.reverse != 0};
  });
}

// What the video memory should look like on this terminal.
std::vector<Shown> expectedScreen(const VideoMemory& video, bool monochrome) {
  // The 256 goes with the TERM=xterm-256color that the program is started with; changing one
  // without the other would make the expected styles differ from those sent.
  const terminal::ColourDepth depth = terminal::depthFor(256, monochrome);
  std::vector<Shown> cells;
  for (const terminal::TerminalCell& cell : terminal::composeScreen(video, kColumns, kLines)) {
    const terminal::CellStyle style = terminal::styleFor(cell.fg, cell.bg, depth);
    // A blank style is expected as a space, whatever character the cell holds.
    cells.push_back(Shown{style.blank ? U' ' : cell.ch, style.fg, style.bg, style.bold, style.reverse});
  }
  return cells;
}

// Arrows are sent as the escape sequences a terminal sends for them. Other names go through the
// recording's own key table, and a name it does not know gives an empty string, which types
// nothing.
std::string keyBytes(const std::string& name) {
  if (name == "Up") return "\x1b[A";
  if (name == "Down") return "\x1b[B";
  if (name == "Right") return "\x1b[C";
  if (name == "Left") return "\x1b[D";
  return replay::keyFromName(name).value_or("");
}

std::string waitName(const replay::Recording& recording, std::size_t i) {
  // Counts from 1 for the reader: i = 2 is "wait 3", reached by the key typed at waits[1].
  return "wait " + std::to_string(i + 1) +
         (i == 0 ? std::string(" (the first)") : " (after key " + recording.waits[i - 1].key + ")");
}

// Runs the program as a child on the pseudo-terminal and collects what it sends. For each wait the
// caller calls untilWait, looks at the emulator, then types the key; after the last key come
// untilEnd and then audio, in that order.
class Game {
 public:
  Game(const std::string& binary, const replay::Recording& recording, const std::filesystem::path& scratch)
      : waitsPath_(scratch / "waits"), audioPath_(scratch / "audio.raw"), device_(scratch) {
    if (!device_.ready()) throw Failure{"no pipe for the audio device"};
    std::string clock;
    for (const std::string& time : recording.clock()) clock += (clock.empty() ? "" : ",") + time;
    winsize size{};
    size.ws_col = kColumns;
    size.ws_row = kLines;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw Failure{"forkpty failed"};
    // Only the child sees these settings, as they are made after the fork. The two unset variables
    // keep the caller's environment from changing the replay.
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("VORLANE_TIME_OF_DAY", clock.c_str(), 1);
      setenv("VORLANE_KEY_WAITS", waitsPath_.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", device_.device().c_str(), 1);
      unsetenv("NO_COLOR");
      unsetenv("VORLANE_COMPANION");
      std::vector<std::string> words = {binary, "--terminal"};
      words.insert(words.end(), recording.options.begin(), recording.options.end());
      std::vector<char*> argv;
      argv.reserve(words.size() + 1);
      // The pointers lead into the strings of words, so words must be complete before this loop
      // and stay unchanged until execv.
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      // Reached only when execv fails; the parent then sees "status 127". _exit skips the exit
      // handlers and buffers copied from the parent.
      _exit(127);
    }
    device_.start();
    // Lets the loop in readFor stop when nothing more is there, instead of blocking.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    // Held open for the marks of untilWait. It also keeps the master readable after the program
    // closes its own side.
    slave_ = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
  ~Game() {
    // A child already reaped is left alone, since its process number may belong to another process
    // by then.
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    close(master_);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Until the program has said it waits for the `n`th time, then everything it sent before.
  void untilWait(int n) {
    const std::string line = "wait " + std::to_string(n) + "\n";
    const auto deadline = Clock::now() + kDeadline;
    // The line must be the last in the file and complete with its newline, so a half-written "wait
    // 12" is not taken for "wait 1". Reading goes on meanwhile, or a full terminal buffer could
    // block the program.
    while (!waitsText().ends_with(line)) {
      if (Clock::now() > deadline) throw Failure{"timed out"};
      if (exited()) throw Failure{"the program ended (" + describeStatus() + ")"};
      readFor(20);
    }
    // A mark written to the terminal's own side arrives after all the program sent.
    const std::string mark = "\x1b_replay-" + std::to_string(n) + "\x1b\\";
    if (write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) throw Failure{"no mark"};
    while (sent_.find(mark) == std::string::npos) {
      if (Clock::now() > deadline) throw Failure{"the terminal's output never caught up"};
      readFor(20);
    }
    const std::size_t at = sent_.find(mark);
    // The mark itself is cut out and never reaches the emulator; bytes after it stay in sent_ for
    // the next wait.
    emulator.feed(sent_.substr(0, at));
    sent_.erase(0, at + mark.size());
  }

  void type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw Failure{"cannot type"};
  }

  // Until the program has ended; its status.
  std::string untilEnd() {
    const auto deadline = Clock::now() + kDeadline;
    while (!exited()) {
      if (Clock::now() > deadline) throw Failure{"the program did not end"};
      // Keeps draining the output, so the program is not held up writing its last screen.
      readFor(20);
    }
    return describeStatus();
  }

  // Every sample the program sounded, once it has ended.
  const std::filesystem::path& audio() {
    device_.saveTo(audioPath_);
    return audioPath_;
  }
  testing::TerminalEmulator emulator{kColumns, kLines};

 private:
  std::string waitsText() const {
    std::ifstream in(waitsPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void readFor(int ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, ms) <= 0) return;
    char buffer[8192];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) sent_.append(buffer, static_cast<std::size_t>(n));
  }
  bool exited() {
    // A child can be reaped only once, so the result is remembered and status_ keeps its value.
    if (ended_) return true;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }
  std::string describeStatus() const {
    // Has meaning only once exited() has returned true.
    if (WIFEXITED(status_)) return "status " + std::to_string(WEXITSTATUS(status_));
    return "signal " + std::to_string(WTERMSIG(status_));
  }

  std::filesystem::path waitsPath_;
  std::filesystem::path audioPath_;
  replay::DiskAudio device_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string sent_;
};

void replayGame(const std::string& binary, const replay::Recording& recording, const std::string& name) {
  // The graphics screens as video memory (the recording holds only a digest of their
  // pixels): the virtual console's, where its screen is the recording's.
  std::vector<VideoMemory> played;
  replay::playOnVirtualConsole(recording.options, recording.clock(), recording.keys(),
                               [&](const VideoMemory& v) { played.push_back(v); });
  // Text screens are rebuilt from the recording itself. A graphics screen is taken from the
  // virtual console's play, and only if its text form equals the recorded one.
  const auto expectedVideo = [&](std::size_t i) -> VideoMemory {
    std::string problem;
    const auto screen = parseScreenText(recording.waits[i].screen, problem);
    if (!screen) throw Failure{waitName(recording, i) + ": " + problem};
    if (screen->mode == ScreenMode::Text) {
      auto video = testing::rebuildText(*screen, problem);
      if (!video) throw Failure{waitName(recording, i) + ": " + problem};
      return *video;
    }
    if (i < played.size() && vorlane::toText(played[i]) == recording.waits[i].screen) return played[i];
    throw Failure{waitName(recording, i) + ": the virtual console no longer shows this graphics screen: record again"};
  };
  char pattern[] = "/tmp/vorlane-replay-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw Failure{"no scratch directory"};
  const std::filesystem::path scratch = pattern;
  const auto started = Clock::now();
  std::string failure;
  replay::Lateness late;
  {
    // The inner block ends the game, and with it the program and the audio reader, before the
    // scratch directory is removed.
    Game game(binary, recording, scratch);
    for (std::size_t i = 0; i < recording.waits.size() && failure.empty(); ++i) {
      try {
        game.untilWait(static_cast<int>(i) + 1);
      } catch (const Failure& f) {
        failure = waitName(recording, i) + ": never came: " + f.message;
        break;
      }
      const std::vector<Shown> seen = shownScreen(game.emulator);
      const std::vector<Shown> expected = expectedScreen(expectedVideo(i), recording.monochrome());
      for (std::size_t k = 0; k < seen.size(); ++k) {
        if (seen[k] == expected[k]) continue;
        // Names only the first differing cell, counted from 1: k = 165 is row 3, column 6.
        failure = waitName(recording, i) + ": the screen: row " + std::to_string(k / kColumns + 1) + " column " +
                  std::to_string(k % kColumns + 1) + ": expected " + describe(expected[k]) + ", seen " +
                  describe(seen[k]);
        break;
      }
      // The key goes out only after the screen matched, and it is what brings on the next wait or
      // the end.
      if (failure.empty()) game.type(keyBytes(recording.waits[i].key));
    }
    if (failure.empty()) {
      const std::string status = game.untilEnd();
      if (status != "status 0") failure = "the end: the program ended with " + status;
    }
    if (failure.empty()) {
      failure = replay::compareHeardTones(recording, game.audio().string(), &late);
      // What was heard stays for a look (vorlane_replay heard FILE).
      if (!failure.empty()) {
        const std::filesystem::path kept =
            std::filesystem::temp_directory_path() / (scratch.filename().string() + ".raw");
        // Moved out under the scratch directory's name, as that directory is deleted below.
        std::filesystem::rename(game.audio(), kept);
        failure += "; the samples are in " + kept.string();
      }
    }
  }
  std::filesystem::remove_all(scratch);
  // Thrown only now, so that the scratch directory is gone first.
  if (!failure.empty()) throw Failure{failure};
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("%s: %zu waits matched on the terminal in %.1f s", name.c_str(), recording.waits.size(), seconds);
  // Late rests are reported but do not fail the replay.
  if (late.count > 0) std::printf(" (%d rests in cues heard late, by up to %.1f ms)", late.count, late.worstMs);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Status 2 is for wrong arguments or an unreadable recording, apart from the 1 of a replay that
  // differs.
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorlane_replay_terminal VORLANE_BINARY RECORDING\n");
    return 2;
  }
  std::string problem;
  const auto recording = replay::readFile(argv[2], problem);
  if (!recording) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  try {
    replayGame(argv[1], *recording, argv[2]);
  } catch (const Failure& failure) {
    std::printf("%s: terminal: %s\n", argv[2], failure.message.c_str());
    return 1;
  }
  return 0;
}
