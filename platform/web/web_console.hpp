// The game in a web page (WebAssembly): the screen drawn on a canvas by the window's own
// renderer, keys from the page through the shared key table, tones on WebAudio. The program
// is built with ASYNCIFY: at every wait its stack is put aside and the browser has its
// thread back, so a waiting game costs the page nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/frame_renderer.hpp"
#include "platform/front_end.hpp"

namespace vorlane {

class WebConsole : public Console {
 public:
  explicit WebConsole(const FrontEndOptions& options);

  // A key of the page: a key name of the browser ("ArrowUp", "Enter", "F1", ...) or a typed
  // character. False when the game's keyboard has no such key, so the browser keeps it.
  bool namedKey(std::string_view name, bool shift);
  bool characterKey(char32_t ch);

  // The page's own key or control asks for the board in words; however many requests come,
  // one answer comes at the program's next wait for a key.
  void describeRequested() { requestDescription(); }

  // The program has ended: the page says so and offers a new one.
  void programEnded();

  // The video memory as text (platform/screen_text.hpp), for the end-to-end tests.
  std::string snapshot() const;

 protected:
  // Keys arrive from the page between the program's waits, straight into the queue.
  void gatherInput() override {}
  void presentIfChanged() override;
  void waitForInput(int timeoutMs) override;
  void sleepFor(double ms) override;
  bool soundTone(int hz, float ticks) override;
  // The words go to the page's live regions. A key the program reads after it has waited for
  // input starts the page's messages afresh, so they hold what the player's last key brought;
  // a key typed ahead and read (or dropped) before any wait keeps the words just told.
  void keyRead(const std::string& key) override;
  void showWords(std::string_view words, Telling how) override;
  void finishSound() override;

 private:
  FrontEndOptions options_;
  frame::Frame frame_;
  std::uint64_t presentedChange_ = 0;
  bool presentedOnce_ = false;
  bool waitedSinceWords_ = false;
};

}  // namespace vorlane
