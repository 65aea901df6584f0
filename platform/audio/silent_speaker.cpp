// The speaker of a build without audio: there is never a device, and every tone keeps its
// length in silence.
#include <chrono>
#include <thread>

#include "platform/audio/speaker.hpp"
#include "platform/console.hpp"

namespace vorlane {

Speaker::Speaker(Opening opening, std::chrono::milliseconds closeWhenIdleFor)
    : opening_(opening), reason_("this build has no sound"), closeAfter_(closeWhenIdleFor) {}

Speaker::~Speaker() = default;

bool Speaker::available() { return false; }

const std::string& Speaker::unavailableReason() { return reason_; }

int Speaker::sampleRate() { return 0; }

bool Speaker::silent() { return true; }

void Speaker::finish() {}

bool Speaker::waitUntilClosed(std::chrono::milliseconds) { return true; }

void Speaker::playTone(int, float ticks) {
  const double seconds = ticks / kTicksPerSecond;
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace vorlane
