// A terminal emulator (libvterm) of a given size, fed with what a program sent to its
// terminal; it shows the cells that a terminal would show.
#pragma once

#include <vterm.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vorlane::testing {

class TerminalEmulator {
 public:
  TerminalEmulator(int columns, int lines) : vt_(vterm_new(lines, columns)), columns_(columns), lines_(lines) {
    vterm_set_utf8(vt_, 1);
    // Answers to queries would go back to the program; nobody reads them here.
    vterm_output_set_callback(
        vt_, [](const char*, size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~TerminalEmulator() { vterm_free(vt_); }
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Every cell, row by row, as `shown` describes it.
  template <typename Shown>
  auto screen(Shown shown) const {
    std::vector<decltype(shown(VTermScreenCell{}))> cells;
    for (int row = 0; row < lines_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        cells.push_back(shown(cell));
      }
    }
    return cells;
  }

  // The character of a cell, a space for an empty one.
  static char32_t character(const VTermScreenCell& cell) {
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  int columns_;
  int lines_;
};

}  // namespace vorlane::testing
