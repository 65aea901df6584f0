// Starting the companion program once this one has ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// The environment variable that names the companion program (a path, never a command line).
inline constexpr const char* kCompanionVariable = "VORLANE_COMPANION";

// Where the companion program that `name` stands for is: the path `configured` names when it
// is set and not empty (used as given, whether or not it exists), or else the executable file
// named `name` in lower case inside `programDirectory` when one is there (anything else of that
// name, a directory, a FIFO, a file that cannot be run, is not a companion). Nothing when
// neither is.
std::optional<std::string> findCompanion(const std::string& name, const char* configured,
                                         const std::string& programDirectory);

// The directory of the running executable, from /proc/self/exe; empty when it is unknown.
std::string programDirectory();

// Starts the companion program that `name` stands for, if one is configured through
// VORLANE_COMPANION or installed beside the running executable: the process is replaced by
// it, with no shell and no arguments, so this only returns when it could not be started.
// Returns the exit status this program should end with: 0 when no companion is configured
// or installed, 1 (after one line on stderr) when it could not be started.
int startCompanion(const std::string& name);

// Writes one line on standard error: "vorlane: " and the message. (Through stdio rather than
// the C++ streams, whose start-up alone maps half a megabyte more of the C++ library.)
void reportError(std::string_view message);

}  // namespace vorlane
