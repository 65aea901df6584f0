// The game with an SDL it cannot use, found where the program looks for SDL (the test runs
// with a stand-in library first on the library path): too old, or lacking a function the
// game calls. The terminal's speaker is silent and the window says why it cannot open, in
// one reason; nothing aborts, on no thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/audio/speaker.hpp"
#include "platform/console.hpp"
#include "platform/sdl/sdl_library.hpp"
#ifdef VORLANE_HAVE_WINDOW
#include "platform/window/window.hpp"
#endif

namespace vorlane {
namespace {

// What the stand-in on the library path (its folder is named after it) is refused for.
std::string expectedReason() {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  const std::string name = path != nullptr ? path : "";
  if (name.ends_with("/sdl_too_old")) return "the SDL library here is too old: 2.0.14 (SDL 2.0.18 or later is needed)";
  if (name.ends_with("/sdl_incomplete"))
    return "the SDL library here lacks SDL_TLSCleanup (SDL 2.0.18 or later is needed)";
  return "(no stand-in SDL on the library path)";
}

TEST(UnusableSdl, TheLoaderRefusesItWithTheReason) {
  std::string reason;
  EXPECT_FALSE(sdl::load(reason));
  EXPECT_NE(reason.find(expectedReason()), std::string::npos) << reason;
}

TEST(UnusableSdl, TheSpeakerPlaysInSilenceWhicheverWayItOpens) {
  for (const Speaker::Opening opening : {Speaker::Opening::OnFirstUse, Speaker::Opening::AtOnce}) {
    const auto start = std::chrono::steady_clock::now();
    {
      Speaker speaker(opening);
      speaker.playTone(kSilenceHz, 1);  // the game's first sound is a rest: the device opens meanwhile
      speaker.playTone(1000, 1);
      EXPECT_FALSE(speaker.available());
      EXPECT_NE(speaker.unavailableReason().find(expectedReason()), std::string::npos) << speaker.unavailableReason();
    }  // its thread ends and it goes, without an exception
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
        << "the tones keep their length in silence";
  }
}

#ifdef VORLANE_HAVE_WINDOW
TEST(UnusableSdl, TheWindowCannotOpenAndSaysWhy) {
  try {
    openWindow(FrontEndOptions{});
    ADD_FAILURE() << "a window opened";
  } catch (const NoDisplay& noDisplay) {
    EXPECT_NE(std::string(noDisplay.what()).find(expectedReason()), std::string::npos) << noDisplay.what();
  }
}
#endif

}  // namespace
}  // namespace vorlane
