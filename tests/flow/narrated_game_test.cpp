// The game told in words, as a front-end that shows words receives it: which sentence each
// event of the game gives, when it comes (once the screen shows it), and a player who sees
// nothing rebuilding the board from the words alone through whole games.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <vector>

#include "core/card.hpp"
#include "display/board_colours.hpp"
#include "display/board_frame.hpp"
#include "flow/column_update.hpp"
#include "flow/player_turn.hpp"
#include "flow/program_flow.hpp"
#include "platform/keys.hpp"
#include "presentation/narration.hpp"
#include "tests/support/board_pictures.hpp"
#include "tests/support/played_game.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

using testing::cardCode;
using testing::GameFixture;
using testing::layOutColumns;
using testing::PlayedGame;
using testing::rowBytes;

constexpr Telling kEvent = Telling::kEvent;
constexpr Telling kAlert = Telling::kAlert;
constexpr Telling kScreen = Telling::kScreen;
constexpr Telling kDescription = Telling::kDescription;

// The test's own names of the cards, from the game's decoding of how a card is drawn.
std::string nameOf(CardCode code) {
  // Ranks and suits count from 1, so entry 0 of each table only fills the place: rank 1 is the ace
  // and rank 13, the last of the fourteen entries, the king. A decoded value past these ranges
  // would read beyond the table.
  static const char* const kRanks[] = {"?", "ace", "2", "3",  "4",    "5",     "6",
                                       "7", "8",   "9", "10", "jack", "queen", "king"};
  static const char* const kSuits[] = {"?", "hearts", "diamonds", "clubs", "spades"};
  return std::string(kRanks[decodeRank(code)]) + " of " + kSuits[decodeSuit(code, kDrawMargin)];
}

using Board = std::array<std::vector<std::string>, kColumnsOfCards + 1>;

// Element 0 stays empty so that a column's number is its index, as in the tableau. Cards go in
// from row 1 down, which leaves the bottom card at back(), the end that removals and moves work
// on.
Board boardOf(const GameState& s) {
  Board board;
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    for (int r = 1; r <= s.columnCounts[c]; ++r) board[c].push_back(nameOf(s.tableau[r][c]));
  }
  return board;
}

// True from the moment the state holds the tenth card, even though the screen may not show it yet:
// the deal fills the tableau before the redraw finds the column too tall.
bool tenthCardDealt(const GameState& s) {
  return std::any_of(s.columnCounts.begin(), s.columnCounts.end(), [](int n) { return n > 9; });
}

// The board as the screen shows it. A tenth card stops the redraw of its row where the redraw
// meets it, so a column it did not reach shows one card fewer than the tableau holds.
Board shownBoard(const VirtualConsole& con, const GameState& s) {
  // A copy, so that the counts can be lowered to what was drawn without touching the game.
  GameState shown = s;
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    // With a tenth card dealt, a column that doesn't match the screen gets one more try with its
    // last card left out: a column holding 10 is then checked as 9. A column whose new card was
    // drawn matches at once and keeps its count. Without a tenth card nothing is lowered, and the
    // check below fails.
    if (!testing::columnShowsItsCards(con, shown, c) && tenthCardDealt(s)) --shown.columnCounts[c];
    EXPECT_TRUE(testing::columnShowsItsCards(con, shown, c));
  }
  return boardOf(shown);
}

// Writes a board as one string, so that a failed comparison prints both boards readably. Column 1
// with two cards gives "[1: 9 of hearts; 5 of spades;] ", an empty column 2 "[2:] ".
std::string show(const Board& board) {
  std::string out;
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    out += "[" + std::to_string(c) + ":";
    for (const std::string& card : board[c]) out += " " + card + ";";
    out += "] ";
  }
  return out;
}

// The outer parentheses are the only capturing ones, so each use of this pattern adds exactly one
// group to a sentence's pattern. The group numbers read in hear() depend on that.
const std::string kCard = "((?:ace|[2-9]|10|jack|queen|king) of (?:hearts|diamonds|clubs|spades))";

// A player who sees nothing: what it believes of the board comes from the words alone, read
// by the grammar of the narration's header. It notes every sentence it cannot read and every
// one that contradicts what it believed.
struct BlindPlayer {
  // Bottom card last and element 0 unused, as boardOf() builds it, so that the two can be compared
  // directly.
  Board board;
  // 0 until a sentence names the pointer's column, and again from the start of a new game.
  int pointer = 0;
  int cardsLeft = kDeckSize;
  // The last text told as a screen; a description that isn't of the board must repeat it word for
  // word.
  std::string screen;
  std::vector<std::string> alerts;
  int descriptions = 0;
  std::vector<std::string> faults;

  // Only notes the fault, so that the game plays on and the test can print the whole list at the
  // end, where it expects an empty one.
  void fault(const std::string& why, const std::string& words) { faults.push_back(why + ": \"" + words + "\""); }

