// The flow around the title and the questions: a program start shows them, a play-again
// restart goes straight to the next game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/program_flow.hpp"
#include "platform/screen_text.hpp"
#include "tests/support/recording_console.hpp"

namespace vorlane {
namespace {

using testing::RecordingConsole;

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

TEST(RestartTest, StartShowsTitleAndQuestionsAndARestartSkipsThem) {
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
    const std::vector<std::string> expected = {
        "title",      "sound question",   "instructions question", "instruction page", "instruction page",
        "instruction page", "instruction page", "game",            "play again",       "game",
        "play again"};
    EXPECT_EQ(shown(console), expected) << "equipment byte " << equipment;
    EXPECT_EQ(console.keysNotYetTyped(), 0u);
    // The "y" typed at the start carries over as "Y": sound stays on.
    EXPECT_EQ(answers, (std::vector<std::string>{"", "", "y", "y", "y", "y", "y", "y", "y", "Y", "Y"}));
    // The title's pauses come once only, and only on a colour adapter.
    EXPECT_EQ(console.pauseCounts(), equipment == kEquipmentColor ? 500 + 87 * 40 : 0);
  }
}

TEST(RestartTest, RestartEntryKeepsItsSoundAnswerAndAsksNothing) {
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

}  // namespace
}  // namespace vorlane
