// The title: an animated show in 320x200 graphics on a colour adapter, plain text on a
// monochrome one. Ends on any key.
#pragma once

#include <string_view>

#include "core/game_state.hpp"

namespace vorlane {

// The credits under the game's name. In the graphics show the two notices run past the
// 40th cell and continue on the next row.
inline constexpr std::string_view kTitleName = "VORLANE";
inline constexpr std::string_view kTitleByline = "PROGRAM DESIGN: QVR";
inline constexpr std::string_view kTitleRights = "COPYRIGHT (C) 1988";
inline constexpr std::string_view kTitleDistribution = "THIS DISK MAY BE COPIED FOR FRIENDS.";
inline constexpr std::string_view kTitleRightsNotice = "ALL RIGHTS RESERVED. DO NOT RESELL";
inline constexpr std::string_view kTitlePrompt = "PRESS ANY KEY TO CONTINUE";

void titleScreen(Game& game);
// The title picture exclusive-or'ed at (x, y), held for flashPause counts, then removed.
void flashSprite(Game& game, int x, int y);
// Discards keys typed ahead, then waits for one key of any kind.
void waitForKey(Game& game);

}  // namespace vorlane
