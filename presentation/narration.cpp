#include "presentation/narration.hpp"

#include <algorithm>

#include "core/card.hpp"
#include "core/redraw_plan.hpp"

namespace vorlane {
namespace {

constexpr const char* kRankNames[] = {"", "ace", "2", "3", "4", "5", "6", "7", "8", "9", "10", "jack", "queen", "king"};
constexpr const char* kSuitNames[] = {"", "hearts", "diamonds", "clubs", "spades"};

std::string count(int cards) { return std::to_string(cards) + (cards == 1 ? " card" : " cards"); }

std::string columnName(int column) { return "column " + std::to_string(column); }

// Only a dealt row brings a tenth card, and the game ends on it.
bool tenthCardMet(const GameState& s) {
  return std::any_of(s.columnCounts.begin() + 1, s.columnCounts.end(), [](int n) { return n > kShownSlots; });
}

// The count under the deck picture, as the last redraw wrote it: none runs once a card has
// been asked of the exhausted deck, and a tenth card stops the redraw before the count.
int cardsLeft(const GameState& s) {
  return kDeckSize - std::min(s.dealtCount, kDeckSize) + (tenthCardMet(s) ? kColumnsOfCards : 0);
}

// Whether the screen shows the card just dealt to `column`: a tenth card stops the redraw of
// its row where the redraw meets it, and a column it had not reached still shows the board as
// it was before the deal.
bool dealtCardShown(const GameState& s, int column) {
  if (!tenthCardMet(s)) return true;
  for (const RedrawStep& step : planRedraw(s, 1, kColumnsOfCards, s.tallestColumn)) {
    if (step.kind == RedrawStep::Kind::TenthCard) {
      return column < step.column || (column == step.column && s.columnCounts[column] < step.row);
    }
  }
  return true;
}

// The cards of a column that the screen shows, from the top.
int shownCount(const GameState& s, int column) {
  return dealtCardShown(s, column) ? s.columnCounts[column] : s.columnCounts[column] - 1;
}

std::string describeColumn(const GameState& s, int column) {
  const int n = shownCount(s, column);
  std::string out = "Column " + std::to_string(column);
  if (n == 0) return out + ": empty.";
  out += ", top to bottom: ";
  for (int r = 1; r <= n; ++r) {
    if (r > 1) out += ", ";
    out += cardName(s.tableau[r][column]);
  }
  return out + ".";
}

void keep(GameState& s, const std::string& words) {
  if (!s.screenWords.empty()) s.screenWords += ' ';
  s.screenWords += words;
}

}  // namespace

std::string cardName(CardCode code) {
  const int rank = decodeRank(code);
  const int suit = decodeSuit(code, kDrawMargin);
  if (rank < 1 || rank > 13 || suit < 1 || suit > 4) return "no card";
  return std::string(kRankNames[rank]) + " of " + kSuitNames[suit];
}

std::string columnSentence(const GameState& state, int column) {
  const int n = state.columnCounts[column];
  const std::string head = "Column " + std::to_string(column) + ": ";
  if (n == 0) return head + "empty.";
  return head + cardName(bottomCard(state, column)) + ", " + count(n) + ".";
}

std::string wordsOf(std::string_view shown) {
  std::string out;
  bool blank = false;
  for (const char ch : shown) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= ' ' || byte > '~') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += ch;
  }
  return out;
}

std::string screenWords(const VideoMemory& video) {
  std::string shown;
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    for (int column = 1; column <= VideoMemory::kColumns; ++column)
      shown += static_cast<char>(video.cell(row, column).ch);
    shown += ' ';
  }
  return wordsOf(shown);
}

std::string describeScreen(const GameState& state, bool pointerShown) {
  // Until the first row is dealt no board is shown at any wait for a key.
  if (state.dealtCount == 0) return state.screenWords;
  std::string out;
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    if (c > 1) out += ' ';
    out += describeColumn(state, c);
  }
  if (pointerShown) out += " The pointer is over " + columnName(state.pointerColumn) + ".";
  // Appended piece by piece: gcc 12 at -O3 takes " " + std::string for an overlapping copy.
  out += ' ';
  out += std::to_string(cardsLeft(state));
  out += " cards left.";
  if (!state.screenWords.empty()) {
    out += ' ';
    out += state.screenWords;
  }
  return out;
}

void tellTitle(Game& game) {
  if (!game.console.wantsWords()) return;
  game.state.screenWords = kTitleWords;
  game.console.tell(kTitleWords, Telling::kScreen);
}

void tellScreen(Game& game) {
  if (!game.console.wantsWords()) return;
  game.state.screenWords = screenWords(game.console.video());
  game.console.tell(game.state.screenWords, Telling::kScreen);
}

void tellDealtRow(Game& game) {
  if (!game.console.wantsWords()) return;
  GameState& s = game.state;
  // The board replaces whatever text screen was kept.
  s.screenWords.clear();
  const int first = s.dealtCount - kColumnsOfCards + 1;
  if (tenthCardMet(s)) {
    // The redraw stopped at the tenth card: only the cards it drew are told, and the count
    // under the deck was not rewritten.
    for (int c = 1; c <= kColumnsOfCards; ++c) {
      if (!dealtCardShown(s, c)) continue;
      std::string out = "Dealt the ";
      out += cardName(s.dealOrder[first + c - 1]);
      out += " to ";
      out += columnName(c);
      out += '.';
      game.console.tell(out);
    }
    return;
  }
  std::string out = "Dealt the ";
  for (int c = 1; c <= kColumnsOfCards; ++c) {
    if (c > 1) out += c == kColumnsOfCards ? " and " : ", ";
    out += cardName(s.dealOrder[first + c - 1]);
  }
  out += ". " + std::to_string(cardsLeft(s)) + " cards left.";
  game.console.tell(out);
}

void tellPointer(Game& game) {
  if (!game.console.wantsWords()) return;
  game.console.tell(columnSentence(game.state, game.state.pointerColumn));
}

void tellRemoval(Game& game, CardCode removed) {
  if (!game.console.wantsWords()) return;
  const GameState& s = game.state;
  const int p = s.pointerColumn;
  std::string out = "Removed the " + cardName(removed) + " from " + columnName(p) + ".";
  if (s.columnCounts[p] == 0) {
    out += " The column is now empty.";
  } else {
    out += " Its bottom card is the " + cardName(bottomCard(s, p)) + ".";
  }
  game.console.tell(out);
}

void tellMove(Game& game, int from, int to) {
  if (!game.console.wantsWords()) return;
  const GameState& s = game.state;
  std::string out = "Moved the " + cardName(s.tableau[1][to]) + " from " + columnName(from) + " up to " +
                    columnName(to) + ". Column " + std::to_string(from) + "'s bottom card is the " +
                    cardName(bottomCard(s, from)) + ".";
  game.console.tell(out);
}

void tellMessage(Game& game, std::string_view shown, Telling how) {
  if (!game.console.wantsWords()) return;
  game.console.tell(wordsOf(shown), how);
}

void tellLastingMessage(Game& game, std::string_view shown, Telling how) {
  if (!game.console.wantsWords()) return;
  const std::string words = wordsOf(shown);
  keep(game.state, words);
  game.console.tell(words, how);
}

}  // namespace vorlane
