#include "platform/speaker.hpp"

#include <chrono>
#include <thread>

#include "platform/console.hpp"

namespace vorlane {

// Interim: silent tones of the right length. The square-wave voice arrives with the
// terminal front-end.
Speaker::Speaker() = default;
Speaker::~Speaker() = default;

void Speaker::playTone(int /*hz*/, float ticks) {
  std::this_thread::sleep_for(std::chrono::duration<double>(ticks / kTicksPerSecond));
}

}  // namespace vorlane
