/*
 * Joins the game's console to the scripts of a web page, with calls going both ways. Outward,
 * WebConsole renders video memory to pixels and hands over pixels, tones, words and waits through
 * the EM_JS functions. Inward, the page calls the exported C functions, which reach the console
 * through gConsole and queue keys. Waits, sleeps and tones suspend the program until the page's
 * promise settles, and it is then that the browser can deliver keys.
 */
#include "platform/web/web_console.hpp"

#include <emscripten.h>

#include <cstdio>

#include "platform/audio/speaker_voice.hpp"
#include "platform/keys.hpp"
#include "platform/screen_text.hpp"
#include "platform/web/web_keys.hpp"

namespace vorlane {
namespace {

// The page's side of each operation is in its scripts (page_*.js), under vorlanePage.
EM_JS(void, pagePresent,
      (const std::uint32_t* pixels, int width, int height, std::uint32_t border, int cursorShown, int cursorX,
       int cursorY, int cursorWidth, int cursorHeight, std::uint32_t cursorColour),
      {
        const cursor =
            cursorShown ? {x : cursorX, y : cursorY, width : cursorWidth, height : cursorHeight, colour : cursorColour}
                        : null;
        vorlanePage.present(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height), width, height, border,
                            cursor);
      });
// Returns to C++ only once the awaited promise settles. Asyncify keeps a single suspended stack,
// so an export the page calls meanwhile must not suspend in its turn.
EM_ASYNC_JS(void, pageWaitForInput, (int ms), { await vorlanePage.waitForInput(ms); });
EM_ASYNC_JS(void, pageSleep, (int ms), { await vorlanePage.sleep(ms); });
EM_ASYNC_JS(void, pagePlayTone, (int hz, double seconds), { await vorlanePage.playTone(hz, seconds); });
EM_ASYNC_JS(void, pageFinishSound, (), { await vorlanePage.finishSound(); });
EM_JS(void, pageProgramEnded, (), { vorlanePage.programEnded(); });
EM_JS(void, pageSetVoice,
      (int rate, double level, double rampSeconds, double highPassA, double lowPassB, double stallSeconds,
       double aheadSeconds),
      { vorlanePage.setVoice(rate, level, rampSeconds, highPassA, lowPassB, stallSeconds, aheadSeconds); });
// The length goes along because a string_view need not end in a null byte.
EM_JS(void, pageTell, (const char* words, int length, int how),
      { vorlanePage.words.tell(UTF8ToString(words, length), how); });
EM_JS(void, pageKeyRead, (), { vorlanePage.words.keyRead(); });
EM_JS(void, pageSetTiming, (int cursorBlinkMs), { vorlanePage.screen.setTiming(cursorBlinkMs); });

// The page hands its keys to the one console of the program.
WebConsole* gConsole = nullptr;

}  // namespace

WebConsole::WebConsole(const FrontEndOptions& options) : options_(options) {
  setMonochrome(options.monochrome);
  setWantsWords(true);
  gConsole = this;
  // The page sounds the speaker's own voice at the voice's own rate: the filters' coefficients
  // are computed here, once, as the desktop's speaker computes them.
  pageSetVoice(voice::kSampleRate, voice::kLevel, voice::kRampSeconds,
               voice::highPassCoefficient(voice::kHighPassHz, voice::kSampleRate),
               voice::lowPassCoefficient(voice::kLowPassHz, voice::kSampleRate), voice::kStallAllowanceSeconds,
               voice::kQueueAheadSeconds);
  pageSetTiming(frame::kCursorBlinkMs);
}

// A name without a key text leaves the queue untouched, and the false travels back to the page as
// 0.
bool WebConsole::namedKey(std::string_view name, bool shift) {
  auto text = web::namedKeyText(name, shift);
  if (!text) return false;
  queueKey(std::move(*text));
  return true;
}

bool WebConsole::characterKey(char32_t ch) {
  auto text = keys::characterText(ch);
  if (!text) return false;
  queueKey(std::move(*text));
  return true;
}

void WebConsole::presentIfChanged() {
  const std::uint64_t change = video().changeCount();
  // The flag forces the first frame out even if the change count still equals presentedChange_'s
  // initial 0.
  if (presentedOnce_ && change == presentedChange_) return;
  frame::renderFrame(video(), frame::RenderOptions{options_.narrowGlyphs, false}, frame_);
  // The page blinks the cursor itself, so the program need not wake for it.
  const frame::CursorMark mark = frame::cursorMark(video(), options_.narrowGlyphs);
  // The pixels cross as a byte address, which pagePresent shifts into a 32-bit index (address 4096
  // is element 1024). The page gets a view of frame_, not a copy, so the picture holds only until
  // the next render.
  pagePresent(frame_.pixels.data(), frame_.width, frame_.height, frame::packRgb(frame::borderColour(video())),
              mark.shown ? 1 : 0, mark.x, mark.y, mark.width, mark.height, frame::packRgb(mark.colour));
  presentedChange_ = change;
  presentedOnce_ = true;
}

void WebConsole::waitForInput(int timeoutMs) {
  pageWaitForInput(timeoutMs);
  waitedSinceWords_ = true;
}

void WebConsole::sleepFor(double ms) {
  // Fractions are cut off: 16.7 sleeps 16 ms, and 0.5 still makes the call with 0, while zero or
  // less makes none.
  if (ms > 0) pageSleep(static_cast<int>(ms));
}

bool WebConsole::soundTone(int hz, float ticks) {
  const double seconds = ticks / kTicksPerSecond;
  // A silence goes to the page as 0 Hz with its length kept, so a rest is awaited like a note.
  if (seconds > 0) pagePlayTone(hz == kSilenceHz ? 0 : hz, seconds);
  return true;
}

void WebConsole::keyRead(const std::string& key) {
  (void)key;
  // After one wait only the first key read tells the page; further keys read before the next wait
  // find the flag cleared.
  if (waitedSinceWords_) pageKeyRead();
  waitedSinceWords_ = false;
}

void WebConsole::showWords(std::string_view words, Telling how) {
  waitedSinceWords_ = false;
  pageTell(words.data(), static_cast<int>(words.size()), static_cast<int>(how));
}

void WebConsole::finishSound() { pageFinishSound(); }

void WebConsole::programEnded() {
  // Draws whatever changed since the last presentation, so the final screen is on the canvas
  // before the page learns of the end.
  presentIfChanged();
  pageProgramEnded();
}

std::string WebConsole::snapshot() const { return toText(video()); }

}  // namespace vorlane

// What the page calls, between the program's waits.
extern "C" {
// Gives 1 when the key was queued, 0 when it has no key text or no console has been built yet.
EMSCRIPTEN_KEEPALIVE int webNamedKey(const char* name, int shift) {
  return vorlane::gConsole != nullptr && vorlane::gConsole->namedKey(name, shift != 0) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int webCharacterKey(unsigned codePoint) {
  return vorlane::gConsole != nullptr && vorlane::gConsole->characterKey(static_cast<char32_t>(codePoint)) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void webDescribeBoard() {
  if (vorlane::gConsole != nullptr) vorlane::gConsole->describeRequested();
}
EMSCRIPTEN_KEEPALIVE const char* webSnapshot() {
  // Static so that the returned pointer outlives the call; the next call overwrites the text, so
  // the page must copy it before then.
  static std::string text;
  text = vorlane::gConsole != nullptr ? vorlane::gConsole->snapshot() : std::string();
  return text.c_str();
}
}
