// What LeakSanitizer is not to report of the program (sanitizer builds only).
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// SDL's window leaves the D-Bus library's global data to the program: only dbus_shutdown
// frees it, which is unsafe while any other library in the process may still use D-Bus.
// It is that library's, not a leak of the game.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// Nor to list the suppressions it used on standard error, where the program's own message
// is the one line a user (and a test) reads.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