  // The sentence gives only the bottom card and the count, so only these are compared; the cards
  // above are checked when the board is described. The size is tested first, so back() is reached
  // only when the column has at least one card.
  void expectColumn(int c, const std::string& bottom, int count, const std::string& words) {
    if (static_cast<int>(board[c].size()) != count || (count > 0 && board[c].back() != bottom)) {
      fault("believed " + show(board), words);
    }
  }

  // Screens, alerts and descriptions are dealt with in the switch; only events go on to the
  // sentence patterns. Each event is applied to what was believed before it, so a missed or wrong
  // sentence shows up as a contradiction later.
  void hear(const Told& told) {
    const std::string& w = told.words;
    std::smatch m;
    switch (told.how) {
      case Telling::kScreen:
        screen = w;
        if (w == "SHUFFLING... PLEASE WAIT") {  // a new game: the board is empty
          board = {};
          pointer = 0;
          cardsLeft = kDeckSize;
        }
        return;
      case Telling::kAlert: alerts.push_back(w); return;
      case Telling::kDescription: hearDescription(w); return;
      case Telling::kEvent: break;
    }
    // The patterns are static so that they are built once, not for each sentence. They are used
    // with regex_match, which must cover the whole sentence: one word too many makes it unread.
    // Here groups 1 to 4 are the cards and group 5 the count.
    static const std::regex dealt("Dealt the " + kCard + ", " + kCard + ", " + kCard + " and " + kCard +
                                  "\\. (\\d+) cards left\\.");
    // Told for a row that a tenth card stopped. It carries no count, so cardsLeft stays as it was,
    // like the number on the screen.
    static const std::regex cut("Dealt the " + kCard + " to column ([1-4])\\.");
    // For "empty" groups 2 and 3 stay unmatched, which is read below as a count of 0.
    static const std::regex column("Column ([1-4]): (?:empty|" + kCard + ", (\\d+) cards?)\\.");
    // Group 3 is the new bottom card and stays unmatched when the column is now empty.
    static const std::regex removed("Removed the " + kCard + " from column ([1-4])\\. (?:Its bottom card is the " +
                                    kCard + "|The column is now empty)\\.");
    // Groups 2 and 4 both name the column the card came from, and must agree; group 5 is the card
    // left at its bottom.
    static const std::regex moved("Moved the " + kCard +
                                  " from column ([1-4]) up to column ([1-4])\\. Column ([1-4])'s "
                                  "bottom card is the " +
                                  kCard + "\\.");
    if (std::regex_match(w, m, dealt)) {
      // The sentence names the cards in column order, so group c belongs to column c.
      for (int c = 1; c <= kColumnsOfCards; ++c) board[c].push_back(m[c]);
      // Taken from the words, not worked out here, so that the comparison with the game's own
      // count at each wait tests the sentence.
      cardsLeft = std::stoi(m[5]);
    } else if (std::regex_match(w, m, cut)) {
      board[std::stoi(m[2])].push_back(m[1]);
    } else if (std::regex_match(w, m, column)) {
      pointer = std::stoi(m[1]);
      expectColumn(pointer, m[2], m[3].matched ? std::stoi(m[3]) : 0, w);
    } else if (std::regex_match(w, m, removed)) {
      const int c = std::stoi(m[2]);
      // The three steps are in this order because the first needs the removed card still in place
      // and the last needs it gone. The pop is guarded, since popping an empty column after a
      // wrong sentence would be undefined behaviour.
      if (board[c].empty() || board[c].back() != m[1]) fault("not its bottom card", w);
      if (!board[c].empty()) board[c].pop_back();
      // A bottom card must be named exactly when cards are left. After the 5 of spades goes from 9
      // of hearts, 5 of spades, the column isn't empty, so group 3 must have matched and must be
      // the 9 of hearts.
      if (m[3].matched != !board[c].empty() || (m[3].matched && board[c].back() != m[3])) fault("left", w);
    } else if (std::regex_match(w, m, moved)) {
      const int from = std::stoi(m[2]);
      const int to = std::stoi(m[3]);
      // A move needs a source of two cards or more, the moved card at its bottom and an empty
      // target. With a single card the source would just become the empty column.
      if (board[from].size() < 2 || board[from].back() != m[1] || !board[to].empty() || m[4] != m[2]) {
        fault("not a move", w);
      }
      // The card is added from the sentence, not from the source column, so the belief follows the
      // words even after a fault has been noted.
      board[to].push_back(m[1]);
      if (!board[from].empty()) board[from].pop_back();
      if (board[from].empty() || board[from].back() != m[5]) fault("left", w);
    } else {
      fault("unread", w);
    }
  }

