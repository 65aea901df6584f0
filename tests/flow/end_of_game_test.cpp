/*
 * Covers the ways a game ends: judging the top cards, reporting a tenth card, and the play-again
 * question that both lead to. The entries finish by throwing, either to restart with a sound
 * setting or to end with a companion program's name, and runEntry turns that into a string the
 * tests compare. Since the answer clears the screen, messages are checked from a copy taken while
 * the question waits.
 */
#include "flow/end_of_game.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/game_state.hpp"
#include "display/board_colours.hpp"
#include "flow/program_flow.hpp"
#include "presentation/start_up.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::GameFixture;
using testing::rowBytes;

constexpr float kAceOfHearts = 1.1f;
constexpr float kAceOfDiamonds = 1.2f;
constexpr float kAceOfClubs = 1.3f;
// A float sum of tenths need not have the same bits as the literal 1.4f, so shortening this
// expression could change the value that is judged.
constexpr float kAceOfSpades = 1.0f + (0.1f + 0.1f + 0.1f + 0.1f);
constexpr float kKingOfClubs = 13.3f;

// The board's top cards (0 for an empty column), with a king of clubs below each.
void setTopCards(GameState& s, std::array<float, 4> tops) {
  for (int k = 1; k <= 4; ++k) {
    s.tableau[1][k] = tops[k - 1];
    // A filled column has two cards, with the king as its bottom card, so judging by bottom cards
    // would find no ace even on a winning board. An empty column has count 0 and both slots 0.
    s.columnCounts[k] = tops[k - 1] == 0 ? 0 : 2;
    s.tableau[2][k] = tops[k - 1] == 0 ? 0 : kKingOfClubs;
  }
}

// What the screen and the colours were when the play-again question first polled.
struct AtPrompt {
  std::string row19, row21, row23;
  Cell first21, first23;
  VideoMemory screen;
  int polls = 0;
};

// Runs an end-of-game entry on the blue board with `answer` typed at the prompt; returns
// how the program went on: "restart Y", "restart N" or "ended LOBBYRUN".
std::string runEntry(GameFixture& f, const std::function<void(Game&)>& entry, const std::string& answer,
                     AtPrompt& seen) {
  f.console.setColor(kCardInkColour, kTableColour, kTableColour);
  f.console.clearScreen();
  f.console.typeWhenWaiting(answer);
  f.console.onPoll = [&seen](VirtualConsole& c) {
    // Only the first poll is recorded; later ones must not overwrite the picture of the question.
    if (seen.polls++ == 0) {
      seen.row19 = rowBytes(c, 19, 1, 40);
      seen.row21 = rowBytes(c, 21, 1, 40);
      seen.row23 = rowBytes(c, 23, 1, 40);
      seen.first21 = c.cell(21, 16);
      seen.first23 = c.cell(23, 9);
      seen.screen = c.video();
    }
  };
  try {
    entry(f.game);
  } catch (const RestartRequested& r) {
    return r.soundOn ? "restart Y" : "restart N";
  } catch (const ProgramEnded& e) {
    return "ended " + e.companion;
  }
  // Reached only if the entry comes back without throwing; no test expects this outcome.
  return "returned";
}

