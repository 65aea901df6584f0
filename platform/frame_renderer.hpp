// The PC screen as a monitor shows it, turned into RGB pixels: text in the VGA glyphs and
// colours, the 320x200 frame doubled, and the border around both. Needs no display, so the
// image the window or the web page shows can be computed anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.hpp"
#include "platform/video_memory.hpp"

namespace vorlane::frame {

// The border around the screen proper, in frame pixels, on every side.
inline constexpr int kBorderPixels = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kScreenHeight = VideoMemory::kRows * kGlyphHeight;  // 400
// Graphics pixels are doubled both ways: 320x200 shows as 640x400.
inline constexpr int kGraphicsZoom = 2;
// The underline cursor covers these scan lines of its cell, as the VGA text mode sets it.
inline constexpr int kCursorFirstLine = 13;
inline constexpr int kCursorLastLine = 14;
// Each phase of its blink, shown then hidden, as the VGA shows it (16 frames at 70 Hz): the
// window blinks it and the web page is handed it.
inline constexpr int kCursorBlinkMs = 229;

struct RenderOptions {
  bool narrowGlyphs = false;  // 8x16 glyphs (640 wide) instead of 9x16 (720 wide)
  bool cursorOn = false;      // the blink phase in which a visible text cursor shows
};

// Pixels as 0x00RRGGBB, row by row.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

using palette::packRgb;

int glyphWidth(bool narrowGlyphs);
// The screen proper: 720 or 640 wide, 400 high. Graphics is centred in the same area, so
// the window keeps its size across mode changes.
int screenWidth(bool narrowGlyphs);
int frameWidth(bool narrowGlyphs);
inline constexpr int kFrameHeight = kScreenHeight + 2 * kBorderPixels;

// The colour around the screen: the border colour in text mode; in the 320x200 mode the
// background colour, which a colour adapter also shows in the overscan.
palette::Rgb borderColour(const VideoMemory& video);

// Where the underline cursor shows in the frame, and in which colour (the foreground of
// the cell under it). `shown` is false when the cursor is hidden or the mode has none.
struct CursorMark {
  bool shown = false;
  int x = 0, y = 0, width = 0, height = 0;
  palette::Rgb colour{};
};
CursorMark cursorMark(const VideoMemory& video, bool narrowGlyphs);

// Renders the whole frame, border included, into `frame` (resized as needed).
void renderFrame(const VideoMemory& video, const RenderOptions& options, Frame& frame);

// A rectangle of frame pixels.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// What a frame was last rendered from, so that the next render redraws only what changed.
// Empty (as constructed) it stands for a frame not yet drawn.
struct RenderedScreen {
  bool drawn = false;
  ScreenMode mode = ScreenMode::Text;
  bool narrowGlyphs = false;
  palette::Rgb border{};
  std::vector<Cell> cells;           // text: the 80x25 cells shown
  std::vector<std::uint8_t> pixels;  // graphics: the 320x200 pixels shown
  int graphicsBackground = 0;
  int palette = 0;
  CursorMark cursor;  // the underline as drawn (shown is false when it is not)
};

// Brings `frame` up to date with the screen as renderFrame would draw it, redrawing only the
// cells (or graphics rows) that differ from `shown`, and records the screen in `shown`.
// Returns the rectangles of the frame that changed, top to bottom: one per band of
// neighbouring rows changed across the same columns, or the whole frame when the mode, the
// glyph width or the border changed. A blink of the cursor is its one cell.
std::vector<Rect> updateFrame(const VideoMemory& video, const RenderOptions& options, Frame& frame,
                              RenderedScreen& shown);

// The frame as the bytes of a binary PPM (P6) file.
std::string encodePpm(const Frame& frame);
// The frame as a binary PPM (P6) file; false when it cannot be written.
bool writePpm(const Frame& frame, const std::string& path);

}  // namespace vorlane::frame
