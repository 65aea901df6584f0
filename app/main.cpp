// vorlane: picks a realisation of the console from the command line (the game itself takes
// no options), runs the game on it, shuts the realisation down (restoring the terminal), then
// starts the companion program; anything that went wrong is reported in one line.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "app/companion.hpp"
#include "flow/program_flow.hpp"
#include "platform/front_end.hpp"
#ifdef VORLANE_HAVE_TERMINAL
#include "platform/terminal/terminal_console.hpp"
#endif
#ifdef VORLANE_HAVE_WINDOW
#include "platform/window/window_console.hpp"
#endif

namespace {

using vorlane::FrontEndOptions;

#ifdef VORLANE_HAVE_TERMINAL
int runInTerminal(const FrontEndOptions& options) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "vorlane: standard input and output must be a terminal; to play in a window, run "
                 "vorlane --window\n";
    return 1;
  }
  std::string companion;
  try {
    vorlane::TerminalConsole console(options);
    vorlane::runVorlane(console);
  } catch (const vorlane::ProgramEnded& ended) {
    companion = ended.companion;
  } catch (const vorlane::TerminalLeft& left) {
    return left.status;
  }
  // The console is gone and the terminal restored before the companion starts.
  return vorlane::startCompanion(companion);
}
#endif

#ifdef VORLANE_HAVE_WINDOW
int runInWindow(const FrontEndOptions& options) {
  std::unique_ptr<vorlane::WindowConsole> console;
  try {
    console = std::make_unique<vorlane::WindowConsole>(options);
  } catch (const vorlane::NoDisplay& noDisplay) {
    std::cerr << "vorlane: " << noDisplay.what() << "; to play in the terminal, run vorlane without --window\n";
    return 1;
  }
  std::string companion;
  try {
    vorlane::runVorlane(*console);
  } catch (const vorlane::ProgramEnded& ended) {
    companion = ended.companion;
  } catch (const vorlane::WindowClosed& closed) {
    console.reset();
    return closed.status;
  }
  // The window closes before the companion starts.
  console.reset();
  return vorlane::startCompanion(companion);
}
#endif

// A front-end this build was made without.
[[maybe_unused]] int notBuilt(const char* what, const char* option) {
  std::cerr << "vorlane: this build has no " << what << " front-end (it was configured with " << option
            << "=OFF)\n";
  return 1;
}

int run(bool window, const FrontEndOptions& options) {
  if (window) {
#ifdef VORLANE_HAVE_WINDOW
    return runInWindow(options);
#else
    return notBuilt("window", "VORLANE_WINDOW");
#endif
  }
#ifdef VORLANE_HAVE_TERMINAL
  return runInTerminal(options);
#else
  return notBuilt("terminal", "VORLANE_TERMINAL");
#endif
}

constexpr std::string_view kUsage = "usage: vorlane [--terminal | --window] [--mono] [--narrow] [--help] [--version]";

void printHelp() {
  std::cout << kUsage << "\n\n"
            << "A patience card game of the DOS era.\n\n"
            << "  --terminal  play in this terminal (the default)\n"
            << "  --window    play in a window of its own\n"
            << "  --mono      monochrome: the text title, reverse video for the cards\n"
            << "              (also when NO_COLOR is set)\n"
            << "  --narrow    window: 8-pixel-wide characters instead of 9\n"
            << "  --help      show this help\n"
            << "  --version   show the version\n";
}

}  // namespace

int main(int argc, char** argv) {
  FrontEndOptions options;
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--terminal") {
      window = false;
    } else if (option == "--window") {
      window = true;
    } else if (option == "--mono") {
      options.monochrome = true;
    } else if (option == "--narrow") {
      options.narrowGlyphs = true;
    } else if (option == "--help" || option == "-h") {
      printHelp();
      return 0;
    } else if (option == "--version") {
      std::cout << "vorlane " VORLANE_VERSION "\nVORLANE - VER881121QR\n";
      return 0;
    } else {
      std::cerr << "vorlane: unknown option '" << option << "'\n" << kUsage << '\n';
      return 2;
    }
  }
  // The NO_COLOR convention: set and not empty.
  if (const char* noColor = std::getenv("NO_COLOR"); noColor != nullptr && noColor[0] != '\0') {
    options.monochrome = true;
  }
  try {
    return run(window, options);
  } catch (const std::exception& error) {
    std::cerr << "vorlane: " << error.what() << '\n';
  } catch (...) {
    std::cerr << "vorlane: stopped by an unexpected error\n";
  }
  return 1;
}
