#include "platform/terminal/terminal_writer.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/terminal/terminfo.hpp"

namespace vorlane::terminal {
namespace {

std::string repeated(const char* control, int times) {
  const std::string once = padded(control);
  std::string text;
  for (int i = 0; i < times; ++i) text += once;
  return text;
}

// Whether the terminal's colour string reads `rgb` as that colour (0xRRGGBB) rather than as an
// index of its palette: what it makes of it ends in the three channels.
bool readsAsRgb(const char* control, int rgb) {
  const std::string text = filled(control, rgb);
  std::vector<long> numbers;
  for (const char* p = text.c_str(); *p != '\0';) {
    if (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
      char* end = nullptr;
      numbers.push_back(std::strtol(p, &end, 10));
      p = end;
    } else {
      ++p;
    }
  }
  const std::size_t n = numbers.size();
  return n >= 3 && numbers[n - 3] == ((rgb >> 16) & 255) && numbers[n - 2] == ((rgb >> 8) & 255) &&
         numbers[n - 1] == (rgb & 255);
}

// The value that makes a direct-colour terminal show `rgb`. Descriptions keep the lowest
// values for their palette (8, 16 or 256 of them), where 0x0000AA would be palette colour 170:
// such a colour goes out one step of green (or red) away, the nearest value read as a colour.
int directValue(const char* control, int rgb) {
  for (const int step : {0, 0x000100, 0x010000, 0x010100}) {
    if (readsAsRgb(control, rgb ^ step)) return rgb ^ step;
  }
  return rgb;
}

// Moves of more cells than this are never made one cell at a time.
constexpr int kMostSingleSteps = 4;
// Fewer blanks than this are written rather than erased, so that an erase never costs more.
constexpr int kShortestErase = 8;

}  // namespace

ScreenWriter::ScreenWriter(ColourDepth depth)
    : depth_(depth),
      cursorAddress_(capability("cup")),
      columnAddress_(capability("hpa")),
      rightBy_(capability("cuf")),
      right1_(capability("cuf1")),
      left1_(capability("cub1")),
      normal_(capability("sgr0")),
      bold_(capability("bold")),
      reverse_(capability("rev")),
      foreground_(capability("setaf")),
      background_(capability("setab")),
      ansiColours_(foreground_ != nullptr && background_ != nullptr),
      eraseLine_(capability("el")),
      eraseChars_(capability("ech")),
      marginsOff_(capability("rmam")),
      marginsOn_(capability("smam")),
      backColourErase_(flag("bce")),
      wrapsAtTheLastColumn_(flag("am") && !flag("xenl")) {
  if (!ansiColours_) {
    foreground_ = capability("setf");
    background_ = capability("setb");
  }
}

int ScreenWriter::colourNumber(int colour, bool background) {
  switch (depth_) {
    case ColourDepth::Eight:
    case ColourDepth::Sixteen:
      // setaf and setab number the colours as ANSI does; setf and setb as the CGA.
      return ansiColours_ ? ansiNumber(colour) : colour;
    case ColourDepth::Direct: {
      std::map<int, int>& known = background ? directBackgrounds_ : directForegrounds_;
      const auto found = known.find(colour);
      if (found != known.end()) return found->second;
      const char* control = background ? background_ : foreground_;
      const int value = control != nullptr ? directValue(control, colour) : colour;
      known.emplace(colour, value);
      return value;
    }
    case ColourDepth::Xterm256:
    case ColourDepth::Monochrome: break;
  }
  return colour;
}

bool ScreenWriter::shownAs(const Shown& shown, char32_t ch, const Style& style) {
  return shown.known && shown.ch == ch && shown.style == style;
}

void ScreenWriter::setStyle(const Style& wanted, std::string& out) {
  if (styleKnown_ && style_ == wanted) return;
  // Attributes and the terminal's own colours come back only through a reset.
  if (!styleKnown_ || (style_.bold && !wanted.bold) || (style_.reverse && !wanted.reverse) ||
      (style_.fg >= 0 && wanted.fg < 0) || (style_.bg >= 0 && wanted.bg < 0)) {
    out += padded(normal_);
    style_ = Style{};
    styleKnown_ = true;
  }
  if (wanted.bold && !style_.bold) out += padded(bold_);
  if (wanted.reverse && !style_.reverse) out += padded(reverse_);
  if (wanted.fg >= 0 && wanted.fg != style_.fg && foreground_ != nullptr) out += filled(foreground_, wanted.fg);
  if (wanted.bg >= 0 && wanted.bg != style_.bg && background_ != nullptr) out += filled(background_, wanted.bg);
  style_ = wanted;
}

void ScreenWriter::moveTo(int line, int column, std::string& out) {
  if (line == line_ && column == column_) return;
  std::string best = filled(cursorAddress_, line, column);
  const auto consider = [&](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (line == line_ && column_ >= 0) {
    if (columnAddress_ != nullptr) consider(filled(columnAddress_, column));
    const int steps = column - column_;
    if (steps > 0 && rightBy_ != nullptr) consider(filled(rightBy_, steps));
    if (steps > 0 && steps <= kMostSingleSteps && right1_ != nullptr) consider(repeated(right1_, steps));
    if (steps < 0 && -steps <= kMostSingleSteps && left1_ != nullptr) consider(repeated(left1_, -steps));
    // The cells in between may be written again for less.
    if (steps > 0 && steps <= kMostSingleSteps) {
      std::string again;
      bool possible = true;
      for (int c = column_; c < column && possible; ++c) {
        const Shown& shown =
            shown_[static_cast<std::size_t>(line) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)];
        possible = shownAs(shown, shown.ch, style_);
        again += cp437::encodeUtf8(shown.ch);
      }
      if (possible) consider(std::move(again));
    }
  }
  out += best;
  line_ = line;
  column_ = column;
}

void ScreenWriter::put(int index, char32_t ch, const Style& style, std::string& out) {
  const bool lastCell = index == columns_ * lines_ - 1;
  const bool marginsSwitch = lastCell && wrapsAtTheLastColumn_;
  if (marginsSwitch && (marginsOff_ == nullptr || marginsOn_ == nullptr)) {
    // Writing the last cell would scroll the whole screen up; it stays as it is.
    shown_[static_cast<std::size_t>(index)] = Shown{true, ch, style};
    return;
  }
  moveTo(index / columns_, index % columns_, out);
  setStyle(style, out);
  if (marginsSwitch) out += padded(marginsOff_);
  out += cp437::encodeUtf8(ch);
  if (marginsSwitch) out += padded(marginsOn_);
  shown_[static_cast<std::size_t>(index)] = Shown{true, ch, style};
  // At the last column the cursor may wait to wrap, or have wrapped: its place is unknown.
  if (++column_ >= columns_) line_ = column_ = -1;
}

int ScreenWriter::erase(int index, const std::vector<Cell>& wanted, std::string& out) {
  const Cell& blank = wanted[static_cast<std::size_t>(index)];
  // An erase fills with the background set now only on terminals that say so.
  if (blank.ch != U' ' || blank.style.reverse || (blank.style.bg >= 0 && !backColourErase_)) return 0;
  const int lineEnd = (index / columns_ + 1) * columns_;
  int end = index;
  int changed = 0;
  while (end < lineEnd && wanted[static_cast<std::size_t>(end)].ch == U' ' &&
         wanted[static_cast<std::size_t>(end)].style == blank.style) {
    if (!shownAs(shown_[static_cast<std::size_t>(end)], U' ', blank.style)) ++changed;
    ++end;
  }
  const bool toLineEnd = end == lineEnd && eraseLine_ != nullptr;
  if (changed < kShortestErase || (!toLineEnd && eraseChars_ == nullptr)) return 0;
  moveTo(index / columns_, index % columns_, out);
  setStyle(blank.style, out);
  out += toLineEnd ? padded(eraseLine_) : filled(eraseChars_, end - index);
  for (int i = index; i < end; ++i) shown_[static_cast<std::size_t>(i)] = Shown{true, U' ', blank.style};
  return end - index;
}

std::string ScreenWriter::update(const std::vector<TerminalCell>& cells, int columns, int lines, bool everything,
                                 std::optional<CursorSpot> cursor) {
  std::string out;
  // Asked for everything, the terminal may have been written by others too.
  if (everything) forget();
  const bool resized = columns != columns_ || lines != lines_ || shown_.size() != cells.size();
  if (resized) {
    columns_ = columns;
    lines_ = lines;
    shown_.assign(cells.size(), Shown{});
  }
  std::vector<Cell> wanted;
  wanted.reserve(cells.size());
  for (const TerminalCell& cell : cells) {
    const CellStyle style = styleFor(cell.fg, cell.bg, depth_);
    const int fg = style.fg >= 0 ? colourNumber(style.fg, false) : -1;
    const int bg = style.bg >= 0 ? colourNumber(style.bg, true) : -1;
    wanted.push_back(Cell{style.blank ? U' ' : cell.ch, Style{fg, bg, style.bold, style.reverse}});
  }
  for (int i = 0; i < static_cast<int>(wanted.size()); ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (shownAs(shown_[at], wanted[at].ch, wanted[at].style)) continue;
    if (const int erased = erase(i, wanted, out); erased > 0) {
      i += erased - 1;
      continue;
    }
    put(i, wanted[at].ch, wanted[at].style, out);
  }
  if (cursor) moveTo(cursor->line, cursor->column, out);
  return out;
}

std::string ScreenWriter::release() {
  std::string out;
  if (!styleKnown_ || style_ != Style{}) out += padded(normal_);
  style_ = Style{};
  styleKnown_ = true;
  return out;
}

void ScreenWriter::forget() {
  for (Shown& shown : shown_) shown.known = false;
  styleKnown_ = false;
  line_ = column_ = -1;
}

}  // namespace vorlane::terminal