  // The board described whole must be the board believed.
  void hearDescription(const std::string& w) {
    ++descriptions;
    // The title and the questions are described by their own text; a description that starts with
    // "Column 1" is of the board.
    if (w.rfind("Column 1", 0) != 0) {
      if (w != screen) fault("not the screen", w);
      return;
    }
    // The cards are taken up to the first full stop, which no card's name contains. Group 2 stays
    // unmatched, and so reads as empty text, for an empty column.
    static const std::regex part("Column ([1-4])(?:: empty|, top to bottom: ([^.]*))\\.");
    // The pointer's sentence is optional, since a board may be described with the pointer over no
    // column. Group 3 takes whatever follows the count, with its leading space.
    static const std::regex rest(" (?:The pointer is over column ([1-4])\\. )?(\\d+) cards left\\.( .*)?");
    Board described;
    auto it = std::sregex_iterator(w.begin(), w.end(), part);
    // Where the next column's part must begin. Comparing it with each match's position catches
    // stray text that the search would otherwise skip over.
    std::size_t end = 0;
    for (int c = 1; c <= kColumnsOfCards; ++c, ++it) {
      if (it == std::sregex_iterator() || std::stoi((*it)[1]) != c || static_cast<std::size_t>(it->position()) != end) {
        return fault("columns unread", w);
      }
      // A named copy, because the iterators below point into this string and need it to outlive
      // the loop.
      const std::string cards = (*it)[2];
      static const std::regex card(kCard);
      for (auto one = std::sregex_iterator(cards.begin(), cards.end(), card); one != std::sregex_iterator(); ++one) {
        described[c].push_back(one->str());
      }
      // "Column 1: empty." is 16 characters long, so after it end is 0 + 16 + 1 = 17, the start of
      // "Column 2". After the last column the space isn't skipped, because the pattern for the
      // rest begins with it.
      end = it->position() + it->length() + (c < kColumnsOfCards ? 1 : 0);
    }
    std::smatch m;
    // Kept in a variable since the groups in m point into it and are read until the end of the
    // method.
    const std::string tail = w.substr(end);
    if (!std::regex_match(tail, m, rest)) return fault("rest unread", w);
    if (described != board) fault("described " + show(described) + " believed " + show(board), w);
    // A description that leaves the pointer out is no fault; only a wrong column is.
    if (m[1].matched && std::stoi(m[1]) != pointer) fault("pointer", w);
    if (std::stoi(m[2]) != cardsLeft) fault("cards left", w);
    if (m[3].matched) kept = std::string(m[3]).substr(1);
  }
  // The words that followed the count in the last description that had some, such as "YOU LOSE!
  // PLAY AGAIN? Y=Yes N=No".
  std::string kept;
};

// Everything the virtual console was told, and what the screen showed at that moment.
struct Heard {
  Told told;
  std::string screenWordsThen;
};

// A board laid out as the deals leave it, with the words shown and nothing yet told.
struct NarratedBoard : GameFixture {
  explicit NarratedBoard(const std::vector<std::vector<CardCode>>& columns) {
    game.state.soundAnswer = "N";
    drawBoardFrame(game);
    layOutColumns(game, columns);
    console.setColor(kCardInkColour, kTableColour);
    // Switched on last, so that what is told starts with the turn's own first sentence and not
    // with the laying out of the board.
    console.setWordsShown(true);
  }
  // Plays one turn with the keys (the last answering the play-again question if it comes).
  std::vector<Told> turn(std::initializer_list<std::string> keys) {
    // All keys are queued before the turn starts, so the list must hold one that ends it: Enter
    // for a deal, or Q followed by the answer to the play-again question.
    console.typeWhenWaiting(keys);
    try {
      playerTurn(game);
    } catch (const ProgramEnded&) {
    }
    return console.told();
  }
};

