/*
 * Runs the turn as a loop: wait for a key, let decideKey turn its text into an action, carry that
 * out through the rule actions or by moving the pointer, and wait again. pointerColumn is shared
 * state: the rule actions read their column from it, and the pointer's drawing, erasing and screen
 * test compute their cell from it. Only Enter returns to the caller; quitting goes into endOfGame.
 */
#include "flow/player_turn.hpp"

#include <ostream>
#include <string>

#include "display/board_colours.hpp"
#include "display/board_layout.hpp"
#include "flow/end_of_game.hpp"
#include "flow/rule_actions.hpp"
#include "presentation/narration.hpp"

namespace vorlane {

TurnAction decideKey(std::string_view key) {
  if (key.empty()) return TurnAction::Ignore;
  const char last = key.back();
  const bool accepted = last == 'K' || last == 'M' || last == 'P' || key == "\r" || key == "\x1b" || last == 'H' ||
                        key == "Q" || key == "q";
  if (!accepted) return TurnAction::Ignore;
  if (key == "Q" || key == "q") return TurnAction::Quit;
  if (key == "\r") return TurnAction::Deal;
  if (last == 'M') return TurnAction::Right;
  if (last == 'K') return TurnAction::Left;
  if (last == 'P') return TurnAction::Remove;
  if (last == 'H') return TurnAction::MoveUp;
  // Esc is all that is left of the accepted keys.
  return TurnAction::Repaint;
}

void playerTurn(Game& game) {
  GameState& s = game.state;
  // Every turn starts over column 1.
  s.pointerColumn = 1;
  drawPointer(game);
  tellPointer(game);
  for (;;) {
    // Keys typed before the wait began (during deals, redraws, tones or the illegal-move
    // pause) are discarded; then the first key typed counts.
    const std::string key = game.console.waitForNewKey();
    switch (decideKey(key)) {
      case TurnAction::Ignore: break;
      case TurnAction::Quit:
        // The pointer stays on the screen beside the verdict.
        endOfGame(game);
      case TurnAction::Deal: erasePointer(game); return;
      case TurnAction::Right:
        // Erase before the column changes, since erasePointer works out its cell from
        // pointerColumn; the other way round the old arrow would stay. From column 4 the count
        // reaches 5 and wraps to 1, so the arrow goes from screen column 70 to 46.
        erasePointer(game);
        s.pointerColumn += 1;
        if (s.pointerColumn > kColumnsOfCards) s.pointerColumn = 1;
        drawPointer(game);
        tellPointer(game);
        break;
      case TurnAction::Left:
        erasePointer(game);
        s.pointerColumn -= 1;
        if (s.pointerColumn < 1) s.pointerColumn = kColumnsOfCards;
        drawPointer(game);
        tellPointer(game);
        break;
      case TurnAction::Remove:
        tryRemove(game);
        erasePointer(game);
        drawPointer(game);
        break;
      case TurnAction::MoveUp: {
        // A move takes one card from this column and puts it in another, so a changed count tells
        // it from a refusal.
        const int countBefore = s.columnCounts[s.pointerColumn];
        tryMoveUp(game);
        // A move ends with the pointer erased before it is drawn again; a refused one not.
        if (s.columnCounts[s.pointerColumn] != countBefore) erasePointer(game);
        drawPointer(game);
        break;
      }
      case TurnAction::Repaint:
        erasePointer(game);
        drawPointer(game);
        break;
    }
  }
}

void drawPointer(Game& game) {
  Console& con = game.console;
  con.setColor(kPointerColour, kTableColour);
  con.locate(kPointerRow, pointerScreenColumn(game.state.pointerColumn));
  con.writeText(std::string(1, static_cast<char>(kPointerGlyph)));
  // Left active while the turn waits; the rules start from it.
  con.setColor(kCardInkColour, kTableColour);
}

bool pointerShown(const Game& game) {
  const int p = game.state.pointerColumn;
  // A fresh state holds 0 here until the first turn begins, and no arrow stands for that.
  if (p < 1 || p > kColumnsOfCards) return false;
  return game.console.video().cell(kPointerRow, pointerScreenColumn(p)).ch == kPointerGlyph;
}

// Sets no colour of its own: straight after drawPointer the blank is blue, but after a rule action
// it takes whatever colour that left, so the arrow has to be drawn over it again.
void erasePointer(Game& game) {
  game.console.locate(kPointerRow, pointerScreenColumn(game.state.pointerColumn));
  game.console.writeLine(" ");
}

void PrintTo(TurnAction action, std::ostream* out) {
  switch (action) {
    case TurnAction::Ignore: *out << "Ignore"; return;
    case TurnAction::Quit: *out << "Quit"; return;
    case TurnAction::Deal: *out << "Deal"; return;
    case TurnAction::Right: *out << "Right"; return;
    case TurnAction::Left: *out << "Left"; return;
    case TurnAction::Remove: *out << "Remove"; return;
    case TurnAction::MoveUp: *out << "MoveUp"; return;
    case TurnAction::Repaint: *out << "Repaint"; return;
  }
  *out << "TurnAction(" << static_cast<int>(action) << ")";
}

}  // namespace vorlane
