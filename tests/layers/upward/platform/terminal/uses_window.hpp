// A terminal file that uses the window: realisations stay apart.
#include "platform/window/window_console.hpp"
