// The program reaching into a front-end: it sees only the front-end's face.
#include "platform/window/window_console.hpp"
