/*
 * Asks the start-up questions and shows the instructions on a text console. The sound answer goes
 * into the shared game state, while the instructions answer is used once to decide whether the
 * pages are shown. Page rows sit in constant tables and are written from the top down, so each
 * page needs a cleared screen before it. Every screen follows the same order: write it whole, pass
 * it to the narration, then take a key.
 */
#include "presentation/start_up.hpp"

#include <span>
#include <string>
#include <string_view>

#include "presentation/narration.hpp"

namespace vorlane {
namespace {

// One row of an instruction page: the text and the column it starts in. A row with no
// text is a blank row.
struct PageLine {
  // Counted from 1, the left edge; a blank row keeps this default and never uses it.
  int column = 1;
  // Views a string literal, so the tables own no text and nothing has to outlive them.
  std::string_view text;
};

constexpr PageLine kPage1[] = {
    {35, "INSTRUCTIONS"},
    {},
    {1, "    This version of solitare uses FOUR columns of cards.  The object of the"},
    {},
    {1, "game is to get the four ACES to the top of the columns.  To do this, you   "},
    {},
    {1, "choose from among these three activities:"},
    {},
    {1, "          (1) Deal four new cards onto the screen"},
    {1, "          (2) Remove a bottom card which matches in suit"},
    {1, "          (3) Move a bottom card up to a vacant column"},
    {},
    {1, "Let's look at these in more detail:"},
    {},
    {},
    {1, "DEAL FOUR NEW CARDS:  Whenever you press <ENTER> the computer will deal four"},
    {},
    {1, "additional cards - one to the bottom of each column.  You deal new cards"},
    {},
    {1, "only when you have finished removing and adjusting as many cards as you can."},
};
constexpr PageLine kPage2[] = {
    {1, "REMOVE A BOTTOM CARD:  Whenever any of the four cards showing fully on"},
    {},
    {1, "the bottom of the columns have matching SUITS (e.g. hearts), you  "},
    {},
    {1, "are allowed to REMOVE the one of lower value.  You do this by press-"},
    {},
    {1, "the <LEFT> or <RIGHT> cursor key to move the pointer over the column"},
    {},
    {1, "whose card you wish to remove, then press the <DOWN ARROW>.   If you"},
    {},
    {1, "are allowed to remove it, the card will disappear from the screen,"},
    {},
    {1, "making the card above it the new bottom card, or creating an empty column."},
    {},
    {1, "You may remove cards as you wish until you can no longer find two cards"},
    {},
    {1, "of the same suit on the bottom of the columns."},
};
constexpr PageLine kPage3[] = {
    {1, "MOVE A BOTTOM CARD TO A EMPTY COLUMN:  Whenever there are no cards left"},
    {},
    {1, "in a column, you may move up the last card in any column to fill in."},
    {},
    {1, "You do this by pressing the <LEFT> or <RIGHT> cursor keys (as we did"},
    {},
    {1, "before) to move the pointer over the column whose bottom card you "},
    {},
    {1, "wish to move UP, then press the <UP ARROW> cursor key to move it."},
    {},
    {1, "If you are allowed to move it, it will disappear from the bottom "},
    {},
    {1, "of its present column and reappear in the empty one.  You may move"},
    {},
    {1, "cards any time there is a empty column."},
    {},
    {1, "     DON'T WORRY... THERE IS A REMINDER BOX ON THE GAME BOARD"},
};
// The longest page: 21 rows here, then a blank row and the prompt, make 23 rows on the screen.
constexpr PageLine kPage4[] = {
    {1, "SOME ADDITIONAL COMMENTS:   "},
    {},
    {1, "     Try the game a few times to develop a winning strategy.  You may"},
    {},
    {1, "remove cards, or move them up as the opportunity presents itself. "},
    {},
    {1, "DO NOT press <ENTER> to deal a new row of cards until you're certain"},
    {},
    {1, "you have done all you can.  Sometimes moving the right card will "},
    {},
    {1, "open up a whole new set of removal possibilities.  "},
    {},
    {1, "     Also, be careful of filling up the screen with too many cards."},
    {},
    {1, "If you exceed nine cards in any row, the game will automatically end."},
    {},
    {1, "You probably had too many cards to win anyway!!  Watch the card deck "},
    {},
    {1, "on the left.  As you deal, it will keep track of the remaining cards."},
    {},
    {1, "To QUIT, press the <Q> key at any time.    HAVE FUN!!"},
};

constexpr std::string_view kContinuePrompt = "PRESS ANY KEY TO CONTINUE";
// Set by hand, not worked out from the text: 25 characters from column 25 fill columns 25 to 49,
// so a reworded prompt needs a new column.
constexpr int kContinueColumn = 25;
constexpr std::string_view kStartPrompt = "PRESS ANY KEY TO START THE GAME";
constexpr int kStartColumn = 23;

// Text that starts further right is written after blanks, as the pages are written on a
// freshly cleared screen row by row.
void writeAt(Console& con, int column, std::string_view text) {
  // Column 25 gives 24 blanks, column 1 none. The column must be at least 1, since 0 would turn
  // into a huge unsigned length.
  std::string line(static_cast<std::size_t>(column - 1), ' ');
  line += text;
  con.writeLine(line);
}

void writePage(Console& con, std::span<const PageLine> page) {
  for (const PageLine& line : page) {
    if (line.text.empty()) {
      con.writeLine("");
    } else {
      writeAt(con, line.column, line.text);
    }
  }
}

// Compares the whole string, so an empty or longer key is no answer and the question is asked
// again.
bool isSoundAnswer(const std::string& key) { return key == "Y" || key == "y" || key == "N" || key == "n"; }

}  // namespace

void startUpPrompts(Game& game) {
  Console& con = game.console;
  // Each round clears and rewrites the question, so a rejected key leads to the question being
  // told again. The state briefly holds the rejected key, but once the loop ends it is one of the
  // four accepted answers.
  do {
    con.clearScreen();
    con.locate(11, 22);
    con.writeLine("Do you want sound? Y=Yes N=No");
    tellScreen(game);
    // The questions take a key that was typed ahead.
    game.state.soundAnswer = con.takeKey();
  } while (!isSoundAnswer(game.state.soundAnswer));

  // Without this the sound question would stay on the screen and be told along with the new one.
  con.clearScreen();
  con.locate(11, 18);
  con.writeLine("Do you need instructions? Y=Yes N=No");
  tellScreen(game);
  // Asked only once: anything but Y or y means no. In that case the question is still on the
  // screen when this function returns.
  const std::string wantsInstructions = con.takeKey();
  if (wantsInstructions == "Y" || wantsInstructions == "y") showInstructions(game);
}

void showInstructions(Game& game) {
  Console& con = game.console;
  con.clearScreen();
  writePage(con, kPage1);
  pageBreak(game);
  writePage(con, kPage2);
  pageBreak(game);
  writePage(con, kPage3);
  pageBreak(game);
  // The last page does not go through pageBreak because its prompt differs; the blank row,
  // telling, wait and clearing are therefore repeated here.
  writePage(con, kPage4);
  con.writeLine("");
  writeAt(con, kStartColumn, kStartPrompt);
  tellScreen(game);
  // A page turns only on a key pressed after its prompt is shown: keys typed while the
  // page was read are dropped first.
  con.waitForNewKey();
  con.clearScreen();
}

// The prompt is written before the telling so that the words include it, and the page is cleared
// only after the key, so it stays readable until then. The next page then starts on an empty
// screen.
void pageBreak(Game& game) {
  Console& con = game.console;
  con.writeLine("");
  writeAt(con, kContinueColumn, kContinuePrompt);
  tellScreen(game);
  con.waitForNewKey();
  con.clearScreen();
}

}  // namespace vorlane
