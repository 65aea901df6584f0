/*
 * Turns the emulated video memory into a frame of packed RGB pixels, and can write such a frame to
 * an image file. renderFrame sizes the frame and floods it with the border colour, then the text
 * or graphics renderer paints over the inside, so neither draws a border itself. The cursor goes
 * on last, over the finished text. Text, cursor and frame size take their widths from the same
 * glyph width, which keeps them aligned in both the 8 and 9 pixel layouts.
 */
#include "platform/window_render.hpp"

#include <algorithm>
#include <fstream>

#include "platform/fonts.hpp"

namespace vorlane::window {

int glyphWidth(bool narrowGlyphs) { return narrowGlyphs ? 8 : 9; }

int screenWidth(bool narrowGlyphs) { return VideoMemory::kColumns * glyphWidth(narrowGlyphs); }

int frameWidth(bool narrowGlyphs) { return screenWidth(narrowGlyphs) + 2 * kBorderPixels; }

// In graphics mode the surround follows the graphics background, not the text border setting. The
// mask keeps the index within 16 colours.
palette::Rgb borderColour(const VideoMemory& video) {
  if (video.mode() == ScreenMode::Graphics) return palette::kText[video.graphicsBackground() & 15];
  return palette::kText[video.border() & 15];
}

namespace {

// The glyph row of `ch` as bits, leftmost pixel in bit (width - 1).
unsigned glyphRow(std::uint8_t ch, int line, bool narrowGlyphs) {
  return narrowGlyphs ? fonts::kVga8x16[ch][line] : fonts::kVga9x16[ch][line];
}

void renderText(const VideoMemory& video, const RenderOptions& options, Frame& frame) {
  const int width = glyphWidth(options.narrowGlyphs);
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      const Cell& cell = video.cell(row, column);
      const std::uint32_t fg = packRgb(palette::kText[cell.fg & 15]);
      const std::uint32_t bg = packRgb(palette::kText[cell.bg & 15]);
      // Rows and columns count from 1: with 8-pixel glyphs, column 3 starts 16 pixels inside the
      // border.
      const int x0 = kBorderPixels + (column - 1) * width;
      const int y0 = kBorderPixels + (row - 1) * kGlyphHeight;
      for (int line = 0; line < kGlyphHeight; ++line) {
        const unsigned bits = glyphRow(cell.ch, line, options.narrowGlyphs);
        std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y0 + line) * frame.width + x0];
        for (int dx = 0; dx < width; ++dx) {
          // The leftmost pixel is the highest bit: at width 9, dx 0 tests bit 8 and dx 8 tests bit
          // 0.
          out[dx] = (bits & (1u << (width - 1 - dx))) != 0 ? fg : bg;
        }
      }
    }
  }
}

void renderGraphics(const VideoMemory& video, const RenderOptions& options, Frame& frame) {
  std::uint32_t colours[4];
  for (int pixel = 0; pixel < 4; ++pixel) {
    colours[pixel] = packRgb(palette::graphicsColour(pixel, video.graphicsBackground(), video.palette()));
  }
  // Half the spare width goes on the left to centre the picture; the uncovered strips keep the
  // border colour.
  const int x0 = kBorderPixels + (screenWidth(options.narrowGlyphs) - VideoMemory::kWidth * kGraphicsZoom) / 2;
  const int y0 = kBorderPixels;
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    for (int dy = 0; dy < kGraphicsZoom; ++dy) {
      std::uint32_t* out =
          &frame.pixels[static_cast<std::size_t>(y0 + y * kGraphicsZoom + dy) * frame.width + x0];
      for (int x = 0; x < VideoMemory::kWidth; ++x) {
        const std::uint32_t colour = colours[video.pixel(x, y) & 3];
        for (int dx = 0; dx < kGraphicsZoom; ++dx) *out++ = colour;
      }
    }
  }
}

}  // namespace

// In graphics mode or with the cursor hidden, the mark is returned before any field is set.
// Blinking is left to the caller, through cursorOn.
CursorMark cursorMark(const VideoMemory& video, bool narrowGlyphs) {
  CursorMark mark;
  if (video.mode() != ScreenMode::Text || !video.cursorVisible()) return mark;
  const int width = glyphWidth(narrowGlyphs);
  mark.shown = true;
  mark.x = kBorderPixels + (video.outputColumn() - 1) * width;
  mark.y = kBorderPixels + (video.outputRow() - 1) * kGlyphHeight + kCursorFirstLine;
  mark.width = width;
  // Both cursor lines are inclusive, hence the extra one.
  mark.height = kCursorLastLine - kCursorFirstLine + 1;
  mark.colour = palette::kText[video.cell(video.outputRow(), video.outputColumn()).fg & 15];
  return mark;
}

void renderFrame(const VideoMemory& video, const RenderOptions& options, Frame& frame) {
  frame.width = frameWidth(options.narrowGlyphs);
  frame.height = kFrameHeight;
  // Assigning replaces every pixel, so a frame can be reused after the mode or glyph width
  // changes.
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, packRgb(borderColour(video)));
  if (video.mode() == ScreenMode::Text) {
    renderText(video, options, frame);
    const CursorMark mark = cursorMark(video, options.narrowGlyphs);
    if (options.cursorOn && mark.shown) {
      for (int y = mark.y; y < mark.y + mark.height; ++y) {
        for (int x = mark.x; x < mark.x + mark.width; ++x) {
          frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = packRgb(mark.colour);
        }
      }
    }
  } else {
    renderGraphics(video, options, frame);
  }
}

// Writes a binary PPM: a text header, then red, green and blue bytes for each pixel. A pixel of
// 0xAA5500 becomes AA 55 00.
bool writePpm(const Frame& frame, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  file << "P6\n" << frame.width << ' ' << frame.height << "\n255\n";
  std::vector<char> bytes;
  bytes.reserve(frame.pixels.size() * 3);
  for (const std::uint32_t p : frame.pixels) {
    bytes.push_back(static_cast<char>((p >> 16) & 0xFF));
    bytes.push_back(static_cast<char>((p >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(p & 0xFF));
  }
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace vorlane::window
