// The program's front-ends, one row each: how the command line names it, how it is opened, and
// what --help says of it. The first row is the default.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/console.hpp"
#include "platform/front_end.hpp"

namespace vorlane {

struct FrontEnd {
  // Its name, as in "this build has no NAME front-end" and the build's option VORLANE_NAME.
  std::string_view name;
  // It is chosen by --OPTION; what follows is the usage of its own options, if any.
  std::string_view option;
  std::string_view ownOptions;
  // Opens it: throws FrontEndUnavailable when it cannot be played here. Null when this build
  // was made without it.
  std::unique_ptr<Console> (*open)(const FrontEndOptions& options);
  // Its lines in --help, after the option (a line break starts the next one under the first).
  std::string_view help;
  // What a player who cannot use it here may try instead, added to the reason; may be empty.
  std::string_view elsewhere;
};

std::span<const FrontEnd> frontEnds();

// Runs the game on the front-end and shuts it down (the terminal restored, the window closed),
// then starts the companion the game asked for. Returns the exit status of vorlane: what the
// front-end or the companion ended with, 1 when the front-end cannot be opened (said in one
// line on standard error).
int runOn(const FrontEnd& frontEnd, const FrontEndOptions& options);

}  // namespace vorlane
