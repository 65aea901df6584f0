/*
 * Runs the start-up dialogue against a recording console and checks what the player sees and which
 * keys are used. startUpPrompts asks about sound, then about instructions, and on a yes shows four
 * pages that each wait for a key. The console keeps a copy of the screen with each key taken, so a
 * test scripts the keys first, runs the dialogue to its end and then inspects those screens in
 * order. Keys are scripted in two ways: type makes them available at once, while typeWhenWaiting
 * holds them back until the program waits for one.
 */
#include "presentation/start_up.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.hpp"
#include "platform/screen_text.hpp"
#include "tests/support/recording_console.hpp"

namespace vorlane {
namespace {

using testing::RecordingConsole;

// Row and column count from 1, as on the screen. The text may end in spaces, which look the same
// as the blank remainder of the row.
struct ExpectedRow {
  int row;
  int column;
  std::string text;
};

// The four pages; every row not listed is blank.
const std::vector<std::vector<ExpectedRow>> kPages = {
    {
        {1, 35, "INSTRUCTIONS"},
        {3, 1, "    This version of solitare uses FOUR columns of cards.  The object of the"},
        {5, 1, "game is to get the four ACES to the top of the columns.  To do this, you   "},
        {7, 1, "choose from among these three activities:"},
        {9, 1, "          (1) Deal four new cards onto the screen"},
        {10, 1, "          (2) Remove a bottom card which matches in suit"},
        {11, 1, "          (3) Move a bottom card up to a vacant column"},
        {13, 1, "Let's look at these in more detail:"},
        {16, 1, "DEAL FOUR NEW CARDS:  Whenever you press <ENTER> the computer will deal four"},
        {18, 1, "additional cards - one to the bottom of each column.  You deal new cards"},
        {20, 1, "only when you have finished removing and adjusting as many cards as you can."},
        {22, 25, "PRESS ANY KEY TO CONTINUE"},
    },
    {
        {1, 1, "REMOVE A BOTTOM CARD:  Whenever any of the four cards showing fully on"},
        {3, 1, "the bottom of the columns have matching SUITS (e.g. hearts), you  "},
        {5, 1, "are allowed to REMOVE the one of lower value.  You do this by press-"},
        {7, 1, "the <LEFT> or <RIGHT> cursor key to move the pointer over the column"},
        {9, 1, "whose card you wish to remove, then press the <DOWN ARROW>.   If you"},
        {11, 1, "are allowed to remove it, the card will disappear from the screen,"},
        {13, 1, "making the card above it the new bottom card, or creating an empty column."},
        {15, 1, "You may remove cards as you wish until you can no longer find two cards"},
        {17, 1, "of the same suit on the bottom of the columns."},
        {19, 25, "PRESS ANY KEY TO CONTINUE"},
    },
    {
        {1, 1, "MOVE A BOTTOM CARD TO A EMPTY COLUMN:  Whenever there are no cards left"},
        {3, 1, "in a column, you may move up the last card in any column to fill in."},
        {5, 1, "You do this by pressing the <LEFT> or <RIGHT> cursor keys (as we did"},
        {7, 1, "before) to move the pointer over the column whose bottom card you "},
        {9, 1, "wish to move UP, then press the <UP ARROW> cursor key to move it."},
        {11, 1, "If you are allowed to move it, it will disappear from the bottom "},
        {13, 1, "of its present column and reappear in the empty one.  You may move"},
        {15, 1, "cards any time there is a empty column."},
        {17, 1, "     DON'T WORRY... THERE IS A REMINDER BOX ON THE GAME BOARD"},
        {19, 25, "PRESS ANY KEY TO CONTINUE"},
    },
    {
        {1, 1, "SOME ADDITIONAL COMMENTS:   "},
        {3, 1, "     Try the game a few times to develop a winning strategy.  You may"},
        {5, 1, "remove cards, or move them up as the opportunity presents itself. "},
        {7, 1, "DO NOT press <ENTER> to deal a new row of cards until you're certain"},
        {9, 1, "you have done all you can.  Sometimes moving the right card will "},
        {11, 1, "open up a whole new set of removal possibilities.  "},
        {13, 1, "     Also, be careful of filling up the screen with too many cards."},
        {15, 1, "If you exceed nine cards in any row, the game will automatically end."},
        {17, 1, "You probably had too many cards to win anyway!!  Watch the card deck "},
        {19, 1, "on the left.  As you deal, it will keep track of the remaining cards."},
        {21, 1, "To QUIT, press the <Q> key at any time.    HAVE FUN!!"},
        {23, 23, "PRESS ANY KEY TO START THE GAME"},
    },
};

const std::vector<ExpectedRow> kSoundQuestion = {{11, 22, "Do you want sound? Y=Yes N=No"}};
const std::vector<ExpectedRow> kInstructionsQuestion = {{11, 18, "Do you need instructions? Y=Yes N=No"}};

// Compares all 25 rows, every space included, and checks that nothing changed the colours.
void expectScreen(const VideoMemory& screen, const std::vector<ExpectedRow>& expected, const std::string& what) {
  // One element more than there are rows, so that a screen row number is the index; element 0
  // stays unused.
  std::vector<std::string> rows(VideoMemory::kRows + 1, std::string(VideoMemory::kColumns, ' '));
  // Screen columns start at 1 and string positions at 0. The sound question, 29 characters from
  // column 22, fills positions 21 to 49. Overwriting the same number of characters keeps the row
  // at its full width.
  for (const ExpectedRow& e : expected) rows[e.row].replace(e.column - 1, e.text.size(), e.text);
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    // EXPECT lets the loop go on, so one run reports all the rows that differ.
    EXPECT_EQ(rowBytes(screen, row), rows[row]) << what << ", row " << row << "\n" << toText(screen);
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      // ASSERT leaves only this helper at the first wrong cell, sparing the log up to 2000 repeats
      // of one colour fault; the calling test carries on.
      ASSERT_TRUE(cell.fg == kPlainTextColour && cell.bg == kPlainBackground)
          << what << ", row " << row << " column " << column;
    }
  }
}

