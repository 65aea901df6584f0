// Where the board's pieces stand on the screen, computed from the tableau position.
#pragma once

namespace vorlane {

// Slot (r, c) of the tableau has its top-left corner at screen row 2r, column 8c + 35: each
// card covers all but the top two rows of the one above it.
constexpr int slotTopRow(int r) { return 2 * r; }
constexpr int slotLeftColumn(int c) { return 8 * c + 35; }

// The pointer stands on row 1 over the middle of its column's cards.
inline constexpr int kPointerRow = 1;
constexpr int pointerScreenColumn(int c) { return slotLeftColumn(c) + 3; }

}  // namespace vorlane
