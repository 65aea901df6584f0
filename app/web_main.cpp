// vorlane in a web page: the game on the page's console. A page has no companion program to
// start; when the player leaves, the page says the game is over and offers a new one. The
// page learns from here where the board's columns lie, so that a tap on one moves the
// pointer there by the keys the game already takes.
#include <emscripten.h>

#include "display/board_layout.hpp"
#include "flow/end_of_game.hpp"
#include "flow/player_turn.hpp"
#include "flow/program_flow.hpp"
#include "platform/frame_renderer.hpp"
#include "platform/web/web_console.hpp"

namespace {

constexpr int kColumns = 4;
// The pointer is the down arrow of code page 437 over its column.
constexpr unsigned char kPointerGlyph = 0x19;

// The page's console: lives as long as the page, as keys may still come after the program
// has ended.
vorlane::WebConsole& console() {
  static vorlane::WebConsole instance(vorlane::FrontEndOptions{});
  return instance;
}

EM_JS(void, pageSetColumns, (const int* edges, int count), {
  const list = [];
  for (let i = 0; i < count; i++) list.push([ HEAP32[(edges >> 2) + 2 * i], HEAP32[(edges >> 2) + 2 * i + 1] ]);
  vorlanePage.setColumns(list);
});

// Each column from the left edge of its cards to the left edge of the next column's, in the
// frame's pixels.
void handColumnsToPage() {
  const bool narrow = vorlane::FrontEndOptions{}.narrowGlyphs;
  const int cell = vorlane::frame::glyphWidth(narrow);
  int edges[2 * kColumns];
  for (int c = 1; c <= kColumns; ++c) {
    edges[2 * (c - 1)] = vorlane::frame::kBorderPixels + (vorlane::slotLeftColumn(c) - 1) * cell;
    edges[2 * (c - 1) + 1] = vorlane::frame::kBorderPixels + (vorlane::slotLeftColumn(c + 1) - 1) * cell;
  }
  pageSetColumns(edges, kColumns);
}

// The question after a game shows (in its own colours): the pointer stays beside the verdict,
// but a key there answers the question, and any but Y ends the program.
bool askingToPlayAgain(const vorlane::VideoMemory& video) {
  for (int row = 1; row <= vorlane::VideoMemory::kRows; ++row) {
    for (int column = 1; column <= vorlane::VideoMemory::kColumns; ++column) {
      const vorlane::Cell& cell = video.cell(row, column);
      if (cell.ch != ' ' && cell.fg == vorlane::kPlayAgainColour && cell.bg == vorlane::kEndBackground) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" {
// The column the pointer stands over while the player takes a turn, 1 to 4; 0 when the
// screen shows no turn (another screen, or the board once the game is over).
EMSCRIPTEN_KEEPALIVE int webPointerColumn() {
  const vorlane::VideoMemory& video = console().video();
  if (video.mode() != vorlane::ScreenMode::Text || askingToPlayAgain(video)) return 0;
  for (int c = 1; c <= kColumns; ++c) {
    const vorlane::Cell& cell = video.cell(vorlane::kPointerRow, vorlane::pointerScreenColumn(c));
    if (cell.ch == kPointerGlyph && cell.fg == vorlane::kPointerColour) return c;
  }
  return 0;
}
}

int main() {
  handColumnsToPage();
  try {
    vorlane::runVorlane(console());
  } catch (const vorlane::ProgramEnded&) {
  }
  console().programEnded();
  return 0;
}
