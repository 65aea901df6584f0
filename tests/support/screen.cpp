#include "tests/support/screen.hpp"

#include "platform/cp437.hpp"

namespace vorlane::testing {

GameFixture::GameFixture() : game(console) {
  game.state.suitGlyphs = "\x03\x04\x05\x06";
  game.state.cardsLeftFormat = "## cards left";
  game.state.rankLetters = "A23456789JQK";
}

std::vector<std::string> blockText(const VirtualConsole& console, int row, int column, int height, int width) {
  std::vector<std::string> rows;
  for (int r = row; r < row + height; ++r) {
    std::string text;
    for (int c = column; c < column + width; ++c) text += cp437::toUtf8(console.cell(r, c).ch);
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> blockColours(const VirtualConsole& console, int row, int column, int height,
                                      int width) {
  static const char* kHex = "0123456789ABCDEF";
  std::vector<std::string> rows;
  for (int r = row; r < row + height; ++r) {
    std::string text;
    for (int c = column; c < column + width; ++c) {
      if (c > column) text += ' ';
      text += kHex[console.cell(r, c).fg & 15];
      text += kHex[console.cell(r, c).bg & 15];
    }
    rows.push_back(text);
  }
  return rows;
}

std::string rowBytes(const VirtualConsole& console, int row, int column, int width) {
  return console.rowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width));
}

}  // namespace vorlane::testing