// Each case compares the whole list of sentences, so a sentence too many fails as surely as a
// missing one. That is how the keys that should say nothing are tested.
TEST(NarratedGame, EachEventOfATurnIsToldInOneSentence) {
  using keys::kDown;
  using keys::kEnter;
  using keys::kEscape;
  using keys::kLeft;
  using keys::kRight;
  using keys::kUp;
  const CardCode nineHearts = cardCode(9, 1);
  const CardCode fiveSpades = cardCode(5, 4);
  const CardCode twoSpades = cardCode(2, 4);
  const CardCode kingClubs = cardCode(13, 3);
  const CardCode jackSpades = cardCode(11, 4);
  // Column 3 is empty; the jack of spades outranks the 5, the 5 the 2, and nothing the jack.
  const std::vector<std::vector<CardCode>> columns = {
      {nineHearts, fiveSpades}, {twoSpades}, {}, {kingClubs, jackSpades}};
  // The first sentence of each case: the turn opens with the pointer over column 1, whose bottom
  // card is the 5 of spades.
  const Told start{kEvent, "Column 1: 5 of spades, 2 cards."};
  struct Case {
    const char* what;
    // An initializer_list doesn't own its strings. They live as long as the array of cases because
    // that array is initialised directly from the braces; a Case copied out of it must not outlast
    // it.
    std::initializer_list<std::string> keys;
    std::vector<Told> told;
  };
  // In the third case the first Down removes the 5 because the jack of spades lies at the bottom
  // of column 4. The second finds the 9 of hearts with no other heart at a bottom, and the third
  // the jack with no higher spade; neither adds a sentence.
  const Case cases[] = {
      {"the pointer steps right, wraps left, and Esc says nothing",
       {kRight, kEscape, kLeft, kLeft, kEnter},
       {start, {kEvent, "Column 2: 2 of spades, 1 card."}, start, {kEvent, "Column 4: jack of spades, 2 cards."}}},
      {"a column left empty",
       {kLeft, kLeft, kLeft, kEnter},
       {start,
        {kEvent, "Column 4: jack of spades, 2 cards."},
        {kEvent, "Column 3: empty."},
        {kEvent, "Column 2: 2 of spades, 1 card."}}},
      {"a removal that leaves a card, and one refused without a word",
       {kDown, kDown, kLeft, kDown, kEnter},
       {start,
        {kEvent, "Removed the 5 of spades from column 1. Its bottom card is the 9 of hearts."},
        {kEvent, "Column 4: jack of spades, 2 cards."}}},
      {"a removal that empties the column",
       {kRight, kDown, kEnter},
       {start,
        {kEvent, "Column 2: 2 of spades, 1 card."},
        {kEvent, "Removed the 2 of spades from column 2. The column is now empty."}}},
      {"a move up into the empty column",
       {kUp, kEnter},
       {start,
        {kEvent, "Moved the 5 of spades from column 1 up to column 3. Column 1's bottom card is the 9 of hearts."}}},
      {"a single card is not moved",
       {kRight, kUp, kEnter},
       {start, {kEvent, "Column 2: 2 of spades, 1 card."}, {kAlert, "ILLEGAL MOVE"}}},
      {"quitting", {"q", "N"}, {start, {kAlert, "YOU LOSE!"}, {kScreen, "PLAY AGAIN? Y=Yes N=No"}}},
  };
  // A new board for each case, since the keys change the cards and the console keeps what it was
  // told.
  for (const Case& c : cases) {
    NarratedBoard board(columns);
    EXPECT_EQ(board.turn(c.keys), c.told) << c.what;
  }

  // Four aces at the tops win, whatever lies below them; with no column empty an ace that
  // cannot move is refused.
  NarratedBoard aces({{cardCode(1, 1), cardCode(10, 3)}, {cardCode(1, 2)}, {cardCode(1, 3)}, {cardCode(1, 4)}});
  EXPECT_EQ(aces.turn({kUp, "Q", "N"}), (std::vector<Told>{{kEvent, "Column 1: 10 of clubs, 2 cards."},
                                                           {kAlert, "ILLEGAL MOVE"},
                                                           {kAlert, "YOU WIN!!"},
                                                           {kScreen, "PLAY AGAIN? Y=Yes N=No"}}));
}

TEST(NarratedGame, ADealIsToldOnceDrawnAndATenthCardBeforeItsMessage) {
  // A generator that always gives 0 deals the cards in their generation order turned by one
  // place: 2 of diamonds, 3 of clubs, 4 of spades, 5 of hearts, 6 of diamonds, ...
  PlayedGame played(1, false);
  played.console.setRandom([] { return 0.0f; });
  played.console.setWordsShown(true);
  // The count under the deck, read from the screen at the moment each deal is told. A sentence
  // told before the drawing would find the old number here.
  std::vector<std::string> countsShown;
  played.console.onTold = [&](VirtualConsole& con, const Told& told) {
    if (told.words.rfind("Dealt", 0) == 0) countsShown.push_back(rowBytes(con, 17, 14, 13));
  };
  // Enter alone: nine rows fit in a column, the tenth ends the game.
  played.chooseKey = [](PlayedGame&) { return keys::kEnter; };
  played.play();
  const std::vector<Told>& told = played.console.told();
  // Guards the fixed indexes below and the three entries taken from the end.
  ASSERT_GE(told.size(), 4u);
  EXPECT_EQ(told[0], (Told{kScreen, "SHUFFLING... PLEASE WAIT"}));
  EXPECT_EQ(told[1],
            (Told{kEvent, "Dealt the 2 of diamonds, 3 of clubs, 4 of spades and 5 of hearts. 48 cards left."}));
  EXPECT_EQ(told[2], (Told{kEvent, "Column 1: 2 of diamonds, 1 card."}));
  EXPECT_EQ(told[3],
            (Told{kEvent, "Dealt the 6 of diamonds, 7 of clubs, 8 of spades and 9 of hearts. 44 cards left."}));
  // The tenth row gives every column its tenth card: the redraw stops in column 1 before it
  // draws any of them, so no card of that row is told.
  const std::vector<Told> end(told.end() - 3, told.end());
  EXPECT_TRUE(end[0].words.starts_with("Column 1: ") && end[0].words.ends_with(", 9 cards.")) << end[0].words;
  EXPECT_EQ(end[1], (Told{kAlert, "TOO MANY CARDS... GAME OVER!"}));
  EXPECT_EQ(end[2], (Told{kScreen, "PLAY AGAIN? Y=Yes N=No"}));
  // Nine rows are told, not ten. The first leaves 52 - 4 = 48 cards and the ninth 52 - 36 = 16;
  // the tenth is cut off before its count is written.
  ASSERT_EQ(countsShown.size(), 9u);
  EXPECT_EQ(countsShown[0], "48 cards left") << "the row is told once it is drawn";
  EXPECT_EQ(countsShown[8], "16 cards left");
}

