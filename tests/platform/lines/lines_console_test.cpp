// The line console on its own: the keys of a line each and as typed on a terminal, the words a
// line each, the board described without the game seeing the key, and every end (the input
// closed, a signal) with the terminal's modes given back.
#include "platform/lines/lines_console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/keys.hpp"

namespace vorlane {
namespace {

// The rows hold three rules. Names match in either case ("left" and "Left" are one key), while a
// single character keeps its own ("y" and "Y" are two keys). One trailing carriage return is
// dropped, so "\r" reads as an empty line, which is Enter. A line that is neither a name nor one
// character the PC has gives NoKey.
TEST(ReadLineKey, NamesCharactersAndTheDescribeRequest) {
  struct Case {
    const char* line;
    LineKey::Kind kind;
    // Left empty for Describe and NoKey, so those rows also check that no key comes along with the
    // kind.
    std::string key;
  };
  const Case cases[] = {
      {"", LineKey::Kind::Key, keys::kEnter},
      {"\r", LineKey::Kind::Key, keys::kEnter},
      {"Enter", LineKey::Kind::Key, keys::kEnter},
      {"Left", LineKey::Kind::Key, keys::kLeft},
      {"left", LineKey::Kind::Key, keys::kLeft},
      {"RIGHT\r", LineKey::Kind::Key, keys::kRight},
      {"Up", LineKey::Kind::Key, keys::kUp},
      {"Down", LineKey::Kind::Key, keys::kDown},
      {"PageDown", LineKey::Kind::Key, keys::kPageDown},
      {"Esc", LineKey::Kind::Key, keys::kEscape},
      {"escape", LineKey::Kind::Key, keys::kEscape},
      {"Tab", LineKey::Kind::Key, keys::kTab},
      {"Backspace", LineKey::Kind::Key, keys::kBackspace},
      {"F1", LineKey::Kind::Key, keys::extended(keys::kScanF1)},
      {"F12", LineKey::Kind::Key, keys::extended(keys::kScanF12)},
      {"Space", LineKey::Kind::Key, " "},
      {" ", LineKey::Kind::Key, " "},
      {"y", LineKey::Kind::Key, "y"},
      {"Y", LineKey::Kind::Key, "Y"},
      {"q", LineKey::Kind::Key, "q"},
      {"\xc3\xa9", LineKey::Kind::Key, "\x82"},  // é, as code page 437 has it
      {"?", LineKey::Kind::Describe, ""},
      {"??", LineKey::Kind::NoKey, ""},
      {"Lefty", LineKey::Kind::NoKey, ""},
      {"yes", LineKey::Kind::NoKey, ""},
      {"F13", LineKey::Kind::NoKey, ""},
      {"\xff", LineKey::Kind::NoKey, ""},
      {"\xc3", LineKey::Kind::NoKey, ""},          // a character left unfinished
      {"\xe2\x82\xac", LineKey::Kind::NoKey, ""},  // a character the PC has no key for
  };
  for (const Case& c : cases) {
    const LineKey key = readLineKey(c.line);
    EXPECT_EQ(key.kind, c.kind) << c.line;
    EXPECT_EQ(key.key, c.key) << c.line;
  }
}

// What has been written to the read end of a pipe or a terminal so far.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  pollfd ready{fd, POLLIN, 0};
  // The zero timeout makes this return as soon as nothing is waiting. A plain read would block,
  // since the writing side is still open while the tests look at the output.
  while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

// A failed ASSERT leaves only this helper, so the calling test goes on. The bytes go in a single
// write with nobody reading yet, so they have to fit in what the pipe or terminal can hold.
void writeAll(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The console reads input_[0] and writes output_[1]; the test plays the other side through
// input_[1] and output_[0]. The fixture closes all four ends itself, after the test's consoles are
// gone.
class LinesFromAPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(input_, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output_, O_CLOEXEC), 0);
  }
  void TearDown() override {
    for (int fd : {input_[0], input_[1], output_[0], output_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void closeInput() {
    ::close(input_[1]);
    // Marks the end as closed so that TearDown skips it; closing the number twice could hit a
    // descriptor opened in between.
    input_[1] = -1;
  }
  // The console is built straight into the caller's variable, so it needs no copy or move.
  LinesConsole open() { return LinesConsole(FrontEndOptions{}, input_[0], output_[1], LinesTuning{.sound = false}); }

  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
};

TEST_F(LinesFromAPipe, KeysComeALineAtEachWaitAndAreNotDroppedAsTypedAhead) {
  // Everything is queued before the console exists: 16 + 50000 + 8 = 50024 bytes, which a Linux
  // pipe's usual 65536 take without blocking. Closing the input afterwards lets the console read
  // the queued lines first and then meet the end.
  writeAll(input_[1], "Left\n\nnot a key\n" + std::string(50000, 'x') + "\ny\r\nDown");
  closeInput();
  LinesConsole console = open();
  // The flush of a wait for a new key finds nothing typed ahead: each line is the key of a wait.
  EXPECT_EQ(console.waitForNewKey(), keys::kLeft);
  EXPECT_EQ(console.waitForNewKey(), keys::kEnter);
  EXPECT_EQ(console.takeKey(), "y") << "lines that are no key, however long, are passed over";
  EXPECT_EQ(console.waitForNewKey(), keys::kDown) << "the last line needs no line feed";
  try {
    console.takeKey();
    ADD_FAILURE() << "the end of the input did not end the program";
  } catch (const FrontEndLeft& left) {
    // The end of the input counts as a hang-up: 128 + 1 = 129.
    EXPECT_EQ(left.status, 128 + SIGHUP);
  }
}

TEST_F(LinesFromAPipe, TheDescribeKeyAnswersAtTheWaitAndNeverReachesTheGame) {
  writeAll(input_[1], "?\n?\nq\n");
  closeInput();
  LinesConsole console = open();
  int described = 0;
  console.setDescriber([&described] {
    ++described;
    return std::string("Column 1: the 5 of spades.");
  });
  // A single call passes both "?" lines, running the describer inside the wait for each, and
  // returns only at "q".
  EXPECT_EQ(console.takeKey(), "q");
  EXPECT_EQ(described, 2);
  EXPECT_EQ(drain(output_[0]), "Column 1: the 5 of spades.\nColumn 1: the 5 of spades.\n");
}

TEST_F(LinesFromAPipe, EverySentenceIsOneLineOfPlainText) {
  LinesConsole console = open();
  console.tell("VORLANE. Press any key to continue.", Telling::kScreen);
  console.tell("Column 3: king of diamonds, 2 cards.");
  console.tell("ILLEGAL MOVE", Telling::kAlert);
  console.tell("");  // nothing to tell: no empty line
  // Each control character is expected as one space: the escape gives the second space before
  // "[2J", the tab the one before "screen", and the bell the one at the end. Passed through raw,
  // the escape sequence would clear a terminal.
  console.tell("a \x1b[2Jclear\tscreen\a", Telling::kEvent);
  // The screen is drawn by nobody: what the game writes there prints nothing.
  console.clearScreen();
  console.writeText("NO DRAWING");
  console.pause(0);
  EXPECT_EQ(drain(output_[0]),
            "VORLANE. Press any key to continue.\n"
            "Column 3: king of diamonds, 2 cards.\n"
            "ILLEGAL MOVE\n"
            "a  [2Jclear screen \n");
}

TEST_F(LinesFromAPipe, ALongScreenOrDescriptionIsASentenceALineAndAnEventStaysWhole) {
  struct Case {
    Telling how;
    std::string words;
    std::string printed;
  };
  const std::string board =
      "Column 1, top to bottom: ace of spades, king of clubs. Column 2: empty. The pointer is over column 1. "
      "44 cards left.";
  // Two places where a full stop must not break the line: "(e.g. hearts)" inside a sentence, and
  // the dots of "SHUFFLING... PLEASE WAIT".
  const std::string page =
      "REMOVE A BOTTOM CARD: Whenever any of the four cards have matching SUITS (e.g. hearts), you may "
      "REMOVE the one of lower value. SHUFFLING... PLEASE WAIT";
  // At 121 characters this is longer than the board's 116, which is split, so it is the kind of
  // telling and not the length that keeps it whole.
  const std::string deal =
      "Dealt the king of clubs, ace of hearts, 2 of diamonds and 2 of clubs. 44 cards left. And a sentence "
      "more to make it long.";
  const Case cases[] = {
      {Telling::kDescription, board,
       "Column 1, top to bottom: ace of spades, king of clubs.\nColumn 2: empty.\nThe pointer is over column 1.\n"
       "44 cards left.\n"},
      {Telling::kScreen, page,
       "REMOVE A BOTTOM CARD: Whenever any of the four cards have matching SUITS (e.g. hearts), you may "
       "REMOVE the one of lower value.\nSHUFFLING... PLEASE WAIT\n"},
      {Telling::kScreen, "VORLANE. Press any key to continue.", "VORLANE. Press any key to continue.\n"},
      {Telling::kEvent, deal, deal + "\n"},
      {Telling::kAlert, "TOO MANY CARDS... GAME OVER!", "TOO MANY CARDS... GAME OVER!\n"},
  };
  LinesConsole console = open();
  for (const Case& c : cases) {
    console.tell(c.words, c.how);
    // Draining after each row keeps one row's lines out of the next comparison, as all rows share
    // a console.
    EXPECT_EQ(drain(output_[0]), c.printed) << c.words;
  }
}

TEST_F(LinesFromAPipe, ASignalEndsAWaitWithItsStatus) {
  const int cases[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1};
  for (const int signal : cases) {
    LinesConsole console = open();
    // The console has to exist before the signal is raised, because the default action of each of
    // these signals ends the process. The input stays open and empty, so the wait can't end as a
    // closed input would, with 129.
    std::raise(signal);
    try {
      console.takeKey();
      ADD_FAILURE() << "signal " << signal << " did not end the wait";
    } catch (const FrontEndLeft& left) {
      EXPECT_EQ(left.status, 128 + signal) << "signal " << signal;
    }
  }
}

// The console on a pseudo-terminal, as a player at a terminal or over SSH meets it.
class LinesOnATerminal : public ::testing::Test {
 protected:
  // The test types and reads at master_, while slave_ is the console's terminal for both input and
  // output. The modes are saved before any console can change them.
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }
  // VMIN is compared along with the flags because it governs reads once line mode is off. The
  // slave must still have its master open for the modes to be read.
  void expectModesAsBefore(const char* when) {
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag) << when;
    EXPECT_EQ(after.c_iflag, before_.c_iflag) << when;
    EXPECT_EQ(after.c_oflag, before_.c_oflag) << when;
    EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]) << when;
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
};

