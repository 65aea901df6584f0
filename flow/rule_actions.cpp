#include "flow/rule_actions.hpp"

#include <string>

#include "core/card.hpp"
#include "core/rules.hpp"
#include "display/board_colours.hpp"
#include "display/column_redraw.hpp"
#include "flow/column_update.hpp"
#include "presentation/narration.hpp"
#include "presentation/sound_cues.hpp"

namespace vorlane {
namespace {

// How long "ILLEGAL MOVE" stays up, in pause counts.
constexpr int kIllegalMovePause = 1000;
constexpr std::string_view kIllegalMove = "ILLEGAL MOVE";

}  // namespace

void tryRemove(Game& game) {
  const int p = game.state.pointerColumn;
  if (!mayRemove(game.state, p)) return;
  const CardCode removed = bottomCard(game.state, p);
  removeBottomCard(game.state, p);
  playRemovalCue(game);
  redrawPointerColumn(game);
  tellRemoval(game, removed);
}

void tryMoveUp(Game& game) {
  GameState& s = game.state;
  const int p = s.pointerColumn;
  const MoveDecision decision = decideMoveUp(s, p);
  if (decision.kind == MoveDecision::Kind::Nothing) return;
  if (decision.kind == MoveDecision::Kind::Illegal) {
    showIllegalMove(game);
    return;
  }
  const int k = decision.target;
  moveBottomCardUp(s, p, k);
  const int m = s.columnCounts[p];

  drawSlotCard(game, 1, k);
  playMoveCue(game);

  // Blank the slot the moved card left, then restore the new bottom card whole over the
  // top of it; the last two of those rows stay blank.
  eraseSlot(game, m + 1, p, 0);
  drawSlotCard(game, m, p);
  tellMove(game, p, k);
}

void showIllegalMove(Game& game) {
  Console& con = game.console;
  // Foreground only: the turn's blue stays under the message.
  con.setColor(kIllegalMoveColour);
  con.locate(21, 14);
  con.writeText(kIllegalMove);
  tellMessage(game, kIllegalMove, Telling::kAlert);
  // The beep sounds whatever the answer to the sound question.
  con.beep();
  con.pause(kIllegalMovePause);
  con.setColor(kCardInkColour);
  con.locate(21, 14);
  con.writeText(std::string(12, ' '));
}

}  // namespace vorlane
