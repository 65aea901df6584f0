/*
 * Holds the table of front-ends and plays the game on the row the caller picks. The row's opener
 * yields a console, runVorlane plays on it, and how that ends, by a return or by an exception,
 * decides the exit status and whether a companion is looked for. Exceptions not caught here pass
 * on to the caller.
 */
#include "app/front_ends.hpp"

#include <cctype>
#include <string>

#include "app/companion.hpp"
#include "flow/program_flow.hpp"
#include "platform/lines/lines.hpp"
#include "platform/terminal/terminal.hpp"
#include "platform/window/window.hpp"

// The build defines VORLANE_HAVE_NAME as 1 or 0 for every front-end of its list: a front-end
// left out of the build is never named, so nothing of it needs to be linked.
#define VORLANE_OPEN_IF(built, open) VORLANE_OPEN_IF_EXPANDED(built, open)
// The extra level lets VORLANE_HAVE_LINES become 1 or 0 before ## pastes it, as ## does not expand
// its operands: 1 gives VORLANE_OPEN_IF_1(openLines), then &vorlane::openLines.
#define VORLANE_OPEN_IF_EXPANDED(built, open) VORLANE_OPEN_IF_##built(open)
#define VORLANE_OPEN_IF_1(open) &vorlane::open
#define VORLANE_OPEN_IF_0(open) nullptr

namespace vorlane {
namespace {

constexpr FrontEnd kFrontEnds[] = {
    {"terminal", "terminal", "", VORLANE_OPEN_IF(VORLANE_HAVE_TERMINAL, openTerminal),
     "play in this terminal (the default)",
     "to play line by line (through pipes too), run vorlane --lines; in a window, vorlane --window"},
    {"lines", "lines", "", VORLANE_OPEN_IF(VORLANE_HAVE_LINES, openLines),
     "tell the game line by line, for screen readers and braille:\nno screen drawn, a sentence a line; ? describes the "
     "board",
     ""},
    {"window", "window", " [--narrow] [--aspect] [--scale N]", VORLANE_OPEN_IF(VORLANE_HAVE_WINDOW, openWindow),
     "play in a window of its own; Alt+Enter toggles full screen",
     "to play in the terminal, run vorlane without --window"},
};

}  // namespace

// The table has static storage, so pointers to its rows stay valid until the program ends.
std::span<const FrontEnd> frontEnds() { return kFrontEnds; }

int runOn(const FrontEnd& frontEnd, const FrontEndOptions& options) {
  if (frontEnd.open == nullptr) {
    std::string option = "VORLANE_";
    for (const char c : frontEnd.name) option += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    reportError("this build has no " + std::string(frontEnd.name) + " front-end (it was configured with " + option +
                "=OFF)");
    return 1;
  }
  std::unique_ptr<Console> console;
  try {
    console = frontEnd.open(options);
  } catch (const FrontEndUnavailable& unavailable) {
    std::string message = unavailable.what();
    if (!frontEnd.elsewhere.empty()) message += "; " + std::string(frontEnd.elsewhere);
    reportError(message);
    return 1;
  }
  // Stays empty when runVorlane simply returns; startCompanion then finds only a path set in
  // VORLANE_COMPANION, and otherwise gives 0.
  std::string companion;
  try {
    runVorlane(*console);
  } catch (const ProgramEnded& ended) {
    companion = ended.companion;
  } catch (const FrontEndLeft& left) {
    // Leaving this way starts no companion.
    console.reset();
    return left.status;
  }
  // The front-end is shut down, the terminal restored, before the companion starts.
  console.reset();
  // On success the process is replaced and no destructor runs, hence the explicit reset.
  return startCompanion(companion);
}

}  // namespace vorlane
