#include <iostream>

#include "platform/front_end.hpp"

namespace vorlane {

// Interim: the terminal realisation arrives with its own unit.
int runInTerminal(const FrontEndOptions&) {
  std::cerr << "vorlane: the terminal front-end is not built yet\n";
  return 1;
}

}  // namespace vorlane
