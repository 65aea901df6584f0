// The shared platform may not use a realisation.
#include "platform/terminal/terminal_console.hpp"
