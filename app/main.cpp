// vorlane: picks a front-end from the command line (the game itself takes no options; the
// front-ends are the table of app/front_ends.cpp) and runs the game on it; anything that went
// wrong is reported in one line.
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/companion.hpp"
#include "app/front_ends.hpp"
#include "platform/front_end.hpp"

namespace {

using vorlane::FrontEnd;
using vorlane::FrontEndOptions;

constexpr std::string_view kTryHelp = "Try 'vorlane --help' for more information.";
// Enough for the largest displays made; a larger window than the display helps nobody.
constexpr int kLargestScale = 10;

// The front-ends' options, each with what the table says of it.
std::string usage() {
  std::string text = "usage: vorlane [";
  for (const FrontEnd& frontEnd : vorlane::frontEnds()) {
    if (&frontEnd != vorlane::frontEnds().data()) text += " | ";
    text += "--" + std::string(frontEnd.option) + std::string(frontEnd.ownOptions);
  }
  return text + "] [--mono]\n       vorlane --help | --version";
}

std::string help() {
  constexpr std::size_t kOptionWidth = 12;
  std::string text = usage() + "\n\nA patience card game of the DOS era.\n\n";
  for (const FrontEnd& frontEnd : vorlane::frontEnds()) {
    std::string option = "--" + std::string(frontEnd.option);
    option.resize(std::max(kOptionWidth, option.size() + 2), ' ');
    text += "  " + option;
    for (const char c : frontEnd.help) text += c == '\n' ? "\n  " + std::string(kOptionWidth, ' ') : std::string(1, c);
    text += "\n";
  }
  return text +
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
         "Keys of the game:\n"
         "  Left, Right  move the pointer between the columns\n"
         "  Down         remove the bottom card under the pointer\n"
         "  Up           move the bottom card under the pointer into an empty column\n"
         "  Enter        deal the next row\n"
         "  Q            quit the game (it is judged as at the end of the deck)\n"
         "  Y, N         answer the questions; any key ends the title, turns a page\n"
         "  ?            with --lines: the board in words (the game never gets it)\n"
         "  Ctrl-C       leave at once\n\n"
         "Options may be abbreviated where that is unambiguous; -- ends them.\n";
}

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

// A standard descriptor that was closed when the program started is held on /dev/null, opened
// for reading only: input then ends at once and output fails as on a closed descriptor, while
// no descriptor the program opens itself (the wake-up pipe of a console, a file) can take its
// number and be taken for the player's input or output.
void holdClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", O_RDONLY | O_NOCTTY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  holdClosedStandardDescriptors();
  // getopt_long names the program in its messages by argv[0]: the game's own name, as in ours.
  static char programName[] = "vorlane";
  if (argc > 0) argv[0] = programName;
  // The front-ends' options are numbered from kFirstFrontEnd in the order of their table.
  enum : int { kMono = 256, kNarrow, kAspect, kScale, kVersion, kFirstFrontEnd };
  const std::span<const FrontEnd> frontEnds = vorlane::frontEnds();
  std::vector<std::string> frontEndOptions;
  for (const FrontEnd& frontEnd : frontEnds) frontEndOptions.emplace_back(frontEnd.option);
  std::vector<option> options = {
      {"mono", no_argument, nullptr, kMono},     {"narrow", no_argument, nullptr, kNarrow},
      {"aspect", no_argument, nullptr, kAspect}, {"scale", required_argument, nullptr, kScale},
      {"help", no_argument, nullptr, 'h'},       {"version", no_argument, nullptr, kVersion},
  };
  for (std::size_t i = 0; i < frontEnds.size(); ++i) {
    options.push_back({frontEndOptions[i].c_str(), no_argument, nullptr, kFirstFrontEnd + static_cast<int>(i)});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  FrontEndOptions chosen;
  const FrontEnd* frontEnd = &frontEnds.front();
  // The options given that only the window knows, for the error when it is not asked for.
  std::vector<std::string> windowOnly;
  const auto noteWindowOnly = [&windowOnly](const char* name) {
    if (std::find(windowOnly.begin(), windowOnly.end(), name) == windowOnly.end()) windowOnly.emplace_back(name);
  };
  optind = 1;
  for (;;) {
    const int choice = getopt_long(argc, argv, "h", options.data(), nullptr);
    if (choice == -1) break;
    if (choice >= kFirstFrontEnd) {
      frontEnd = &frontEnds[static_cast<std::size_t>(choice - kFirstFrontEnd)];
      continue;
    }
    switch (choice) {
      case kMono: chosen.monochrome = true; break;
      case kNarrow:
        chosen.narrowGlyphs = true;
        noteWindowOnly("--narrow");
        break;
      case kAspect:
        chosen.aspect = true;
        noteWindowOnly("--aspect");
        break;
      case kScale:
        if (!parseScale(optarg, chosen.scale)) {
          return usageError("invalid scale '" + std::string(optarg) + "': give a whole number from 1 to " +
                            std::to_string(kLargestScale));
        }
        noteWindowOnly("--scale");
        break;
      case 'h': return printAndExit(help());
      case kVersion: return printAndExit("vorlane " VORLANE_VERSION "\nVORLANE - VER881121QR\n");
      default: return usageError("");  // getopt_long has said what was wrong
    }
  }
  if (optind < argc) return usageError("extra operand '" + std::string(argv[optind]) + "' (the game takes none)");
  if (frontEnd->name != "window" && !windowOnly.empty()) {
    std::string names = windowOnly.front();
    for (std::size_t i = 1; i < windowOnly.size(); ++i) {
      names += (i + 1 == windowOnly.size() ? " and " : ", ") + windowOnly[i];
    }
    const char* verb = windowOnly.size() == 1 ? " applies" : " apply";
    return usageError(names + verb + " to the window only; add --window");
  }
  // The NO_COLOR convention: set and not empty.
  if (const char* noColor = std::getenv("NO_COLOR"); noColor != nullptr && noColor[0] != '\0') {
    chosen.monochrome = true;
  }
  try {
    return vorlane::runOn(*frontEnd, chosen);
  } catch (const std::exception& error) {
    vorlane::reportError(error.what());
  } catch (...) {
    vorlane::reportError("stopped by an unexpected error");
  }
  return 1;
}
