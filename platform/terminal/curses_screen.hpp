// Curses on the terminal, for what only it does well: taking the terminal over and giving it
// back (its modes, the alternate screen, a stop and a continue), its size, and its colours.
// What the screen shows is sent by the screen writer, not by curses.
#pragma once

#include <cstdio>
#include <string>

namespace vorlane::terminal {

class CursesScreen {
 public:
  // Starts curses on the terminal of the descriptors, in the modes the game plays in: keys
  // one at a time without echo, Ctrl-C, Ctrl-Z and Ctrl-\ as signals, no output flow control
  // (Ctrl-S would stop the game's output and with it the game), the cursor hidden. Throws
  // std::runtime_error saying why the terminal cannot be played on, and what to do.
  CursesScreen(int inputFd, int outputFd);
  // The terminal back as the user had it.
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  // The size the game lays itself out on: the terminal's, bounded.
  int columns() const;
  int lines() const;
  // Takes the terminal's size (bounded) after a resize.
  void followSize();
  // The colours the terminal has, 0 without colour.
  int colours() const;

  // Gives the terminal back for a stop (Ctrl-Z), and takes it again after.
  void leave();
  void resume();
  // Sets the game's modes again, after a stop and continue from outside.
  void restoreModes();

  void showCursor(bool shown);
  void bell();
  // Where the screen's bytes go, after flush() has sent what curses wrote itself.
  int outputFd() const;
  void flush();
  // What puts the terminal's screen and attributes back as the user's, padded.
  std::string restoreBytes() const;

 private:
  int outputFd_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  void* screen_ = nullptr;  // SCREEN*, kept out of this header
  bool left_ = false;
  int cursorShown_ = -1;
};

// The size the terminal on `fd` reports, bounded; false when it reports none.
bool boundedSize(int fd, int& columns, int& lines);

// Switches the character type to UTF-8 when the user's locale is not, so the card glyphs
// can be shown; returns false when no UTF-8 locale exists.
bool useUtf8Characters();

}  // namespace vorlane::terminal