TEST(NarratedGame, ARowCutShortByATenthCardIsToldAsTheScreenShowsIt) {
  // Column `tall` holds nine cards and the others three; the row dealt gives it its tenth.
  // The redraw stops at the tenth slot of column 1, so only column 1's new card is ever
  // drawn, and only when column 1 is not the tall one; the count under the deck stays.
  struct Case {
    // The column that gets its tenth card, 1 to 4.
    int tall;
    std::vector<Told> told;
    std::string described;
  };
  const Case cases[] = {
      {1,
       {{kAlert, "TOO MANY CARDS... GAME OVER!"}, {kScreen, "PLAY AGAIN? Y=Yes N=No"}},
       "Column 1, top to bottom: ace of hearts, 2 of diamonds, 3 of clubs, 4 of spades, 5 of hearts, 6 of diamonds, 7 "
       "of clubs, 8 of spades, 9 of hearts. Column 2, top to bottom: 10 of diamonds, jack of clubs, queen of spades. "
       "Column 3, top to bottom: king of hearts, ace of diamonds, 2 of clubs. Column 4, top to bottom: 3 of spades, 4 "
       "of hearts, 5 of diamonds. 16 cards left. TOO MANY CARDS... GAME OVER! PLAY AGAIN? Y=Yes N=No"},
      {3,
       {{kEvent, "Dealt the ace of hearts to column 1."},
        {kAlert, "TOO MANY CARDS... GAME OVER!"},
        {kScreen, "PLAY AGAIN? Y=Yes N=No"}},
       "Column 1, top to bottom: ace of hearts, 2 of diamonds, 3 of clubs, ace of hearts. Column 2, top to bottom: 4 "
       "of spades, 5 of hearts, 6 of diamonds. Column 3, top to bottom: 7 of clubs, 8 of spades, 9 of hearts, 10 of "
       "diamonds, jack of clubs, queen of spades, king of hearts, ace of diamonds, 2 of clubs. Column 4, top to "
       "bottom: 3 of spades, 4 of hearts, 5 of diamonds. 16 cards left. TOO MANY CARDS... GAME OVER! PLAY AGAIN? Y=Yes "
       "N=No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("the tenth card in column " + std::to_string(c.tall));
    GameFixture f;
    f.game.state.soundAnswer = "N";
    std::vector<std::vector<CardCode>> columns(4);
    // Runs on across the columns, so the 9 + 3 + 3 + 3 = 18 cards all differ: rank and suit repeat
    // together only after 52 steps. In the case of column 3, column 1 gets the ace of hearts, 2 of
    // diamonds and 3 of clubs.
    int next = 0;
    for (int k = 1; k <= 4; ++k) {
      for (int i = 0; i < (k == c.tall ? 9 : 3); ++i, ++next)
        columns[k - 1].push_back(cardCode(next % 13 + 1, next % 4 + 1));
    }
    drawBoardFrame(f.game);
    layOutColumns(f.game, columns, 36);
    // 36 cards count as dealt and the order starts at 1, so the next row is places 37 to 40. These
    // hearts may repeat cards already laid out: in the second case column 1 has the ace of hearts
    // at both ends.
    for (int k = 1; k <= 4; ++k) f.game.state.dealOrder[37 + k - 1] = cardCode(k, 1);
    f.console.setWordsShown(true);
    f.console.setDescriber([&] { return describeScreen(f.game.state, false); });
    VirtualConsole atQuestion;
    // The description is asked for when the question is told and comes later, at its wait. The
    // screen is copied when the description arrives, so that the words are compared with the
    // picture they describe.
    f.console.onTold = [&](VirtualConsole& con, const Told& told) {
      if (told.words == "PLAY AGAIN? Y=Yes N=No") con.requestDescription();
      if (told.how == kDescription) atQuestion.video() = con.video();
    };
    f.console.typeWhenWaiting("N");
    dealNextRow(f.game);
    EXPECT_THROW(redrawColumns(f.game), ProgramEnded);
    std::vector<Told> told = f.console.told();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), (Told{kDescription, c.described}));
    // The description has been checked on its own; what is left must be the events, alert and
    // question in order.
    told.pop_back();
    EXPECT_EQ(told, c.told);
    for (int k = 1; k <= 4; ++k) {
      GameState shown = f.game.state;
      // Only column 1 can show its new card, and only if it isn't the tall one. With column 3
      // tall, column 1 keeps its 4 cards, columns 2 and 4 go from 4 to 3, and column 3 from 10 to
      // 9.
      if (!(k == 1 && c.tall != 1)) --shown.columnCounts[k];
      EXPECT_TRUE(testing::columnShowsItsCards(atQuestion, shown, k)) << "column " << k << " as described";
    }
  }
}

