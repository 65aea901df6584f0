#include "platform/terminal/terminfo.hpp"

// Functions only: the curses macros would rewrite our own calls.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace vorlane::terminal {
namespace {

// Where tputs puts its bytes: it takes a plain function, so the string is handed over here.
thread_local std::string* tSink = nullptr;

int appendByte(int byte) {
  if (tSink != nullptr) *tSink += static_cast<char>(byte);
  return byte;
}

}  // namespace

const char* capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

bool flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

int number(const char* name) {
  const int value = tigetnum(const_cast<char*>(name));
  return value >= 0 ? value : -1;
}

std::string padded(const char* control, int linesAffected) {
  std::string out;
  if (control == nullptr) return out;
  std::string* const saved = tSink;
  tSink = &out;
  tputs(control, linesAffected, appendByte);
  tSink = saved;
  return out;
}

std::string filled(const char* control, int a, int b) {
  if (control == nullptr) return "";
  const char* text = tiparm(control, a, b);
  return text != nullptr ? padded(text) : "";
}

}  // namespace vorlane::terminal
