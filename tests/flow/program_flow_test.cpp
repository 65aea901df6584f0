#include "flow/program_flow.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card.hpp"
#include "core/deck.hpp"
#include "platform/screen_text.hpp"
#include "presentation/start_up.hpp"
#include "tests/support/recording_console.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::GameFixture;
using testing::RecordingConsole;
using testing::rowBytes;

// What the program looked like at one poll of the keyboard.
struct Seen {
  bool restartFlag;
  std::string soundAnswer;
  int dealtCount;
  std::array<int, 5> columnCounts;
  std::array<CardCode, 5> topCards;
  std::string row11;
  std::string row21;
  std::string row23;
};

// Runs the whole program on a virtual console with the keys typed one at a time as the
// program waits, recording the state at every poll. Returns the companion's name.
struct ProgramRun {
  VirtualConsole console;
  Game game{console};
  std::vector<Seen> polls;
  // Keeps every column at most this long between deals, taking cards off the bottom as a
  // player's removals would; 0 leaves the columns alone.
  int keepColumnsAtMost = 0;

  std::string run() {
    console.onPoll = [this](VirtualConsole& c) {
      GameState& s = game.state;
      for (int k = 1; keepColumnsAtMost > 0 && k <= 4; ++k) {
        while (s.columnCounts[k] > keepColumnsAtMost) s.tableau[s.columnCounts[k]--][k] = 0;
      }
      polls.push_back(Seen{s.restartFlag,
                           s.soundAnswer,
                           s.dealtCount,
                           s.columnCounts,
                           {0, s.tableau[1][1], s.tableau[1][2], s.tableau[1][3], s.tableau[1][4]},
                           rowBytes(c, 11, 1, 80),
                           rowBytes(c, 21, 1, 40),
                           rowBytes(c, 23, 1, 40)});
    };
    try {
      runVorlane(game);
    } catch (const ProgramEnded& ended) {
      return ended.companion;
    }
  }

  // The polls of the play-again question: the screen shows the prompt.
  std::vector<Seen> atPlayAgain() const {
    std::vector<Seen> out;
    for (const Seen& s : polls) {
      if (s.row23.substr(8, 24) == " PLAY AGAIN? Y=Yes N=No " &&
          (out.empty() || out.back().dealtCount != s.dealtCount || out.back().restartFlag != s.restartFlag)) {
        out.push_back(s);
      }
    }
    return out;
  }
};

int rests(const VirtualConsole& c) {
  int n = 0;
  for (const SoundEvent& e : c.sounds()) n += e.kind == SoundEvent::Kind::Tone && e.hz == kSilenceHz;
  return n;
}

void typeRows(VirtualConsole& c, int enters) {
  for (int i = 0; i < enters; ++i) c.typeWhenWaiting(keys::kEnter);
}

std::string expectedVerdict(const Seen& s) {
  for (int k = 1; k <= 4; ++k) {
    if (decodeRank(s.topCards[k]) != 1) return "YOU LOSE!";
  }
  return "YOU WIN!!";
}

TEST(ProgramFlow, AWholeProgramDealsThirteenRowsJudgesRestartsAndLeaves) {
  ProgramRun p;
  p.keepColumnsAtMost = 5;
  p.console.setTimeOfDay("09:30:17");
  p.console.typeWhenWaiting({" ", "y", "n"});  // the title, sound on, no instructions
  typeRows(p.console, 13);                     // rows 2 to 13, then the Enter that asks the empty deck
  p.console.typeWhenWaiting("Y");              // play again
  typeRows(p.console, 1);                      // two rows of the second game
  p.console.typeWhenWaiting({"q", "n"});       // quit, then leave
  EXPECT_EQ(p.run(), "LOBBYRUN");

  const auto prompts = p.atPlayAgain();
  ASSERT_EQ(prompts.size(), 2u);
  // The first game ended at the empty deck, judged by its top cards.
  EXPECT_EQ(prompts[0].dealtCount, 53);
  EXPECT_FALSE(prompts[0].restartFlag);
  EXPECT_EQ(prompts[0].soundAnswer, "y");
  EXPECT_EQ(prompts[0].row21.substr(15, 9), expectedVerdict(prompts[0]));
  // The second game was quit after two rows, with the sound kept on as "Y".
  EXPECT_TRUE(prompts[1].restartFlag);
  EXPECT_EQ(prompts[1].soundAnswer, "Y");
  EXPECT_EQ(prompts[1].dealtCount, 8);
  EXPECT_EQ(prompts[1].row21.substr(15, 9), expectedVerdict(prompts[1]));

  // After the restart nothing of the first game survives: the first row lands in row 1.
  const auto firstOfSecond =
      std::find_if(p.polls.begin(), p.polls.end(), [](const Seen& s) { return s.restartFlag && s.dealtCount == 4; });
  ASSERT_NE(firstOfSecond, p.polls.end());
  EXPECT_EQ(firstOfSecond->columnCounts, (std::array<int, 5>{0, 1, 1, 1, 1}));

  // The shuffle cue played once per game, with its three rests each.
  EXPECT_EQ(rests(p.console), 6);
  EXPECT_EQ(p.console.seeds(), (std::vector<int>{17, 17}));
}

