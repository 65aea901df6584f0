// vorlane: picks a realisation of the console from the command line (the game itself takes
// no options), runs the game on it, shuts the realisation down (restoring the terminal), then
// starts the companion program; anything that went wrong is reported in one line.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/companion.hpp"
#include "flow/program_flow.hpp"
#include "platform/front_end.hpp"
#ifdef VORLANE_HAVE_TERMINAL
#include "platform/terminal/terminal.hpp"
#endif
#ifdef VORLANE_HAVE_WINDOW
#include "platform/window/window.hpp"
#endif

namespace {

using vorlane::FrontEndOptions;

#ifdef VORLANE_HAVE_TERMINAL
int runInTerminal(const FrontEndOptions& options) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    vorlane::reportError("standard input and output must be a terminal; to play in a window, run vorlane --window");
    return 1;
  }
  std::string companion;
  try {
    const std::unique_ptr<vorlane::Console> console = vorlane::openTerminal(options);
    vorlane::runVorlane(*console);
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
  std::unique_ptr<vorlane::Console> console;
  try {
    console = vorlane::openWindow(options);
  } catch (const vorlane::NoDisplay& noDisplay) {
    vorlane::reportError(std::string(noDisplay.what()) + "; to play in the terminal, run vorlane without --window");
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
  vorlane::reportError(std::string("this build has no ") + what + " front-end (it was configured with " + option +
                       "=OFF)");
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

constexpr std::string_view kUsage =
    "usage: vorlane [--terminal | --window [--narrow] [--aspect] [--scale N]] [--mono]\n"
    "       vorlane --help | --version";
constexpr std::string_view kTryHelp = "Try 'vorlane --help' for more information.";
// Enough for the largest displays made; a larger window than the display helps nobody.
constexpr int kLargestScale = 10;

constexpr std::string_view kHelp =
    "A patience card game of the DOS era.\n\n"
    "  --terminal  play in this terminal (the default)\n"
    "  --window    play in a window of its own; Alt+Enter toggles full screen\n"
    "  --mono      monochrome: the text title, reverse video for the cards\n"
    "              (also when NO_COLOR is set and not empty)\n"
    "  -h, --help  show this help\n"
    "  --version   show the version\n\n"
    "In the window:\n"
    "  --narrow    8-pixel-wide characters instead of 9\n"
    "  --aspect    the 4:3 shape a monitor of the time gave the picture\n"
    "  --scale N   open at N times the picture's size (1 to 10); without it the\n"
    "              window takes the largest whole scale that fills most of the\n"
    "              display, or fills the display with a sharp scale\n\n"
    "Options may be abbreviated where that is unambiguous; -- ends them.\n";

// A usage error: one line saying what is wrong, the pointer to --help, status 2.
int usageError(const std::string& message) {
  if (!message.empty()) vorlane::reportError(message);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(kTryHelp.size()), kTryHelp.data());
  return 2;
}

// Prints to standard output and reports a write error there (a full disk, a closed output)
// as the GNU programs do, so `vorlane --help > /dev/full` fails instead of succeeding.
int printAndExit(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
  vorlane::reportError(std::string("write error: ") + std::strerror(errno));
  return 1;
}

bool parseScale(const char* text, int& scale) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > kLargestScale) return false;
  scale = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // getopt_long names the program in its messages by argv[0]: the game's own name, as in ours.
  static char programName[] = "vorlane";
  if (argc > 0) argv[0] = programName;
  enum : int { kTerminal = 256, kWindow, kMono, kNarrow, kAspect, kScale, kVersion };
  static const option kOptions[] = {
      {"terminal", no_argument, nullptr, kTerminal},
      {"window", no_argument, nullptr, kWindow},
      {"mono", no_argument, nullptr, kMono},
      {"narrow", no_argument, nullptr, kNarrow},
      {"aspect", no_argument, nullptr, kAspect},
      {"scale", required_argument, nullptr, kScale},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  FrontEndOptions options;
  bool window = false;
  // The options given that only the window knows, for the error when it is not asked for.
  std::vector<std::string> windowOnly;
  const auto noteWindowOnly = [&windowOnly](const char* name) {
    if (std::find(windowOnly.begin(), windowOnly.end(), name) == windowOnly.end()) windowOnly.emplace_back(name);
  };
  optind = 1;
  for (;;) {
    const int choice = getopt_long(argc, argv, "h", kOptions, nullptr);
    if (choice == -1) break;
    switch (choice) {
      case kTerminal: window = false; break;
      case kWindow: window = true; break;
      case kMono: options.monochrome = true; break;
      case kNarrow:
        options.narrowGlyphs = true;
        noteWindowOnly("--narrow");
        break;
      case kAspect:
        options.aspect = true;
        noteWindowOnly("--aspect");
        break;
      case kScale:
        if (!parseScale(optarg, options.scale)) {
          return usageError("invalid scale '" + std::string(optarg) + "': give a whole number from 1 to " +
                            std::to_string(kLargestScale));
        }
        noteWindowOnly("--scale");
        break;
      case 'h': return printAndExit(std::string(kUsage) + "\n\n" + std::string(kHelp));
      case kVersion: return printAndExit("vorlane " VORLANE_VERSION "\nVORLANE - VER881121QR\n");
      default: return usageError("");  // getopt_long has said what was wrong
    }
  }
  if (optind < argc) return usageError("extra operand '" + std::string(argv[optind]) + "' (the game takes none)");
  if (!window && !windowOnly.empty()) {
    std::string names = windowOnly.front();
    for (std::size_t i = 1; i < windowOnly.size(); ++i) {
      names += (i + 1 == windowOnly.size() ? " and " : ", ") + windowOnly[i];
    }
    const char* verb = windowOnly.size() == 1 ? " applies" : " apply";
    return usageError(names + verb + " to the window only; add --window");
  }
  // The NO_COLOR convention: set and not empty.
  if (const char* noColor = std::getenv("NO_COLOR"); noColor != nullptr && noColor[0] != '\0') {
    options.monochrome = true;
  }
  try {
    return run(window, options);
  } catch (const std::exception& error) {
    vorlane::reportError(error.what());
  } catch (...) {
    vorlane::reportError("stopped by an unexpected error");
  }
  return 1;
}
