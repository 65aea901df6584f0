#include "core/rules.hpp"

#include <string>

#include "core/card.hpp"
#include "display/card_drawing.hpp"
#include "display/column_redraw.hpp"
#include "presentation/sound_cues.hpp"

namespace vorlane {
namespace {

// How long "ILLEGAL MOVE" stays up, in pause counts.
constexpr int kIllegalMovePause = 1000;

int leftColumnOf(int c) { return 8 * c + 35; }

void drawCardCode(Game& game, int topRow, int leftColumn, CardCode code) {
  drawCard(game, topRow, leftColumn, decodeRank(code), decodeSuit(code, kDrawMargin));
}

}  // namespace

void tryRemove(Game& game) {
  GameState& s = game.state;
  const int p = s.pointerColumn;
  const CardCode selected = bottomCard(s, p);
  const int selectedRank = comparisonRank(decodeRank(selected));
  const int selectedSuit = decodeSuit(selected, kCompareMargin);

  // Column p is scanned too but never qualifies: its rank is equal, not greater. An empty
  // column reads as suit 0, which no card has.
  bool allowed = false;
  for (int k = 1; k <= kColumnsOfCards && !allowed; ++k) {
    const CardCode other = bottomCard(s, k);
    allowed = decodeSuit(other, kCompareMargin) == selectedSuit && comparisonRank(decodeRank(other)) > selectedRank;
  }
  if (!allowed) return;

  s.tableau[s.columnCounts[p]][p] = 0;
  s.columnCounts[p] -= 1;
  playRemovalCue(game);
  redrawPointerColumn(game);
}

void tryMoveUp(Game& game) {
  GameState& s = game.state;
  const int p = s.pointerColumn;
  const int n = s.columnCounts[p];
  if (n == 0) return;
  // A single card is already at the top of its column.
  if (n == 1) {
    showIllegalMove(game);
    return;
  }
  int k = 0;
  for (int c = 1; c <= kColumnsOfCards && k == 0; ++c) {
    if (s.tableau[1][c] == 0) k = c;
  }
  if (k == 0) {
    showIllegalMove(game);
    return;
  }

  s.tableau[1][k] = s.tableau[n][p];
  s.tableau[n][p] = 0;
  s.columnCounts[p] = n - 1;
  s.columnCounts[k] += 1;
  const int m = n - 1;

  drawCardCode(game, 2, leftColumnOf(k), s.tableau[1][k]);
  playMoveCue(game);

  // Blank the seven rows the moved card covered, then restore the new bottom card whole;
  // the last two of those rows stay blank.
  Console& con = game.console;
  con.setColor(0, 1);
  const int base = 2 * m;
  for (int row = base + 2; row <= base + 8; ++row) {
    con.locate(row, leftColumnOf(p));
    con.writeText("       ");
  }
  drawCardCode(game, 2 * m, leftColumnOf(p), s.tableau[m][p]);
}

void showIllegalMove(Game& game) {
  Console& con = game.console;
  // Foreground only: the turn's blue stays under the message.
  con.setColor(14);
  con.locate(21, 14);
  con.writeText("ILLEGAL MOVE");
  // The beep sounds whatever the answer to the sound question.
  con.beep();
  con.pause(kIllegalMovePause);
  con.setColor(0);
  con.locate(21, 14);
  con.writeText(std::string(12, ' '));
}

}  // namespace vorlane