TEST(ProgramFlow, DealingWithoutRemovalsEndsAtTheTenthRowWithTooManyCards) {
  ProgramRun p;
  p.console.typeWhenWaiting({" ", "n", "n"});
  typeRows(p.console, 9);  // rows 2 to 10
  p.console.typeWhenWaiting({"n", "extra"});
  EXPECT_EQ(p.run(), "LOBBYRUN");
  const auto prompts = p.atPlayAgain();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].dealtCount, 40);
  EXPECT_EQ(prompts[0].row21, std::string(40, ' '));
  EXPECT_EQ(p.console.keysNotYetTyped(), 1u);
}

TEST(ProgramFlow, ARestartWithoutSoundIsSilentAndAsksNothing) {
  ProgramRun p;
  p.console.typeWhenWaiting({" ", "N", "N"});
  p.console.typeWhenWaiting({"Q", "y", "Q", "x"});
  EXPECT_EQ(p.run(), "LOBBYRUN");
  const auto prompts = p.atPlayAgain();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].soundAnswer, "N");
  EXPECT_EQ(prompts[1].dealtCount, 4);
  EXPECT_EQ(rests(p.console), 0);
  // Only the first start asked the sound question.
  bool askedFirst = false;
  for (const Seen& s : p.polls) {
    const bool asking = s.row11.find("Do you want sound? Y=Yes N=No") != std::string::npos;
    if (asking) {
      EXPECT_FALSE(s.restartFlag);
    }
    askedFirst = askedFirst || asking;
  }
  EXPECT_TRUE(askedFirst);
}

TEST(ProgramFlow, TheGameSetUpShowsTheShufflingMessageWhileTheCuePlays) {
  ProgramRun p;
  // Sound on, quit the first game, play again and quit the second: both set-ups shuffle.
  p.console.typeWhenWaiting({" ", "Y", "N", "Q", "Y", "Q", "N"});
  std::vector<std::string> rowsDuringCue;
  std::vector<Cell> firstCells;
  p.console.onSound = [&](VirtualConsole& c, const SoundEvent& e) {
    if (e.hz == kSilenceHz) {
      rowsDuringCue.push_back(c.rowText(1));
      firstCells.push_back(c.cell(1, 1));
    }
  };
  EXPECT_EQ(p.run(), "LOBBYRUN");
  ASSERT_EQ(p.atPlayAgain().size(), 2u);
  ASSERT_EQ(rowsDuringCue.size(), 6u);
  for (std::size_t i = 0; i < rowsDuringCue.size(); ++i) {
    EXPECT_EQ(rowsDuringCue[i], "SHUFFLING... PLEASE WAIT" + std::string(56, ' '));
    EXPECT_EQ(firstCells[i], (Cell{'S', kPlainTextColour, kPlainBackground}));
  }
}

TEST(ProgramFlow, EquipmentByteBitsFourAndFiveChooseTheAdapter) {
  struct Case {
    int equipment;
    bool colour;
  };
  const Case cases[] = {{0x00, true}, {0x10, true}, {0x20, true}, {0x30, false}, {0x31, false}, {0x2F, true}};
  for (const Case& c : cases) {
    ProgramRun p;
    p.console.setEquipmentByte(c.equipment);
    p.console.typeWhenWaiting({" ", "n", "n", "q", "n"});
    p.run();
    EXPECT_EQ(p.game.state.colorAdapter, c.colour) << c.equipment;
    EXPECT_EQ(p.game.state.presentsLine, " KESTRAVELLION PRESENTS");
    EXPECT_EQ(p.game.state.logoInitials, "QVR");
    EXPECT_EQ(p.game.state.flashPause, 40);
  }
}

// The flow around the title and the questions: a program start shows them, a play-again
// restart goes straight to the next game.

