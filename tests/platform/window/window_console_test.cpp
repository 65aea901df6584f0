// The window on SDL's dummy display: key events become the game's key texts in the order
// typed, closing the window ends the program, and the window draws
// only when the screen changed.
#include "platform/window/window_console.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/keys.hpp"
#include "platform/screen_text.hpp"
#include "tests/support/frame_printers.hpp"

namespace vorlane {
namespace {

using keys::extended;

// A window on SDL's dummy display, with events pushed as if typed.
class WindowConsoleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  static void pushKey(SDL_Keycode keycode, std::uint16_t modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void pushEvent(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event event{};
    event.type = type;
    event.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
};

TEST_F(WindowConsoleTest, KeysTypedAheadArriveInOrder) {
  WindowConsole console(FrontEndOptions{});
  pushText("Y");
  pushKey(SDLK_y);  // the key press behind the text gives no second key
  pushText("y");
  pushKey(SDLK_KP_4);
  pushKey(SDLK_RETURN, KMOD_LALT);  // Alt+Enter is full screen, not a key
  pushKey(SDLK_DOWN);
  pushKey(SDLK_ESCAPE);
  EXPECT_EQ(console.pollKey(), "Y");
  EXPECT_EQ(console.pollKey(), "y");
  EXPECT_EQ(console.pollKey(), keys::kLeft);
  EXPECT_EQ(console.pollKey(), keys::kDown);
  EXPECT_EQ(console.pollKey(), keys::kEscape);
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(WindowConsoleTest, AnAltKeyIsOneExtendedKeyAndItsTextNoKey) {
  WindowConsole console(FrontEndOptions{});
  pushKey(SDLK_y, KMOD_LALT);
  pushText("y");  // what the system may also send for it
  pushKey(SDLK_n);
  pushText("n");
  EXPECT_EQ(console.pollKey(), extended(21));
  EXPECT_EQ(console.pollKey(), "n");
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(WindowConsoleTest, AltEnterTogglesFullScreen) {
  WindowConsole console(FrontEndOptions{});
  ASSERT_FALSE(console.fullScreen());
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushText("a");
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_TRUE(console.fullScreen());
  pushKey(SDLK_KP_ENTER, KMOD_RALT);
  pushText("b");
  EXPECT_EQ(console.pollKey(), "b");
  EXPECT_FALSE(console.fullScreen());
}

TEST_F(WindowConsoleTest, KeysTypedDuringAPauseWaitForTheNextPoll) {
  WindowConsole console(FrontEndOptions{});
  pushText("a");
  console.pause(1);
  pushText("b");
  console.pause(0);
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.pollKey(), "b");
}

TEST_F(WindowConsoleTest, ClosingTheWindowEndsTheProgram) {
  struct Case {
    const char* what;
    void (*push)();
  };
  const Case cases[] = {
      {"quit", [] { pushEvent(SDL_QUIT); }},
      {"close", [] { pushEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE); }},
      {"Ctrl+C", [] { pushKey(SDLK_c, KMOD_LCTRL); }},
  };
  for (const Case& c : cases) {
    WindowConsole console(FrontEndOptions{});
    c.push();
    EXPECT_THROW(console.pollKey(), FrontEndLeft) << c.what;
    c.push();
    EXPECT_THROW(console.pause(5), FrontEndLeft) << c.what;
  }
}

TEST_F(WindowConsoleTest, SignalsEndTheProgramWithTheirStatus) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, kWindowClosedStatus}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP},
               {SIGQUIT, 128 + SIGQUIT},      {SIGUSR1, 128 + SIGUSR1}, {SIGPIPE, 128 + SIGPIPE},
               {SIGALRM, 128 + SIGALRM}};
  for (const auto& c : cases) {
    WindowConsole console(FrontEndOptions{});
    std::raise(c.signal);
    try {
      console.pollKey();
      ADD_FAILURE() << "signal " << c.signal << " did not end the program";
    } catch (const FrontEndLeft& closed) {
      EXPECT_EQ(closed.status, c.status) << "signal " << c.signal;
    }
  }
  // A window closed after a SIGTERM of an earlier console is an ordinary close.
  WindowConsole console(FrontEndOptions{});
  pushEvent(SDL_QUIT);
  try {
    console.pollKey();
    ADD_FAILURE() << "the quit event did not end the program";
  } catch (const FrontEndLeft& closed) {
    EXPECT_EQ(closed.status, kWindowClosedStatus);
  }
}

