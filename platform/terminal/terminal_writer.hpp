// What is sent to a terminal so that it shows the composed cells: only the cells that
// changed since the last update, with the fewest bytes the terminal's own control strings
// (its terminfo description) allow. The colours stay set from one update to the next and
// only a colour that changes is sent, so moving the pointer sends its foreground alone.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminal_screen.hpp"

namespace vorlane::terminal {

struct CursorSpot {
  int line = 0;
  int column = 0;
};

class ScreenWriter {
 public:
  // Reads the control strings of the terminal set up now (curses' newterm or setupterm).
  explicit ScreenWriter(ColourDepth depth);

  // The bytes that make the terminal show `cells` (`columns` x `lines`, row by row) and leave
  // its cursor at `cursor`. Everything is drawn afresh after forget(), after a change of
  // size, or when `everything` is asked for.
  std::string update(const std::vector<TerminalCell>& cells, int columns, int lines, bool everything,
                     std::optional<CursorSpot> cursor);

  // Bytes that put the terminal's attributes back to its own, before anything else writes
  // to it (curses leaving, a suspension, another program).
  std::string release();

  // What the terminal shows is no longer known (it was suspended or used by another program).
  void forget();

 private:
  // What the terminal is set to: colour numbers as its colour strings take them.
  struct Style {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const Style&, const Style&) = default;
  };
  struct Cell {
    char32_t ch;
    Style style;
  };
  struct Shown {
    bool known = false;
    char32_t ch = U' ';
    Style style;
  };

  // The number the terminal's colour string takes for a colour of styleFor().
  int colourNumber(int colour, bool background);
  // Whether the terminal shows `ch` in `style` there already.
  static bool shownAs(const Shown& shown, char32_t ch, const Style& style);
  // Erases the run of like blanks that starts at `index` where that is shorter than writing
  // them; returns how many cells it erased (0: none).
  int erase(int index, const std::vector<Cell>& wanted, std::string& out);
  void moveTo(int line, int column, std::string& out);
  void setStyle(const Style& wanted, std::string& out);
  void put(int index, char32_t ch, const Style& style, std::string& out);

  ColourDepth depth_;
  // Control strings, nullptr where the terminal has none.
  const char* cursorAddress_;
  const char* columnAddress_;
  const char* rightBy_;
  const char* right1_;
  const char* left1_;
  const char* normal_;
  const char* bold_;
  const char* reverse_;
  const char* foreground_;
  const char* background_;
  bool ansiColours_;  // foreground_ and background_ are setaf and setab, not setf and setb
  const char* eraseLine_;
  const char* eraseChars_;
  const char* marginsOff_;
  const char* marginsOn_;
  bool backColourErase_;
  bool wrapsAtTheLastColumn_;             // auto margins without the xterm's delay: the last cell scrolls
  std::map<int, int> directForegrounds_;  // direct colour: RGB to the value sent, as found
  std::map<int, int> directBackgrounds_;

  std::vector<Shown> shown_;
  int columns_ = 0;
  int lines_ = 0;
  bool styleKnown_ = false;
  Style style_;
  int line_ = -1;  // where the cursor is, -1 when not known
  int column_ = -1;
};

}  // namespace vorlane::terminal
