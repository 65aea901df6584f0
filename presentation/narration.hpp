// The game told in words, for a player who cannot see the screen: the same facts the screen
// shows, in the game's own terms, and nothing more (no hints, no reasons the screen does not
// give). Each sentence is told once the screen shows what it says. Nothing is made unless the
// front-end asked for words (Console::wantsWords).
//
// The sentences, so that a player (or a test) can rebuild the board from the words alone.
// N, C and K are whole numbers; C and K are columns 1..4, counted from the left:
//
//   card      = rank " of " suit
//   rank      = "ace" | "2" | "3" | ... | "10" | "jack" | "queen" | "king"
//   suit      = "hearts" | "diamonds" | "clubs" | "spades"
//   count     = "1 card" | N " cards"
//
//   told as the screen (Telling::kScreen), kept to be said again on request:
//     the title      "VORLANE. Press any key to continue."
//     a text screen  its words in reading order, every run of blanks one space: a start-up
//                    question ("Do you want sound? Y=Yes N=No"), an instruction page,
//                    "SHUFFLING... PLEASE WAIT" (a new game: the board is empty)
//     the question   "PLAY AGAIN? Y=Yes N=No"
//   told as events (Telling::kEvent):
//     a dealt row    "Dealt the " card ", " card ", " card " and " card ". " N " cards left."
//                    (columns 1 to 4 in this order, each card to the bottom of its column;
//                    N is the count under the deck, which a tenth card leaves as it was)
//     the pointer    "Column " C ": " card ", " count "."   (its bottom card and how many)
//                    "Column " C ": empty."
//                    (the pointer now stands over column C: at the start of every turn, and
//                    after each step left or right)
//     a removal      "Removed the " card " from column " C ". Its bottom card is the " card "."
//                    "Removed the " card " from column " C ". The column is now empty."
//     a move up      "Moved the " card " from column " C " up to column " K ". Column " C
//                    "'s bottom card is the " card "."
//   told as alerts (Telling::kAlert), exactly as the screen shows them:
//                    "ILLEGAL MOVE", "TOO MANY CARDS... GAME OVER!", "YOU WIN!!", "YOU LOSE!"
//                    (the last three stay on the screen and are kept to be said again)
//   the answer to a request for the board (Telling::kDescription), where a board is shown:
//     column{4} [" The pointer is over column " C "."] " " N " cards left." [" " kept]
//     column    = "Column " C ", top to bottom: " card (", " card)* "."  |  "Column " C ": empty."
//     kept      = what the end of the game shows, e.g. "YOU LOSE! PLAY AGAIN? Y=Yes N=No"
//   and elsewhere (the title, a question, a page) the words of the screen again.
#pragma once

#include <string>
#include <string_view>

#include "core/game_state.hpp"

namespace vorlane {

// The title's sentence.
inline constexpr std::string_view kTitleWords = "VORLANE. Press any key to continue.";

// "ace of hearts", "10 of spades", "king of diamonds": a card decoded as it is drawn.
std::string cardName(CardCode code);
// "Column 3: king of diamonds, 2 cards." or "Column 3: empty."
std::string columnSentence(const GameState& state, int column);
// The words a text screen shows, row after row: every character outside printable ASCII
// (box drawing, suit glyphs, arrows) is left out, every run of blanks becomes one space.
std::string screenWords(const VideoMemory& video);
// A text as the screen shows it, told as words: blanks around it dropped, runs made one.
std::string wordsOf(std::string_view shown);
// What a request for the board is answered with: the board, or where none is shown yet, the
// words of the screen now shown.
std::string describeScreen(const GameState& state, bool pointerShown);

// The title is shown and waits for a key.
void tellTitle(Game& game);
// A text screen (a question, a page, the shuffle) is shown whole.
void tellScreen(Game& game);
// The row just dealt is drawn.
void tellDealtRow(Game& game);
// The pointer stands over a column.
void tellPointer(Game& game);
// The bottom card `removed` has left the pointer's column, which is redrawn.
void tellRemoval(Game& game, CardCode removed);
// The bottom card of column `from` now stands at the top of column `to`, both drawn.
void tellMove(Game& game, int from, int to);
// A message shown for a moment ("ILLEGAL MOVE").
void tellMessage(Game& game, std::string_view shown, Telling how);
// A message that stays on the board until the game is left (the verdict, the question).
void tellLastingMessage(Game& game, std::string_view shown, Telling how);

}  // namespace vorlane