// Runs the program from its start with the keys typed one at a time as it waits, asking for
// the board in words where `describeAt` says; records every poll's screen and every sound.
struct StartedProgram {
  // The whole program runs inside the constructor, so a test receives a finished run and only
  // reads its records. The keys must lead to the end of the program.
  explicit StartedProgram(bool words, const std::vector<std::string>& keys,
                          const std::function<bool(VirtualConsole&)>& describeAt = {},
                          int equipment = kEquipmentColor) {
    console.setEquipmentByte(equipment);
    console.setWordsShown(words);
    // A fixed clock, so that runs with the same keys get the same cards; one test below names
    // cards of this deal.
    console.setTimeOfDay("10:00:13");
    for (const std::string& key : keys) console.typeWhenWaiting(key);
    console.onPoll = [this, describeAt](VirtualConsole& con) {
      screens.push_back(toText(con.video()));
      // Without a describeAt the function is empty and tests false, so nothing is asked for.
      if (describeAt && describeAt(con)) con.requestDescription();
    };
    try {
      runVorlane(game);
    } catch (const ProgramEnded& ended) {
      companion = ended.companion;
    }
  }
  // Declared before the game, which is built on it: members are initialised in the order they are
  // declared.
  VirtualConsole console;
  Game game{console};
  std::vector<std::string> screens;
  std::string companion;
};

TEST(NarratedGame, TheTitleQuestionsAndPagesAreToldAsTheirTextAndSaidAgainOnRequest) {
  // The counter goes up only while the question is on the screen, since && stops at a false left
  // side. So the description is asked for once, at the first poll there.
  const auto atQuestion = [asked = 0](VirtualConsole& con) mutable {
    return rowBytes(con, 11, 18, 36) == "Do you need instructions? Y=Yes N=No" && asked++ == 0;
  };
  // The keys in order: one for the title, an x that the sound question doesn't take, y for sound,
  // Y for instructions, four for the pages, then q and n to end.
  const StartedProgram run(true, {" ", "x", "y", "Y", " ", " ", " ", " ", "q", "n"}, atQuestion);
  EXPECT_EQ(run.companion, "LOBBYRUN");
  const std::vector<Told>& told = run.console.told();
  // Eleven is what the checks below read: five texts up to the description, four pages, the
  // shuffling and the first deal.
  ASSERT_GE(told.size(), 11u);
  const std::string sound = "Do you want sound? Y=Yes N=No";
  const std::string instructions = "Do you need instructions? Y=Yes N=No";
  EXPECT_EQ(std::vector<Told>(told.begin(), told.begin() + 5),
            (std::vector<Told>{{kScreen, "VORLANE. Press any key to continue."},
                               {kScreen, sound},
                               {kScreen, sound},
                               {kScreen, instructions},
                               {kDescription, instructions}}))
      << "the question is told again after a key it does not take";
  struct Page {
    const Told& told;
    const char* first;
    const char* last;
  };
  const Page pages[] = {
      {told[5], "INSTRUCTIONS This version of solitare uses FOUR columns of cards. The object of the game",
       "as many cards as you can. PRESS ANY KEY TO CONTINUE"},
      {told[6], "REMOVE A BOTTOM CARD: Whenever",
       "of the same suit on the bottom of the columns. PRESS ANY KEY TO CONTINUE"},
      {told[7], "MOVE A BOTTOM CARD TO A EMPTY COLUMN: Whenever there are no cards left in a column,",
       "cards any time there is a empty column. DON'T WORRY... THERE IS A REMINDER BOX ON THE GAME BOARD PRESS ANY "
       "KEY TO CONTINUE"},
      {told[8], "SOME ADDITIONAL COMMENTS: Try the game",
       "To QUIT, press the <Q> key at any time. HAVE FUN!! PRESS ANY "
       "KEY TO START THE GAME"},
  };
  for (const Page& page : pages) {
    EXPECT_EQ(page.told.how, kScreen);
    EXPECT_EQ(page.told.words.rfind(page.first, 0), 0u) << page.told.words;
    EXPECT_TRUE(page.told.words.ends_with(page.last)) << page.told.words;
    // The text on the screen is spaced out in rows and margins; in words it must be joined by
    // single spaces.
    EXPECT_EQ(page.told.words.find("  "), std::string::npos);
  }
  EXPECT_EQ(told[9], (Told{kScreen, "SHUFFLING... PLEASE WAIT"}));
  EXPECT_EQ(told[10].words.rfind("Dealt the ", 0), 0u);
}

