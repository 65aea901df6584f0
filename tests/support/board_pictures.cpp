/*
 * Builds expected board pictures by running the real drawing code on a separate fixture's console,
 * then compares them cell by cell with the console under test. Cards go in as codes and are
 * decoded back to rank and suit before a reference column is drawn. The checks return assertion
 * results that carry a dump of the shown screen on failure, while the layout helper changes the
 * game state and redraws through the game's own column code.
 */
#include "tests/support/board_pictures.hpp"

#include <algorithm>

#include "core/card.hpp"
#include "display/board_colours.hpp"
#include "display/card_drawing.hpp"
#include "display/column_redraw.hpp"
#include "flow/column_update.hpp"

namespace vorlane::testing {

// Suit 1 skips the loop and keeps 0.1f; suit 3 adds 0.1f twice. Multiplying instead could round
// differently and give a code unequal to the deck's.
CardCode cardCode(int rank, int suit) {
  float fraction = 0.1f;
  for (int s = 2; s <= suit; ++s) fraction = fraction + 0.1f;
  return encodeCard(rank, fraction);
}

CardPicture cardPicture(int rank, int suit) {
  GameFixture f;
  drawCard(f.game, 1, 1, rank, suit);
  return {blockText(f.console, 1, 1, 7, 7), blockColours(f.console, 1, 1, 7, 7)};
}

namespace {

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += "  |" + row + "|\n";
  return text;
}

}  // namespace

::testing::AssertionResult showsCard(const VirtualConsole& console, int top, int left, int rank, int suit) {
  const CardPicture expected = cardPicture(rank, suit);
  const auto text = blockText(console, top, left, 7, 7);
  const auto colours = blockColours(console, top, left, 7, 7);
  if (text == expected.text && colours == expected.colours) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "card rank " << rank << " suit " << suit << " at (" << top << ", " << left
                                       << ")\nexpected:\n"
                                       << joined(expected.text) << joined(expected.colours) << "shown:\n"
                                       << joined(text) << joined(colours) << console.dump();
}

::testing::AssertionResult showsBlankBlue(const VirtualConsole& console, int row, int column, int height, int width) {
  for (int r = row; r < row + height; ++r) {
    for (int c = column; c < column + width; ++c) {
      const Cell& cell = console.cell(r, c);
      if (cell.ch != ' ' || cell.bg != kTableColour) {
        return ::testing::AssertionFailure() << "cell (" << r << ", " << c << ") is not blank blue\n" << console.dump();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Counts and tableau are indexed from 1, and new cards go below those already counted. For columns
// {a, b} and {c}, the first pass places a and c, the second only b, leaving counts 2 and 1 and, by
// default, a dealtCount of 3. If every column is empty, no pass runs, so even a given dealtCount
// is not stored.
void layOutColumns(Game& game, const std::vector<std::vector<CardCode>>& columns, int dealtCount) {
  GameState& s = game.state;
  std::size_t tallest = 0;
  for (const auto& column : columns) tallest = std::max(tallest, column.size());
  int placed = 0;
  for (std::size_t row = 0; row < tallest; ++row) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const int c = static_cast<int>(i) + 1;
      if (row < columns[i].size()) {
        s.columnCounts[c] += 1;
        s.tableau[s.columnCounts[c]][c] = columns[i][row];
        ++placed;
      }
    }
    // The maximum must be recomputed before the redraw in each pass, and over all the board's
    // columns, since some may already hold cards that the argument does not mention.
    s.tallestColumn = 0;
    for (int c = 1; c <= kColumnsOfCards; ++c) s.tallestColumn = std::max(s.tallestColumn, s.columnCounts[c]);
    s.dealtCount = dealtCount >= 0 ? dealtCount : placed;
    redrawColumns(game);
  }
}

::testing::AssertionResult columnShowsItsCards(const VirtualConsole& console, const GameState& state, int c) {
  // One reference screen, cleared for every check: the invariant checks run this often.
  static GameFixture reference;
  reference.console.setColor(kCardInkColour, kTableColour);
  reference.console.clearScreen();
  for (int r = 1; r <= state.columnCounts[c]; ++r) {
    const CardCode code = state.tableau[r][c];
    // Cards are seven rows tall but start two rows apart, so drawing in ascending r lets each card
    // cover the lower part of the one before. Column 1 spans screen columns 43 to 49 and column 2
    // starts at 51.
    drawCard(reference.game, 2 * r, 8 * c + 35, decodeRank(code), decodeSuit(code, kDrawMargin));
  }
  for (int row = 2; row <= 24; ++row) {
    for (int column = 8 * c + 35; column <= 8 * c + 41; ++column) {
      const Cell& want = reference.console.cell(row, column);
      const Cell& got = console.cell(row, column);
      // A space shows no ink, so its foreground colour may differ; every other cell must match in
      // full.
      const bool blankBlue = want.ch == ' ' && want.bg == kTableColour;
      const bool same = blankBlue ? got.ch == ' ' && got.bg == kTableColour : got == want;
      if (!same) {
        return ::testing::AssertionFailure()
               << "column " << c << " (" << state.columnCounts[c] << " cards) differs at (" << row << ", " << column
               << ")\nexpected picture:\n"
               << reference.console.dump() << "shown:\n"
               << console.dump();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<int> toneLog(const VirtualConsole& console) {
  std::vector<int> tones;
  for (const SoundEvent& event : console.sounds()) {
    tones.push_back(event.kind == SoundEvent::Kind::Beep ? -1 : event.hz);
  }
  return tones;
}

}  // namespace vorlane::testing