// Lists the keys in the order they were taken, including those the program read only to drop them.
std::vector<std::string> keysIn(const RecordingConsole& console) {
  std::vector<std::string> keys;
  for (const auto& taken : console.keysTaken) keys.push_back(taken.key);
  return keys;
}

// The console is declared before the game because members are constructed in that order and the
// game is built from the console.
struct StartUpTest : ::testing::Test {
  RecordingConsole console;
  Game game{console};
};

TEST_F(StartUpTest, QuestionsStandAloneAtTheirPositions) {
  console.typeWhenWaiting({"N", "N"});
  startUpPrompts(game);
  // The screens are indexed below, so a wrong number of keys has to end the test here.
  ASSERT_EQ(console.keysTaken.size(), 2u);
  expectScreen(console.keysTaken[0].screen, kSoundQuestion, "sound question");
  expectScreen(console.keysTaken[1].screen, kInstructionsQuestion, "instructions question");
}

TEST_F(StartUpTest, SoundAnswerIsStoredAsTyped) {
  for (const std::string answer : {"Y", "y", "N", "n"}) {
    // A console and game of its own for each answer, so that neither taken keys nor a stored
    // answer carry over.
    RecordingConsole con;
    Game g{con};
    con.typeWhenWaiting({answer, "n"});
    startUpPrompts(g);
    // The case is kept: "y" is stored as "y", not turned into "Y".
    EXPECT_EQ(g.state.soundAnswer, answer);
    EXPECT_EQ(keysIn(con), (std::vector<std::string>{answer, "n"}));
  }
}

TEST_F(StartUpTest, AnyOtherKeyAsksTheSoundQuestionAgain) {
  const std::vector<std::string> refused = {"x",
                                            "1",
                                            " ",
                                            keys::kEnter,
                                            keys::kEscape,
                                            keys::kUp,
                                            keys::extended(keys::kScanF1),
                                            keys::extended(keys::kScanF12)};
  // Something left on the screen shows that each asking starts from a cleared screen.
  console.video().writeLine("left over");
  // Successive calls add to the script, so the refused keys come first, in this order, and "y" and
  // "n" follow them.
  for (const std::string& key : refused) console.typeWhenWaiting(key);
  console.typeWhenWaiting({"y", "n"});
  startUpPrompts(game);

  EXPECT_EQ(game.state.soundAnswer, "y");
  ASSERT_EQ(console.keysTaken.size(), refused.size() + 2);
  // The bound is inclusive: 8 refused keys make 9 askings, at indexes 0 to 8, the last being the
  // one that "y" answers. The instructions question is then at index 9, the back of the list.
  for (std::size_t i = 0; i <= refused.size(); ++i) {
    expectScreen(console.keysTaken[i].screen, kSoundQuestion, "asking " + std::to_string(i + 1));
  }
  expectScreen(console.keysTaken.back().screen, kInstructionsQuestion, "instructions question");
}