TEST(NarratedGame, AskedForAtThePlayAgainQuestionTheBoardKeepsThePointerThatQuittingLeft) {
  const auto atQuestion = [](VirtualConsole& con) { return PlayedGame::atPlayAgain(con); };
  // Right takes the pointer from column 1 to column 2 before Q, which is the column the
  // description must still name.
  const StartedProgram run(true, {" ", "n", "n", keys::kRight, "Q", "n"}, atQuestion);
  const std::vector<Told>& told = run.console.told();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back().how, kDescription);
  EXPECT_TRUE(
      told.back().words.starts_with("Column 1, top to bottom: 5 of diamonds. Column 2, top to bottom: ace of "
                                    "hearts."))
      << told.back().words;
  EXPECT_TRUE(
      told.back().words.ends_with(" The pointer is over column 2. 48 cards left. YOU LOSE! PLAY AGAIN? Y=Yes N=No"))
      << told.back().words;
}

TEST(NarratedGame, BothTitlesAreToldInOneSentenceAndSaidAgainOnRequest) {
  for (const int equipment : {kEquipmentColor, kEquipmentMonochrome}) {
    // True only at the first poll, which is the title's own wait for a key.
    const auto atTitle = [](VirtualConsole& con) { return con.pollCount() == 0; };
    const StartedProgram run(true, {" ", "n", "n", "q", "n"}, atTitle, equipment);
    const std::vector<Told>& told = run.console.told();
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(std::vector<Told>(told.begin(), told.begin() + 3),
              (std::vector<Told>{{kScreen, "VORLANE. Press any key to continue."},
                                 {kDescription, "VORLANE. Press any key to continue."},
                                 {kScreen, "Do you want sound? Y=Yes N=No"}}))
        << "equipment " << equipment;
  }
}

TEST(NarratedGame, WordsChangeNoScreenToneOrPauseAndNoneAreToldWhenOff) {
  const std::vector<std::string> keys = {
      " ",       "n",         "y",          " ",          " ", " ", " ",          keys::kRight, keys::kDown,
      keys::kUp, keys::kLeft, keys::kEnter, keys::kEnter, "Q", "y", keys::kEnter, "Q",          "n"};
  // Both runs ask for a description at each poll, so that a request with the words off is also
  // shown to tell nothing.
  const StartedProgram off(false, keys, [](VirtualConsole&) { return true; });
  const StartedProgram on(true, keys, [](VirtualConsole&) { return true; });
  EXPECT_TRUE(off.console.told().empty());
  // If both runs had been silent, the comparisons below would hold without proving anything.
  EXPECT_GT(on.console.told().size(), 20u) << "the words were on";
  EXPECT_EQ(on.screens, off.screens);
  EXPECT_EQ(on.console.sounds(), off.console.sounds());
  EXPECT_EQ(on.console.pauses(), off.console.pauses());
  EXPECT_EQ(on.companion, off.companion);
}

// Where a sentence is told the screen already shows what it says.
void expectTheScreenShows(const VirtualConsole& con, const GameState& s, const Told& told) {
  const std::string& w = told.words;
  const bool boardChanged = w.starts_with("Dealt") || w.starts_with("Removed") || w.starts_with("Moved");
  // Left out once a tenth card is dealt, because the screen then stays behind the tableau in the
  // columns that weren't redrawn.
  for (int c = 1; boardChanged && !tenthCardDealt(s) && c <= kColumnsOfCards; ++c) {
    EXPECT_TRUE(testing::columnShowsItsCards(con, s, c)) << w;
  }
  // Each alert has its own place on the screen. The last branch serves both verdicts, since "YOU
  // WIN!!" and "YOU LOSE!" are 9 characters long.
  if (told.how == kAlert) {
    const std::string shown = w == "TOO MANY CARDS... GAME OVER!" ? rowBytes(con, 19, 8, 28)
                              : w == "ILLEGAL MOVE"               ? rowBytes(con, 21, 14, 12)
                                                                  : rowBytes(con, 21, 16, 9);
    EXPECT_EQ(shown, w);
  } else if (w.rfind("Dealt", 0) == 0 && w.ends_with(" cards left.")) {
    // Takes two characters after the last full stop that a space follows. For "8 cards left." that
    // is "8 ", turned into " 8", because the screen sets the number to the right in two places.
    const std::string count = w.substr(w.rfind(". ") + 2, 2);
    EXPECT_EQ(rowBytes(con, 17, 14, 2), (count.back() == ' ' ? " " + count.substr(0, 1) : count)) << w;
  } else if (w.rfind("Column", 0) == 0 && told.how == kEvent) {
    // The digit follows the six letters and the space of "Column ", so it is at index 7.
    const int c = w[7] - '0';
    EXPECT_EQ(con.cell(1, 8 * c + 38).ch, kPointerGlyph) << w;
  } else if (w == "PLAY AGAIN? Y=Yes N=No") {
    EXPECT_EQ(rowBytes(con, 23, 9, 24), " PLAY AGAIN? Y=Yes N=No ");
  }
}

