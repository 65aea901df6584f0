#include "platform/screen_text.hpp"

#include <cstdio>

#include "platform/cp437.hpp"

namespace vorlane {
namespace {

constexpr const char* kHex = "0123456789ABCDEF";

std::string rowLabel(int row) {
  char label[8];
  std::snprintf(label, sizeof label, "%2d |", row);
  return label;
}

std::string colourCode(const Cell& cell) { return {kHex[cell.fg & 15], kHex[cell.bg & 15]}; }

}  // namespace

std::string rowBytes(const VideoMemory& screen, int row, int column, int width) {
  std::string text;
  for (int c = column; c < column + width; ++c) text += static_cast<char>(screen.cell(row, c).ch);
  return text;
}

std::vector<std::string> blockText(const VideoMemory& screen, int row, int column, int height, int width) {
  std::vector<std::string> rows;
  for (int r = row; r < row + height; ++r) {
    std::string text;
    for (int c = column; c < column + width; ++c) text += cp437::toUtf8(screen.cell(r, c).ch);
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> blockColours(const VideoMemory& screen, int row, int column, int height, int width) {
  std::vector<std::string> rows;
  for (int r = row; r < row + height; ++r) {
    std::string text;
    for (int c = column; c < column + width; ++c) {
      if (c > column) text += ' ';
      text += colourCode(screen.cell(r, c));
    }
    rows.push_back(text);
  }
  return rows;
}

std::string toText(const VideoMemory& screen) {
  std::string text = "screen (characters):\n";
  std::string colours = "screen (foreground, background):\n";
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    text += rowLabel(row);
    colours += rowLabel(row);
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      text += cp437::toUtf8(screen.cell(row, column).ch);
      colours += colourCode(screen.cell(row, column));
    }
    text += "|\n";
    colours += "|\n";
  }
  return text + colours;
}

std::string graphicsToText(const VideoMemory& screen) {
  std::string text;
  for (int row = 1; row <= VideoMemory::kGraphicsRows; ++row) {
    text += rowLabel(row);
    for (int column = 1; column <= VideoMemory::kGraphicsColumns; ++column) {
      const auto ch = screen.graphicsChar(row, column);
      text += ch == 0 ? '.' : static_cast<char>(ch);
    }
    text += "|\n";
  }
  return text;
}

}  // namespace vorlane