// What the player was looking at when a key was taken.
std::string whatWasShown(const VideoMemory& screen) {
  if (screen.mode() == ScreenMode::Graphics) return "title";
  std::string all;
  for (int row = 1; row <= VideoMemory::kRows; ++row) all += rowBytes(screen, row);
  auto shows = [&all](const char* text) { return all.find(text) != std::string::npos; };
  if (shows("KESTRAVELLION PRESENTS")) return "title";
  if (shows("Do you want sound? Y=Yes N=No")) return "sound question";
  if (shows("Do you need instructions? Y=Yes N=No")) return "instructions question";
  if (shows("PRESS ANY KEY TO")) return "instruction page";
  if (shows("PLAY AGAIN?")) return "play again";
  return "game";
}

std::vector<std::string> shown(const RecordingConsole& console) {
  std::vector<std::string> screens;
  for (const auto& taken : console.keysTaken) screens.push_back(whatWasShown(taken.screen));
  return screens;
}

TEST(Restart, StartShowsTitleAndQuestionsAndARestartSkipsThem) {
  for (int equipment : {kEquipmentColor, kEquipmentMonochrome}) {
    RecordingConsole console;
    Game game{console};
    console.setEquipmentByte(equipment);
    console.typeWhenWaiting({"x", "y", "Y", "1", "2", "3", "4", "q", "Y", "q", "N"});
    std::vector<std::string> answers;
    console.onKeyTaken = [&game, &answers](RecordingConsole&, const std::string&) {
      answers.push_back(game.state.soundAnswer);
    };
    std::string companion;
    try {
      runVorlane(game);
    } catch (const ProgramEnded& ended) {
      companion = ended.companion;
    }
    EXPECT_EQ(companion, "LOBBYRUN");
    const std::vector<std::string> expected = {"title",
                                               "sound question",
                                               "instructions question",
                                               "instruction page",
                                               "instruction page",
                                               "instruction page",
                                               "instruction page",
                                               "game",
                                               "play again",
                                               "game",
                                               "play again"};
    EXPECT_EQ(shown(console), expected) << "equipment byte " << equipment;
    EXPECT_EQ(console.keysNotYetTyped(), 0u);
    // The "y" typed at the start carries over as "Y": sound stays on.
    EXPECT_EQ(answers, (std::vector<std::string>{"", "", "y", "y", "y", "y", "y", "y", "y", "Y", "Y"}));
    // The title's pauses come once only, and only on a colour adapter.
    EXPECT_EQ(console.pauseCounts(), equipment == kEquipmentColor ? 500 + 87 * 40 : 0);
  }
}

TEST(Restart, RestartEntryKeepsItsSoundAnswerAndAsksNothing) {
  for (const std::string answer : {"Y", "N"}) {
    RecordingConsole console;
    Game game{console};
    game.state.restartFlag = true;
    game.state.soundAnswer = answer;
    console.typeWhenWaiting({"q", "N"});
    EXPECT_THROW(enterProgram(game), ProgramEnded);
    EXPECT_EQ(shown(console), (std::vector<std::string>{"game", "play again"})) << "answer " << answer;
    EXPECT_EQ(game.state.soundAnswer, answer);
    EXPECT_TRUE(console.pauses().empty());
    // The title values are set again on every entry, though no title is shown.
    EXPECT_EQ(game.state.presentsLine, " KESTRAVELLION PRESENTS");
    EXPECT_EQ(game.state.logoInitials, "QVR");
    EXPECT_EQ(game.state.flashPause, 40);
    EXPECT_TRUE(game.state.titleSprite.pixels.empty());
  }
}

TEST(DealNextRow, AskingTheExhaustedDeckEndsTheGameWithTheColumnsAsTheyWere) {
  GameFixture f;
  shuffleDeck(f.game);
  GameState& s = f.game.state;
  for (int row = 1; row <= 13; ++row) dealNextRow(f.game);
  // Leave the columns short, as a player would have.
  for (int c = 1; c <= 4; ++c) {
    for (int r = 3; r <= 13; ++r) s.tableau[r][c] = 0;
    s.columnCounts[c] = 2;
  }
  s.tallestColumn = 2;
  const auto tableau = s.tableau;
  f.console.type("n");
  EXPECT_THROW(dealNextRow(f.game), ProgramEnded);
  EXPECT_EQ(s.dealtCount, 53);
  EXPECT_EQ(s.tableau, tableau);
  EXPECT_EQ(s.tallestColumn, 2);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(s.columnCounts[c], 2);
}

}  // namespace
}  // namespace vorlane