struct BlindGame {
  explicit BlindGame(unsigned seed) : played(seed, true) {
    played.console.setWordsShown(true);
    // The screen is checked at the very moment of the telling, before the sentence goes to the
    // blind player.
    played.console.onTold = [this](VirtualConsole& con, const Told& told) {
      expectTheScreenShows(con, played.game.state, told);
      blind.hear(told);
      // The board asked for at the question too: the answer comes at its wait.
      if (told.words == "PLAY AGAIN? Y=Yes N=No") con.requestDescription();
    };
    played.atEveryWait = [this](PlayedGame& g) {
      const GameState& s = g.game.state;
      EXPECT_EQ(show(blind.board), show(shownBoard(g.console, s))) << "wait " << g.waits;
      EXPECT_EQ(blind.pointer, s.pointerColumn) << "wait " << g.waits;
      // The count under the deck is not rewritten for a row that brought a tenth card.
      EXPECT_EQ(blind.cardsLeft, kDeckSize - s.dealtCount + (tenthCardDealt(s) ? kColumnsOfCards : 0))
          << "wait " << g.waits;
      if (g.waits % 5 == 0) g.console.requestDescription();
    };
    played.chooseKey = [this](PlayedGame& g) { return player.choose(g.game.state); };
    played.play();
  }
  // Plays sensibly on the real board (it is the blind player's belief that is tested): every
  // removal, then moves into empty columns, a step of the pointer at a time.
  struct Player {
    // Gives one key at a time and decides afresh at each wait. Pointer steps don't change the
    // cards, so the target column stays the same until its key is pressed. A move can't repeat for
    // ever: the source keeps a card, so each one uses up an empty column.
    std::string choose(const GameState& s) {
      for (int p = 1; p <= kColumnsOfCards; ++p) {
        if (testing::canRemove(s, p)) return toward(s, p, keys::kDown);
      }
      for (int k = 1; k <= kColumnsOfCards; ++k) {
        if (s.columnCounts[k] != 0) continue;
        for (int p = 1; p <= kColumnsOfCards; ++p) {
          if (s.columnCounts[p] >= 2) return toward(s, p, keys::kUp);
        }
      }
      return keys::kEnter;
    }
    // Goes straight towards the column without wrapping: from column 4 to column 1 it is three
    // times Left.
    static std::string toward(const GameState& s, int column, const std::string& key) {
      if (column == s.pointerColumn) return key;
      return column > s.pointerColumn ? keys::kRight : keys::kLeft;
    }
  } player;
  PlayedGame played;
  BlindPlayer blind;
};

TEST(NarratedGame, APlayerWhoSeesNothingRebuildsTheBoardFromTheWordsThroughWholeGames) {
  int won = 0;
  int lost = 0;
  int tooMany = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const BlindGame g(seed);
    // promptScreen is filled at the play-again question, so the checks below make sense only if
    // the game got there.
    ASSERT_TRUE(g.played.reachedPlayAgain);
    EXPECT_EQ(g.blind.faults, std::vector<std::string>{});
    EXPECT_EQ(show(g.blind.board), show(shownBoard(g.played.promptScreen, g.played.game.state)))
        << "the last row told as shown";
    // One description comes from the question at the end, so more than one means that the board
    // was also described during play.
    EXPECT_GT(g.blind.descriptions, 1);
    const VirtualConsole& end = g.played.promptScreen;
    std::string verdict;
    if (rowBytes(end, 19, 8, 28) == "TOO MANY CARDS... GAME OVER!") {
      verdict = rowBytes(end, 19, 8, 28);
      ++tooMany;
    } else {
      verdict = rowBytes(end, 21, 16, 9);
      (verdict == "YOU WIN!!" ? won : lost) += 1;
    }
    ASSERT_FALSE(g.blind.alerts.empty());
    EXPECT_EQ(g.blind.alerts.back(), verdict);
    EXPECT_EQ(g.blind.kept, verdict + " PLAY AGAIN? Y=Yes N=No") << "the board described at the question";
  }
  // The seeds must reach each of the three endings, or its alert and its last description would go
  // untested.
  EXPECT_GT(won, 0);
  EXPECT_GT(lost, 0);
  EXPECT_GT(tooMany, 0);
}

}  // namespace
}  // namespace vorlane
