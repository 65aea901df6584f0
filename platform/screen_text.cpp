/*
 * Writes a VideoMemory out as labelled lines of text, reads such text back into cells and tells
 * where two such texts differ. toText puts a header line first, then the character rows, then in
 * text mode the colour rows. parseScreenText goes the other way: it splits the header into words,
 * checks the fields, then turns each row back into code page bytes and colours. firstDifference
 * parses both texts before it compares a cell. Writer and reader share rowLabel and
 * screenTextLines, so a change of layout has to keep both sides in step.
 */
#include "platform/screen_text.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/cp437.hpp"
#include "platform/utf8.hpp"

namespace vorlane {
namespace {

constexpr const char* kHex = "0123456789ABCDEF";
constexpr std::string_view kMagic = "vorlane-screen";

// The row number is padded to two places, so rows 1 to 99 give labels of four characters, such as
// " 7 |". rowBody builds the same label to check a line it reads.
std::string rowLabel(int row) {
  char label[16];
  std::snprintf(label, sizeof label, "%2d |", row);
  return label;
}

// Only the low four bits of each colour count, so a cell always gives exactly two digits:
// foreground 14 on background 1 is "E1".
std::string colourCode(const Cell& cell) { return {kHex[cell.fg & 15], kHex[cell.bg & 15]}; }

// FNV-1a over the pixels, row by row.
std::string pixelDigest(const VideoMemory& screen) {
  std::uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    for (int x = 0; x < VideoMemory::kWidth; ++x) {
      // The xor comes before the multiplication, and the product wraps modulo 2^64. The order of
      // the pixels matters, so the same pixels in other places give another digest.
      hash ^= static_cast<std::uint64_t>(screen.pixel(x, y));
      hash *= 1099511628211ull;
    }
  }
  char text[20];
  // Sixteen digits with leading zeros, so digests have one length and can be compared as text.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The byte that shows as each character; a blank is the space (byte 0 shows blank too).
const std::map<char32_t, std::uint8_t>& bytesByCharacter() {
  static const std::map<char32_t, std::uint8_t> table = [] {
    std::map<char32_t, std::uint8_t> bytes;
    // Counting down lets the lowest byte win when several show as the same character, because the
    // last assignment stays.
    for (int b = 255; b >= 1; --b) bytes[cp437::toUnicode(static_cast<std::uint8_t>(b))] = static_cast<std::uint8_t>(b);
    return bytes;
  }();
  return table;
}

// Lower case is accepted too, although colourCode writes upper case; -1 marks anything else.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The lines of `text`, at most `count`.
std::vector<std::string_view> firstLines(std::string_view text, int count) {
  std::vector<std::string_view> lines;
  // A newline at the very end adds no empty line: "a\nb\n" gives two lines. The views point into
  // the caller's text and are valid only as long as it is.
  while (!text.empty() && static_cast<int>(lines.size()) < count) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// What stands between the row label and the closing bar.
std::optional<std::string_view> rowBody(std::string_view line, int row) {
  const std::string label = rowLabel(row);
  // The length check matters for a line that is only the label: " 1 |" also ends in a bar, and
  // without the check the length computed below would wrap around.
  if (line.substr(0, label.size()) != label || line.size() < label.size() + 1 || line.back() != '|') {
    return std::nullopt;
  }
  return line.substr(label.size(), line.size() - label.size() - 1);
}

// Gives for example 'A' colours 71 in text mode; graphics cells are read without colours, so only
// the character is named.
std::string describeCell(const ScreenText& screen, int row, int column) {
  const Cell& cell = screen.cell(row, column);
  // Appended piece by piece: gcc 12 at -O3 takes "'" + std::string for an overlapping copy.
  std::string text = "'";
  text += cp437::toUtf8(cell.ch);
  text += '\'';
  if (screen.mode == ScreenMode::Text) text += std::string(" colours ") + colourCode(cell);
  return text;
}

}  // namespace

std::string rowBytes(const VideoMemory& screen, int row, int column, int width) {
  std::string text;
  // These are the raw code page bytes, one per cell, where blockText gives UTF-8 that may take
  // several bytes a cell.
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

int screenTextLines(ScreenMode mode) {
  // A header, then one or two blocks of rows: with 25 rows, 51 lines for text and 26 for graphics.
  return mode == ScreenMode::Text ? 1 + 2 * VideoMemory::kRows : 1 + VideoMemory::kGraphicsRows;
}

std::string toText(const VideoMemory& screen) {
  char header[128];
  if (screen.mode() == ScreenMode::Graphics) {
    std::snprintf(header, sizeof header, "%s graphics background %d palette %d pixels %s\n", kMagic.data(),
                  screen.graphicsBackground(), screen.palette(), pixelDigest(screen).c_str());
    std::string text = header;
    for (int row = 1; row <= VideoMemory::kGraphicsRows; ++row) {
      text += rowLabel(row);
      for (int column = 1; column <= VideoMemory::kGraphicsColumns; ++column) {
        text += cp437::toUtf8(screen.graphicsChar(row, column));
      }
      text += "|\n";
    }
    return text;
  }
  std::snprintf(header, sizeof header, "%s text border %d cursor %d row %d column %d\n", kMagic.data(), screen.border(),
                screen.cursorVisible() ? 1 : 0, screen.outputRow(), screen.outputColumn());
  std::string text = header;
  // Collected apart so that one pass over the cells fills both blocks; the colour rows must follow
  // the last character row, where the parser looks for them.
  std::string colours;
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

std::optional<ScreenText> parseScreenText(std::string_view text, std::string& problem) {
  const std::vector<std::string_view> head = firstLines(text, 1);
  // The header's words, split at blanks (no C++ streams: the program itself links this file).
  std::vector<std::string> words;
  for (const char ch : head.empty() ? std::string_view() : head[0]) {
    if (ch == ' ') {
      // A new word starts only after a non-empty one, so several blanks in a row separate like
      // one. A blank at the end leaves an empty word, which is dropped after the loop.
      if (!words.empty() && !words.back().empty()) words.emplace_back();
    } else {
      if (words.empty()) words.emplace_back();
      words.back() += ch;
    }
  }
  if (!words.empty() && words.back().empty()) words.pop_back();
  const std::string magic = !words.empty() ? words[0] : std::string();
  const std::string mode = words.size() > 1 ? words[1] : std::string();
  if (magic != kMagic || (mode != "text" && mode != "graphics")) {
    problem = "not a screen: '" + std::string(head.empty() ? "" : head[0]) + "'";
    return std::nullopt;
  }
  ScreenText screen;
  screen.mode = mode == "text" ? ScreenMode::Text : ScreenMode::Graphics;
  std::map<std::string, std::string> fields;
  // Name and value pairs start at the third word, so their order is free and unknown names are
  // ignored. A repeated name keeps its last value, and a name without a value is left out.
  for (std::size_t i = 2; i + 1 < words.size(); i += 2) fields[words[i]] = words[i + 1];
  const auto number = [&](const char* name, int& into) {
    const auto it = fields.find(name);
    if (it == fields.end()) return false;
    into = std::atoi(it->second.c_str());
    return true;
  };
  int cursor = 0;
  const bool complete =
      screen.mode == ScreenMode::Text
          ? number("border", screen.border) && number("cursor", cursor) && number("row", screen.cursorRow) &&
                number("column", screen.cursorColumn)
          : number("background", screen.background) && number("palette", screen.palette) && fields.count("pixels") == 1;
  if (!complete) {
    problem = "a field is missing from '" + std::string(head[0]) + "'";
    return std::nullopt;
  }
  screen.cursorVisible = cursor != 0;
  if (screen.mode == ScreenMode::Graphics) {
    screen.pixels = fields["pixels"];
    screen.rows = VideoMemory::kGraphicsRows;
    screen.columns = VideoMemory::kGraphicsColumns;
  }
  const std::vector<std::string_view> lines = firstLines(text, screenTextLines(screen.mode));
  // Lines beyond the screen's own are not looked at, so text may follow it.
  if (static_cast<int>(lines.size()) < screenTextLines(screen.mode)) {
    problem = "the screen ends after " + std::to_string(lines.size()) + " lines";
    return std::nullopt;
  }
  const auto& bytes = bytesByCharacter();
  for (int row = 1; row <= screen.rows; ++row) {
    // The header is lines[0], so the row number is also the index of its character line.
    const auto body = rowBody(lines[row], row);
    if (!body) {
      problem = "row " + std::to_string(row) + " is not labelled: '" + std::string(lines[row]) + "'";
      return std::nullopt;
    }
    // A new decoder for each row keeps an unfinished sequence at the end of one row from running
    // into the next.
    utf8::Decoder decoder;
    int columns = 0;
    for (const char byte : *body) {
      const auto ch = decoder.take(static_cast<unsigned char>(byte));
      // No character is complete yet. Columns are therefore counted in characters, not in bytes.
      if (!ch) continue;
      const auto found = bytes.find(*ch);
      // A character that no byte shows becomes '?'. The colours stay 0 until the colour rows are
      // read.
      screen.cells.push_back(Cell{found == bytes.end() ? std::uint8_t{'?'} : found->second, 0, 0});
      ++columns;
    }
    // With each row held to this width, cells has exactly rows * columns entries, which the
    // unchecked indexing below and in ScreenText::cell relies on.
    if (columns != screen.columns) {
      problem = "row " + std::to_string(row) + " has " + std::to_string(columns) + " characters";
      return std::nullopt;
    }
  }
  if (screen.mode == ScreenMode::Text) {
    for (int row = 1; row <= screen.rows; ++row) {
      // The colour rows come after the character rows: with 25 rows, colour row 1 is lines[26].
      const auto body = rowBody(lines[screen.rows + row], row);
      if (!body || static_cast<int>(body->size()) != 2 * screen.columns) {
        problem = "colour row " + std::to_string(row) + " is not 80 codes";
        return std::nullopt;
      }
      for (int column = 1; column <= screen.columns; ++column) {
        // Column 1 takes characters 0 and 1 of the body, column 80 takes 158 and 159.
        const int fg = hexDigit((*body)[2 * column - 2]);
        const int bg = hexDigit((*body)[2 * column - 1]);
        if (fg < 0 || bg < 0) {
          problem = "colour row " + std::to_string(row) + " has a code that is not hex";
          return std::nullopt;
        }
        Cell& cell = screen.cells[(row - 1) * screen.columns + (column - 1)];
        cell.fg = static_cast<std::uint8_t>(fg);
        cell.bg = static_cast<std::uint8_t>(bg);
      }
    }
  }
  return screen;
}

std::string firstDifference(std::string_view expected, std::string_view seen) {
  std::string problem;
  const auto want = parseScreenText(expected, problem);
  if (!want) return "the expected screen cannot be read: " + problem;
  const auto got = parseScreenText(seen, problem);
  if (!got) return "the screen seen cannot be read: " + problem;
  const std::string wantHead(firstLines(expected, 1)[0]);
  const std::string gotHead(firstLines(seen, 1)[0]);
  // The modes are compared before the cells because the two modes have different numbers of
  // columns, and the loop below indexes both screens by the sizes of the expected one.
  if (want->mode != got->mode) return "expected '" + wantHead + "', seen '" + gotHead + "'";
  for (int row = 1; row <= want->rows; ++row) {
    for (int column = 1; column <= want->columns; ++column) {
      const Cell& a = want->cell(row, column);
      const Cell& b = got->cell(row, column);
      if (a == b) continue;
      return "row " + std::to_string(row) + " column " + std::to_string(column) + ": expected " +
             describeCell(*want, row, column) + ", seen " + describeCell(*got, row, column);
    }
  }
  // Compared last, so a differing cell is reported ahead of a differing header. The cursor, the
  // border and the pixel digest are compared only here, as text.
  if (wantHead != gotHead) return "expected '" + wantHead + "', seen '" + gotHead + "'";
  return "";
}

}  // namespace vorlane