TEST_F(LinesOnATerminal, TypedKeysAreDecodedAsInTheTerminalAndTheModesComeBack) {
  {
    LinesConsole console(FrontEndOptions{}, slave_, slave_, LinesTuning{.sound = false});
    termios during{};
    ASSERT_EQ(tcgetattr(slave_, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "a key at a time, without echo";
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C stays a signal";
    std::string described;
    console.setDescriber([] { return std::string("The board."); });
    // In order: Left as ESC [ D, the describe key, Down in its other form ESC O B, then "y" and
    // Enter.
    writeAll(master_, "\x1b[D?\x1bOBy\r");
    EXPECT_EQ(console.takeKey(), keys::kLeft);
    EXPECT_EQ(console.takeKey(), keys::kDown);
    EXPECT_EQ(console.takeKey(), "y") << "the describe key is not the game's";
    EXPECT_EQ(console.takeKey(), keys::kEnter);
    // The terminal's own output processing turns the line feed into "\r\n", so this also shows
    // that the console left that processing on.
    EXPECT_NE(drain(master_).find("The board.\r\n"), std::string::npos) << "the line ends as the shell's do";
  }
  expectModesAsBefore("after the console went");
}

TEST_F(LinesOnATerminal, EveryEndGivesTheModesBack) {
  struct Case {
    const char* what;
    void (*end)(int master);
    int status;
    bool signalsOff;  // the shell left the terminal with Ctrl-C a character (stty -isig)
    bool gone;        // the terminal's other side closed: it has no modes left to read
  };
  const Case cases[] = {
      {"SIGTERM", [](int) { std::raise(SIGTERM); }, 128 + SIGTERM, false, false},
      {"SIGHUP", [](int) { std::raise(SIGHUP); }, 128 + SIGHUP, false, false},
      {"the input closed", [](int master) { ::close(master); }, 128 + SIGHUP, false, true},
      {"Ctrl-C typed with signals off", [](int master) { writeAll(master, "\x03"); }, 128 + SIGINT, true, false},
  };
  for (const Case& c : cases) {
    ::close(master_);
    ::close(slave_);
    // A new terminal for each row, so that neither a closed side nor changed modes carry over to
    // the next.
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    if (c.signalsOff) {
      termios modes{};
      ASSERT_EQ(tcgetattr(slave_, &modes), 0);
      // With ISIG off, the typed byte 3 reaches the console as input and raises no signal, yet the
      // status must still be 128 + 2 = 130.
      modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
      ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
    }
    // Read after ISIG may have been cleared: the console must give back the modes it found, not
    // the usual ones.
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    try {
      // Declared inside the try so that the exception destroys the console before the handler
      // runs; the modes are then already back when they are compared below.
      LinesConsole console(FrontEndOptions{}, slave_, slave_, LinesTuning{.sound = false});
      c.end(master_);
      console.takeKey();
      ADD_FAILURE() << c.what << " did not end the program";
    } catch (const FrontEndLeft& left) {
      EXPECT_EQ(left.status, c.status) << c.what;
    }
    if (!c.gone) expectModesAsBefore(c.what);
  }
}

}  // namespace
}  // namespace vorlane
