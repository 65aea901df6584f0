# Debian's hardening, the flags dpkg-buildflags gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all:
# checked string and memory functions (fortify), the stack protector, format checks, and
# relocations made read-only before the program runs (relro, now). Position-independent code
# is the compiler's default already. Fortify needs the optimiser, so the Debug builds (the
# sanitizers' among them) go without it.
set(vorlane_optimised $<NOT:$<CONFIG:Debug>>)
target_compile_definitions(vorlane_options INTERFACE $<${vorlane_optimised}:_FORTIFY_SOURCE=2>)
target_compile_options(vorlane_options INTERFACE -Wdate-time -fstack-protector-strong -Wformat
  -Werror=format-security)
target_link_options(vorlane_options INTERFACE LINKER:-z,relro LINKER:-z,now)