TEST(Judging, OnlyTheTopCardsDecide) {
  struct Case {
    const char* name;
    std::array<float, 4> tops;
    const char* message;
  };
  const Case cases[] = {
      {"four aces", {kAceOfHearts, kAceOfDiamonds, kAceOfClubs, kAceOfSpades}, "YOU WIN!!"},
      {"aces in any order", {kAceOfSpades, kAceOfClubs, kAceOfHearts, kAceOfDiamonds}, "YOU WIN!!"},
      {"three aces and an empty column", {kAceOfHearts, kAceOfDiamonds, 0, kAceOfSpades}, "YOU LOSE!"},
      {"a king on top", {kAceOfHearts, kAceOfDiamonds, kAceOfClubs, kKingOfClubs}, "YOU LOSE!"},
      {"empty board", {0, 0, 0, 0}, "YOU LOSE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    setTopCards(f.game.state, c.tops);
    AtPrompt seen;
    EXPECT_EQ(runEntry(f, endOfGame, "n", seen), "ended LOBBYRUN");
    // The strings start at column 1, so index 15 is column 16. Both verdicts are nine characters
    // long, which lets one substr serve for either.
    EXPECT_EQ(seen.row21.substr(15, 9), c.message);
    EXPECT_EQ(seen.first21, (Cell{static_cast<std::uint8_t>(c.message[0]), kVerdictColour, kTableColour}));
    // Row 19 belongs to the tenth-card message and must stay blank when the board is judged.
    EXPECT_EQ(seen.row19, std::string(40, ' '));
  }
}

TEST(TooManyCards, ReportsTheTenthCardWithoutJudging) {
  GameFixture f;
  // Four aces would win if they were judged, so the blank row 21 below proves that this entry
  // skips the verdict.
  setTopCards(f.game.state, {kAceOfHearts, kAceOfDiamonds, kAceOfClubs, kAceOfSpades});
  AtPrompt seen;
  EXPECT_EQ(runEntry(f, tooManyCards, "N", seen), "ended LOBBYRUN");
  EXPECT_EQ(seen.row19.substr(7, 28), "TOO MANY CARDS... GAME OVER!");
  EXPECT_EQ(f.console.video().scrollCount(), 0);
  EXPECT_EQ(seen.row21, std::string(40, ' '));
  // Yellow on black over the blue board, unlike the verdicts, which keep the blue.
  for (int column = 8; column <= 35; ++column) {
    EXPECT_EQ(seen.screen.cell(19, column).fg, kVerdictColour) << "column " << column;
    EXPECT_EQ(seen.screen.cell(19, column).bg, kEndBackground) << "column " << column;
  }
  // The message covers columns 8 to 35; its neighbours at 7 and 36 must keep the board's colours,
  // so the black background goes no further than the text.
  EXPECT_EQ(seen.screen.cell(19, 7), (Cell{' ', kCardInkColour, kTableColour}));
  EXPECT_EQ(seen.screen.cell(19, 36), (Cell{' ', kCardInkColour, kTableColour}));
}

TEST(AskPlayAgain, ThePromptIsLightCyanOnBlackAtRow23Column9) {
  GameFixture f;
  AtPrompt seen;
  runEntry(f, askPlayAgain, "n", seen);
  // The leading and trailing spaces are part of the prompt, which fills columns 9 to 32 with its
  // black background.
  EXPECT_EQ(seen.row23.substr(8, 24), " PLAY AGAIN? Y=Yes N=No ");
  EXPECT_EQ(seen.first23, (Cell{' ', kPlayAgainColour, kEndBackground}));
  EXPECT_EQ(seen.row23.substr(32), std::string(8, ' '));
}

TEST(AskPlayAgain, AnswersDecideBetweenRestartAndCompanion) {
  struct Case {
    std::string key;
    std::string sound;
    std::string outcome;
  };
  // Only a single Y or y restarts, and the sound answer is then read in either case. Any other key
  // here ends the program, including the two-byte key whose second byte is Y: it must be compared
  // whole, not by its last character. That string needs its explicit length because it begins with
  // a zero byte.
  const Case cases[] = {
      {"Y", "Y", "restart Y"},
      {"y", "y", "restart Y"},
      {"Y", "N", "restart N"},
      {"y", "n", "restart N"},
      {"N", "Y", "ended LOBBYRUN"},
      {"n", "Y", "ended LOBBYRUN"},
      {"\r", "Y", "ended LOBBYRUN"},
      {"\x1b", "N", "ended LOBBYRUN"},
      {keys::kUp, "Y", "ended LOBBYRUN"},
      {std::string("\0Y", 2), "Y", "ended LOBBYRUN"},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.game.state.soundAnswer = c.sound;
    AtPrompt seen;
    EXPECT_EQ(runEntry(f, askPlayAgain, c.key, seen), c.outcome) << "key " << c.key.size() << ":" << c.key.back();
  }
}

TEST(AskPlayAgain, LeavingClearsTheScreenToLightGreyOnBlackWithABlackBorder) {
  GameFixture f;
  AtPrompt seen;
  runEntry(f, askPlayAgain, "n", seen);
  const VideoMemory& v = f.console.video();
  EXPECT_EQ(v.foreground(), kPlainTextColour);
  EXPECT_EQ(v.background(), kPlainBackground);
  EXPECT_EQ(v.border(), kPlainBackground);
  // All 25 rows must be blank, so neither the question nor the board remains for whatever runs
  // next.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.console.rowText(r), std::string(80, ' '));
  EXPECT_EQ(f.console.cell(12, 40), (Cell{' ', kPlainTextColour, kPlainBackground}));
}

TEST(AskPlayAgain, ARestartClearsTheScreenToBlack) {
  GameFixture f;
  AtPrompt seen;
  runEntry(f, askPlayAgain, "y", seen);
  // The restart clears with the prompt's colours still active, so blank cells carry its light cyan
  // on black; the second cell checked is where the prompt began.
  EXPECT_EQ(f.console.cell(1, 1), (Cell{' ', kPlayAgainColour, kEndBackground}));
  EXPECT_EQ(f.console.cell(23, 9), (Cell{' ', kPlayAgainColour, kEndBackground}));
}

TEST(AskPlayAgain, AKeyTypedBeforeThePromptAnswersIt) {
  GameFixture f;
  f.console.type("\r");  // a repeated Enter from a key held down
  EXPECT_THROW(askPlayAgain(f.game), ProgramEnded);
  // One poll is enough because the key is already waiting; keys typed early are not thrown away
  // before the question.
  EXPECT_EQ(f.console.pollCount(), 1);
}

}  // namespace
}  // namespace vorlane
