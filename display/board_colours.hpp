// The colours of the board (0..15 in CGA order), each chosen here once.
#pragma once

namespace vorlane {

inline constexpr int kTableColour = 1;      // blue: the background under the cards and the pointer
inline constexpr int kBoardTextColour = 7;  // light grey: the title line and the count of cards left
inline constexpr int kCardFaceColour = 7;   // light grey: the face of a card and the deck's back
inline constexpr int kCardInkColour = 0;    // black: the frames, clubs and spades
inline constexpr int kRedSuitColour = 4;    // red: hearts and diamonds, the pattern of the deck's back
inline constexpr int kReminderColour = 6;   // brown on dark grey: the box of the keys
inline constexpr int kReminderBackground = 8;

}  // namespace vorlane