TEST_F(WindowConsoleTest, ASignalEndsAKeyWaitThatSleeps) {
  WindowConsole console(FrontEndOptions{});
  console.locate(1, 1, 0);  // no cursor to blink: nothing but an event ends the wait
  std::atomic<bool> waiting{true};
  std::atomic<bool> rescued{false};
  std::thread signaller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::raise(SIGTERM);
    // Should the signal not end the wait, an event does, so the test ends all the same.
    for (int i = 0; i < 200 && waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waiting) {
      rescued = true;
      pushText("x");
    }
  });
  try {
    console.takeKey();
    ADD_FAILURE() << "the signal did not end the program";
  } catch (const FrontEndLeft& closed) {
    EXPECT_EQ(closed.status, 128 + SIGTERM);
  }
  waiting = false;
  signaller.join();
  EXPECT_FALSE(rescued) << "the wait slept on through the signal";
}

TEST_F(WindowConsoleTest, PresentsOnlyWhenTheScreenChanged) {
  WindowConsole console(FrontEndOptions{});
  console.locate(1, 1, 0);  // no blinking cursor to redraw
  pushText("1");
  EXPECT_EQ(console.pollKey(), "1");
  const long presents = console.presentCount();
  const long frames = console.frameCount();
  EXPECT_GE(presents, 1);
  // Polls that find keys while nothing changed draw nothing.
  for (int i = 0; i < 5; ++i) {
    pushText("2");
    EXPECT_EQ(console.pollKey(), "2");
  }
  EXPECT_EQ(console.presentCount(), presents);
  // A change is drawn once, at the next wait point.
  console.writeText("HELLO");
  console.setColor(14);
  EXPECT_EQ(console.presentCount(), presents);
  pushText("3");
  EXPECT_EQ(console.pollKey(), "3");
  EXPECT_EQ(console.presentCount(), presents + 1);
  EXPECT_EQ(console.frameCount(), frames + 1);
  // An exposed window is drawn again from the same frame.
  pushEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
  pushText("4");
  EXPECT_EQ(console.pollKey(), "4");
  EXPECT_EQ(console.presentCount(), presents + 2);
  EXPECT_EQ(console.frameCount(), frames + 1);
}

// What a present sends to the display: the whole window the first time, then only the
// picture of the cells that changed, and for a blink of the cursor its one cell.
TEST_F(WindowConsoleTest, SendsOnlyWhatChanged) {
  WindowConsole console(FrontEndOptions{false, false, false, 1});
  console.locate(5, 10, 0);
  pushText("1");
  EXPECT_EQ(console.pollKey(), "1");
  ASSERT_EQ(console.scale(), 1);
  EXPECT_EQ(console.lastUpdatePixels(), 736 * 416);
  const auto cell = [](int row, int column, int columns) {
    return frame::Rect{frame::kBorderPixels + (column - 1) * 9, frame::kBorderPixels + (row - 1) * 16, 9 * columns, 16};
  };
  console.writeText("AB");
  pushText("2");
  EXPECT_EQ(console.pollKey(), "2");
  EXPECT_EQ(console.lastUpdate(), cell(5, 10, 2));
  EXPECT_EQ(console.lastUpdatePixels(), 2 * 9 * 16);

  // A visible cursor: after the present that shows it, each present of its own is a blink.
  console.locate(7, 3, 1);
  pushText("3");
  EXPECT_EQ(console.pollKey(), "3");
  for (int blink = 0; blink < 2; ++blink) {
    const long presents = console.presentCount();
    for (int poll = 0; poll < 100 && console.presentCount() == presents; ++poll) {
      EXPECT_EQ(console.pollKey(), "");
    }
    ASSERT_GT(console.presentCount(), presents) << "the cursor never blinked";
    EXPECT_EQ(console.lastUpdate(), cell(7, 3, 1)) << "blink " << blink;
    EXPECT_EQ(console.lastUpdatePixels(), 9 * 16) << "blink " << blink;
  }
}

