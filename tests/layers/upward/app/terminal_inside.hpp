// The program reaching into the terminal front-end: it sees only the front-end's face.
#include "platform/terminal/terminal_console.hpp"
