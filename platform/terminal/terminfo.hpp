// The description of the terminal set up now (curses' newterm or setupterm): every look-up
// of its capabilities, and its control strings made into the bytes to send. Those strings may
// carry padding marks ("$<5>", "$<2*/>"), which are no text for the terminal: they ask for a
// delay, and the bytes made here carry that delay as pad characters where the description and
// the line's speed ask for one, and never the marks themselves.
#pragma once

#include <string>

namespace vorlane::terminal {

// A string capability; nullptr when it is absent or cancelled.
const char* capability(const char* name);
// A boolean capability.
bool flag(const char* name);
// A numeric capability; -1 when it is absent.
int number(const char* name);

// The bytes of a control string, its padding applied (tputs' rule: mandatory delays always,
// the others only at the description's padding speed and above, and never where the terminal
// takes flow control). "" for nullptr.
std::string padded(const char* control, int linesAffected = 1);
// The same with parameters filled in (tiparm); "" when the string cannot take them.
std::string filled(const char* control, int a, int b = 0);

}  // namespace vorlane::terminal
