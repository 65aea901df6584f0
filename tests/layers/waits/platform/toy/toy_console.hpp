// A console that takes two waits from the base: its own pause hides the base's rule, and so
// does the definition below.
#pragma once

#include "platform/console.hpp"

namespace vorlane {

class ToyConsole : public Console {
 public:
  void pause(int counts);
  std::string takeKey();

 protected:
  void sleepFor(double ms) override;
};

inline void ToyConsole::pause(int counts) { sleepFor(counts); }

}  // namespace vorlane
