#include "core/rules.hpp"

namespace vorlane {

// Interim: the rules arrive with the board.
void tryRemove(Game&) {}
void tryMoveUp(Game&) {}
void showIllegalMove(Game&) {}

}  // namespace vorlane
