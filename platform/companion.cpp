#include "platform/companion.hpp"

namespace vorlane {

// Interim: no companion is started yet.
int startCompanion(const std::string&) { return 0; }

}  // namespace vorlane