TEST_F(StartUpTest, AnyKeyButYesSkipsTheInstructionsAndIsNotAskedAgain) {
  // Unlike the sound question, this one takes any key as its answer, and Enter, Escape, a cursor
  // key or a function key means no just as "n" does.
  for (const std::string& key : {std::string("N"), std::string("n"), std::string("x"), keys::kEnter, keys::kEscape,
                                 keys::kUp, keys::extended(keys::kScanF1)}) {
    RecordingConsole con;
    Game g{con};
    // "Z" would be taken if the question came again or a page waited for a key.
    con.type({"Y", key, "Z"});
    startUpPrompts(g);
    EXPECT_EQ(keysIn(con), (std::vector<std::string>{"Y", key})) << "key " << key;
    // The one key left is "Z", which proves that the dialogue returned without reading further.
    EXPECT_EQ(con.keysWaiting(), 1u) << "key " << key;
  }
}

TEST_F(StartUpTest, EachPageShowsExactlyAndTurnsOnAKey) {
  for (const std::string yes : {"Y", "y"}) {
    RecordingConsole con;
    Game g{con};
    con.typeWhenWaiting({"n", yes, "1", "2", "3", "4"});
    startUpPrompts(g);
    // Two answers and one key for each of the four pages.
    ASSERT_EQ(con.keysTaken.size(), 6u) << "answer " << yes;
    for (std::size_t page = 0; page < kPages.size(); ++page) {
      // The first two records belong to the questions, so page 1 is at index 2 and page 4 at index
      // 5.
      expectScreen(con.keysTaken[page + 2].screen, kPages[page], "page " + std::to_string(page + 1));
    }
    // The set-up that follows starts on a cleared screen at row 1, column 1.
    expectScreen(con.video(), {}, "after the pages");
    EXPECT_EQ(con.video().outputRow(), 1);
    EXPECT_EQ(con.video().outputColumn(), 1);
    // No scrolling means that no page ran past the bottom row, which would have pushed its top
    // lines off the screen.
    EXPECT_EQ(con.video().scrollCount(), 0);
  }
}

TEST_F(StartUpTest, TypedAheadKeysAnswerQuestionsButNeverTurnAPage) {
  // All typed before anything is shown: the first two answer the questions, the rest are
  // dropped at page 1's prompt.
  console.type({"N", "y", "a", "\r", keys::kDown});
  console.typeWhenWaiting({"1", "2", "3", "4"});
  // Keys typed while page 2 is being written are dropped at its prompt as well.
  console.onKeyTaken = [](RecordingConsole& con, const std::string& key) {
    // The callback runs for each key taken. Without this condition "b" and "c" would queue further
    // keys as they were dropped, and the queue would never run empty.
    if (key == "1") con.type({"b", "c"});
  };
  startUpPrompts(game);

  EXPECT_EQ(game.state.soundAnswer, "N");
  // Both stores must be empty: the keys held back for a wait and the keys typed but not taken.
  EXPECT_EQ(console.keysNotYetTyped(), 0u);
  EXPECT_EQ(console.keysWaiting(), 0u);
  // Dropped keys are recorded too. "a", Enter and Down are discarded at page 1 before "1" turns
  // it; "b" and "c" are discarded at page 2 before "2" does.
  const std::vector<std::string> expected = {"N", "y", "a", "\r", keys::kDown, "1", "b", "c", "2", "3", "4"};
  ASSERT_EQ(keysIn(console), expected);
  expectScreen(console.keysTaken[0].screen, kSoundQuestion, "sound question");
  expectScreen(console.keysTaken[1].screen, kInstructionsQuestion, "instructions question");
  // The dropped keys shift the indexes: "1" is the sixth key taken, index 5, and "2" comes after
  // "b" and "c" at index 8. These screens show that the page was still up when the key that turned
  // it arrived.
  expectScreen(console.keysTaken[5].screen, kPages[0], "key 1");
  expectScreen(console.keysTaken[8].screen, kPages[1], "key 2");
  expectScreen(console.keysTaken[9].screen, kPages[2], "key 3");
  expectScreen(console.keysTaken[10].screen, kPages[3], "key 4");
}

TEST_F(StartUpTest, PageBreakPromptsOnTheNextRowAndClears) {
  console.writeLine("some text");
  console.writeLine("more text");
  // The key has to come during the wait, since one typed earlier would be dropped at the prompt.
  console.typeWhenWaiting("x");
  pageBreak(game);
  ASSERT_EQ(console.keysTaken.size(), 1u);
  // Two written lines leave the output on row 3. The prompt appears on row 4, so row 3 stays blank
  // between the text and the prompt.
  expectScreen(console.keysTaken[0].screen,
               {{1, 1, "some text"}, {2, 1, "more text"}, {4, 25, "PRESS ANY KEY TO CONTINUE"}}, "page break");
  expectScreen(console.video(), {}, "after the page break");
}

}  // namespace
}  // namespace vorlane