// Leaving full screen is seen under a window manager, in the end-to-end test: SDL's dummy
// display keeps the window at the display's size.
TEST_F(WindowConsoleTest, FullScreenFillsTheDisplay) {
  WindowConsole console(FrontEndOptions{false, false, false, 1});
  pushText("a");
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.placement(), (frame::Placement{{0, 0, 736, 416}, 1}));
  SDL_DisplayMode mode{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushText("b");
  EXPECT_EQ(console.pollKey(), "b");
  ASSERT_TRUE(console.fullScreen());
  EXPECT_EQ(console.placement(), frame::placeFrame({mode.w, mode.h}, {736, 416}, 1.0, true));
  EXPECT_EQ(console.lastUpdatePixels(), static_cast<long>(mode.w) * mode.h);
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushText("c");
  EXPECT_EQ(console.pollKey(), "c");
  EXPECT_FALSE(console.fullScreen());
}

TEST_F(WindowConsoleTest, ReportsTheAdapterAndTheTime) {
  WindowConsole colour(FrontEndOptions{});
  EXPECT_EQ(colour.equipmentByte() & 48, 32);
  const std::string time = colour.timeOfDay();
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  WindowConsole mono(FrontEndOptions{true, false});
  EXPECT_EQ(mono.equipmentByte() & 48, 48);
}

TEST_F(WindowConsoleTest, FrameDumpHoldsWhatTheWindowShows) {
  const std::string prefix = ::testing::TempDir() + "window_console_test_frame";
  setenv("VORLANE_FRAME_DUMP", prefix.c_str(), 1);
  {
    WindowConsole console(FrontEndOptions{false, true, false, 1});
    console.setColor(15, 1, 1);
    console.clearScreen();
    console.locate(2, 3, 0);
    console.writeText("HELLO");
    pushText("k");
    EXPECT_EQ(console.pollKey(), "k");
    frame::Frame expected;
    frame::renderFrame(console.video(), frame::RenderOptions{true, false}, expected);
    std::ifstream ppm(prefix + ".ppm", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    const std::string header = "P6\n656 416\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + expected.pixels.size() * 3);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
      const std::uint32_t p = expected.pixels[i];
      const std::size_t at = header.size() + i * 3;
      mismatches += static_cast<std::uint8_t>(bytes[at]) != ((p >> 16) & 0xFF) ||
                    static_cast<std::uint8_t>(bytes[at + 1]) != ((p >> 8) & 0xFF) ||
                    static_cast<std::uint8_t>(bytes[at + 2]) != (p & 0xFF);
    }
    EXPECT_EQ(mismatches, 0u);
    std::ifstream txt(prefix + ".txt");
    std::string head;
    std::getline(txt, head);
    const std::string screen((std::istreambuf_iterator<char>(txt)), std::istreambuf_iterator<char>());
    EXPECT_EQ(head.rfind("frame ", 0), 0u) << head;
    EXPECT_NE(head.find(" mode text scale 1 "), std::string::npos) << head;
    EXPECT_EQ(screen, toText(console.video()));
    EXPECT_NE(screen.find("\n 2 |  HELLO "), std::string::npos) << screen;
  }
  unsetenv("VORLANE_FRAME_DUMP");
  std::remove((prefix + ".ppm").c_str());
  std::remove((prefix + ".txt").c_str());
}

}  // namespace
}  // namespace vorlane
