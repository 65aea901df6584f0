#include <iostream>

#include "platform/front_end.hpp"

namespace vorlane {

// Interim: the window realisation arrives with its own unit.
int runInWindow(const FrontEndOptions&) {
  std::cerr << "vorlane: the window front-end is not built yet\n";
  return 1;
}

}  // namespace vorlane
