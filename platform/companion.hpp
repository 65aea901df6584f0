// Starting the companion program once this one has ended.
#pragma once

#include <string>

namespace vorlane {

// Starts the companion program that `name` stands for, if one is configured or installed,
// without a shell; returns the exit status this program should end with.
int startCompanion(const std::string& name);

}  // namespace vorlane
