// The game told in words, for a player who cannot see the screen: the same facts the screen
// shows, in the game's own terms, and nothing more (no hints, no reasons the screen does not
// give). Each sentence is told once the screen shows what it says, in the order the game does
// things. Nothing is made unless the front-end asked for words (Console::wantsWords).
//
// The sentences, so that a player (or a test) can rebuild the board from the words alone. No
// sentence holds a line break. N is a whole number; C and K are columns 1..4 from the left.
//
//   card   = rank " of " suit
//   rank   = "ace" | "2" | "3" | "4" | "5" | "6" | "7" | "8" | "9" | "10" | "jack" | "queen" | "king"
//   suit   = "hearts" | "diamonds" | "clubs" | "spades"
//   count  = "1 card" | N " cards"
//
// Telling::kScreen, the screen now shown, kept to be said again on request:
//   title     "VORLANE. Press any key to continue."
//   text      the words of a text screen in reading order, each run of blanks one space:
//             "Do you want sound? Y=Yes N=No", "Do you need instructions? Y=Yes N=No", each
//             instruction page (ending "PRESS ANY KEY TO CONTINUE" or "... TO START THE GAME")
//   shuffle   "SHUFFLING... PLEASE WAIT"      a new game: every column is empty
//   question  "PLAY AGAIN? Y=Yes N=No"        shown on the board beside the verdict
//
// Telling::kEvent, what just happened on the board:
//   deal      "Dealt the " card ", " card ", " card " and " card ". " N " cards left."
//             one card to the bottom of each column, columns 1 to 4 in this order; N is the
//             count under the deck
//   cut deal  "Dealt the " card " to column " C "."
//             a row that brings a tenth card: the redraw stops at it, so only the cards it
//             drew before are told, one sentence each (none when it stopped in column 1), and
//             the count under the deck stays as it was; "TOO MANY CARDS... GAME OVER!" follows
//   pointer   "Column " C ": " card ", " count "."  |  "Column " C ": empty."
//             the pointer now stands over column C, whose bottom card and count these are:
//             at the start of every turn (column 1) and after each step left or right
//   removal   "Removed the " card " from column " C ". " ("Its bottom card is the " card "." |
//             "The column is now empty.")
//   move up   "Moved the " card " from column " C " up to column " K ". Column " C "'s bottom card
//             is the " card "."             the card is now the only one of column K
//
// Telling::kAlert, exactly as the screen shows it:
//   "ILLEGAL MOVE"                          shown for a moment; nothing changed
//   "TOO MANY CARDS... GAME OVER!" | "YOU WIN!!" | "YOU LOSE!"   the game is over; kept
//
// Telling::kDescription, the answer to the player's request:
//   on the board   column " " column " " column " " column [" The pointer is over column " C "."]
//                  " " N " cards left." [" " kept]
//     column = "Column " C ", top to bottom: " card (", " card)* "."  |  "Column " C ": empty."
//     kept   = the end of the game as shown: e.g. "YOU LOSE! PLAY AGAIN? Y=Yes N=No"
//     (after a cut deal each column as the screen shows it: without the cards not drawn)
//     (the pointer is left out where the screen shows none: once Enter has ended the game)
//   elsewhere      the words of the screen again (the title, a question, a page)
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
