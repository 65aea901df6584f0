/*
 * Turns the video memory into RGB pixels, either the whole picture or just the parts that differ
 * from a record of the last one. updateFrame hands over to renderFrame when the mode, glyph width,
 * border or frame size no longer match; otherwise it draws the changed cells or graphics rows over
 * the old pixels. The same Frame and RenderedScreen must therefore be handed in together from call
 * to call. Cells and rows are written at computed offsets, so the frame must have its full size
 * before they are drawn.
 */
#include "platform/frame_renderer.hpp"

#include <algorithm>
#include <fstream>

#include "platform/fonts.hpp"

namespace vorlane::frame {

int glyphWidth(bool narrowGlyphs) { return narrowGlyphs ? 8 : 9; }

int screenWidth(bool narrowGlyphs) { return VideoMemory::kColumns * glyphWidth(narrowGlyphs); }

int frameWidth(bool narrowGlyphs) { return screenWidth(narrowGlyphs) + 2 * kBorderPixels; }

palette::Rgb borderColour(const VideoMemory& video) {
  if (video.mode() == ScreenMode::Graphics) return palette::kText[video.graphicsBackground() & 15];
  return palette::kText[video.border() & 15];
}

namespace {

// The glyph row of `ch` as bits, leftmost pixel in bit (width - 1).
unsigned glyphRow(std::uint8_t ch, int line, bool narrowGlyphs) {
  return narrowGlyphs ? fonts::kVga8x16[ch][line] : fonts::kVga9x16[ch][line];
}

// With 9-pixel glyphs, row 2, column 3 starts at x = 8 + 2 * 9 = 26 and y = 8 + 16 = 24. The
// background is painted as well, which wipes an underline drawn there before.
void renderCell(const Cell& cell, int row, int column, bool narrowGlyphs, Frame& frame) {
  const int width = glyphWidth(narrowGlyphs);
  const std::uint32_t fg = packRgb(palette::kText[cell.fg & 15]);
  const std::uint32_t bg = packRgb(palette::kText[cell.bg & 15]);
  const int x0 = kBorderPixels + (column - 1) * width;
  const int y0 = kBorderPixels + (row - 1) * kGlyphHeight;
  for (int line = 0; line < kGlyphHeight; ++line) {
    const unsigned bits = glyphRow(cell.ch, line, narrowGlyphs);
    std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y0 + line) * frame.width + x0];
    for (int dx = 0; dx < width; ++dx) {
      out[dx] = (bits & (1u << (width - 1 - dx))) != 0 ? fg : bg;
    }
  }
}

void renderText(const VideoMemory& video, const RenderOptions& options, Frame& frame) {
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      renderCell(video.cell(row, column), row, column, options.narrowGlyphs, frame);
    }
  }
}

// A mark hidden only by the blink phase keeps its position and size, so the caller has to test
// `shown` first.
void drawCursor(const CursorMark& mark, Frame& frame) {
  for (int y = mark.y; y < mark.y + mark.height; ++y) {
    for (int x = mark.x; x < mark.x + mark.width; ++x) {
      frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = packRgb(mark.colour);
    }
  }
}

// The 640 doubled pixels start at 8 + (720 - 640) / 2 = 48 with wide glyphs and at 8 with narrow
// ones.
int graphicsLeft(bool narrowGlyphs) {
  return kBorderPixels + (screenWidth(narrowGlyphs) - VideoMemory::kWidth * kGraphicsZoom) / 2;
}

// Graphics rows [first, last) of the 320x200 frame.
void renderGraphicsRows(const VideoMemory& video, bool narrowGlyphs, int first, int last, Frame& frame) {
  std::uint32_t colours[4];
  for (int pixel = 0; pixel < 4; ++pixel) {
    colours[pixel] = packRgb(palette::graphicsColour(pixel, video.graphicsBackground(), video.palette()));
  }
  const int x0 = graphicsLeft(narrowGlyphs);
  const int y0 = kBorderPixels;
  for (int y = first; y < last; ++y) {
    for (int dy = 0; dy < kGraphicsZoom; ++dy) {
      // Each source row is written kGraphicsZoom times: row 0 fills frame rows 8 and 9.
      std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y0 + y * kGraphicsZoom + dy) * frame.width + x0];
      for (int x = 0; x < VideoMemory::kWidth; ++x) {
        const std::uint32_t colour = colours[video.pixel(x, y) & 3];
        for (int dx = 0; dx < kGraphicsZoom; ++dx) *out++ = colour;
      }
    }
  }
}

void renderGraphics(const VideoMemory& video, const RenderOptions& options, Frame& frame) {
  renderGraphicsRows(video, options.narrowGlyphs, 0, VideoMemory::kHeight, frame);
}

// Adds the span [left, right) of a band of rows [top, bottom) to `rects`, joining it to the
// band above when that covers the same columns and ends where this one starts.
void addBand(std::vector<Rect>& rects, int left, int right, int top, int bottom) {
  // Looking at the last rectangle alone is enough because the callers go from top to bottom. Text
  // rows 3 and 4 changed across the same columns give 40..56 and 56..72, joined into one rectangle
  // 32 high.
  if (!rects.empty()) {
    Rect& last = rects.back();
    if (last.x == left && last.width == right - left && last.y + last.height == top) {
      last.height = bottom - last.y;
      return;
    }
  }
  rects.push_back(Rect{left, top, right - left, bottom - top});
}

// Each row gives at most one span, from its first changed cell to its last; unchanged cells
// between them are reported too, though not redrawn.
std::vector<Rect> updateText(const VideoMemory& video, const RenderOptions& options, const CursorMark& cursor,
                             Frame& frame, RenderedScreen& shown) {
  const int width = glyphWidth(options.narrowGlyphs);
  // The cells under the cursor as it was and as it is are drawn again when it changed.
  const auto cursorCell = [width](const CursorMark& mark) {
    // The division drops the cursor's offset within the cell: in row 2, y is 8 + 16 + 13 = 37, and
    // (37 - 8) / 16 = 1, the row counted from 0.
    return mark.shown
               ? ((mark.y - kBorderPixels) / kGlyphHeight) * VideoMemory::kColumns + (mark.x - kBorderPixels) / width
               : -1;
  };
  const bool cursorChanged = cursor.shown != shown.cursor.shown || cursor.x != shown.cursor.x ||
                             cursor.y != shown.cursor.y || cursor.colour != shown.cursor.colour;
  // -1 equals no cell index, so an unchanged or hidden cursor forces no cell to be redrawn.
  const int oldCursor = cursorChanged ? cursorCell(shown.cursor) : -1;
  const int newCursor = cursorChanged ? cursorCell(cursor) : -1;
  std::vector<Rect> rects;
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    int first = 0;
    int last = -1;
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      const int index = (row - 1) * VideoMemory::kColumns + (column - 1);
      const Cell& cell = video.cell(row, column);
      if (cell == shown.cells[index] && index != oldCursor && index != newCursor) continue;
      shown.cells[index] = cell;
      renderCell(cell, row, column, options.narrowGlyphs, frame);
      // renderCell has just wiped the underline, so it is put back, also when the cursor stayed as
      // it was and only the character under it changed. A hidden cursor matches no index here,
      // which is how a blink erases it.
      if (index == newCursor || (!cursorChanged && index == cursorCell(cursor))) drawCursor(cursor, frame);
      if (last < 0) first = column;
      last = column;
    }
    if (last < 0) continue;
    const int top = kBorderPixels + (row - 1) * kGlyphHeight;
    // `last` is the last changed column counted from 1, so last * width is already the exclusive
    // right edge: columns 3 to 5 span 26..53 with wide glyphs.
    addBand(rects, kBorderPixels + (first - 1) * width, kBorderPixels + last * width, top, top + kGlyphHeight);
  }
  return rects;
}

std::vector<Rect> updateGraphics(const VideoMemory& video, const RenderOptions& options, Frame& frame,
                                 RenderedScreen& shown) {
  // The record holds pixel values, not RGB, so a new palette would go unnoticed in the comparison
  // below; it marks every row as changed instead.
  const bool coloursChanged =
      video.graphicsBackground() != shown.graphicsBackground || video.palette() != shown.palette;
  shown.graphicsBackground = video.graphicsBackground();
  shown.palette = video.palette();
  const int x0 = graphicsLeft(options.narrowGlyphs);
  std::vector<Rect> rects;
  int bandTop = -1;
  const auto closeBand = [&](int y) {
    // `y` is the first row after the band. Rows 10 and 11 changed close at y = 12 and give frame
    // rows 28..32.
    if (bandTop < 0) return;
    addBand(rects, x0, x0 + VideoMemory::kWidth * kGraphicsZoom, kBorderPixels + bandTop * kGraphicsZoom,
            kBorderPixels + y * kGraphicsZoom);
    bandTop = -1;
  };
  for (int y = 0; y < VideoMemory::kHeight; ++y) {
    bool changed = coloursChanged;
    std::uint8_t* row = &shown.pixels[static_cast<std::size_t>(y) * VideoMemory::kWidth];
    for (int x = 0; x < VideoMemory::kWidth; ++x) {
      const auto pixel = static_cast<std::uint8_t>(video.pixel(x, y));
      // The scan does not stop at the first difference, because the rest of the row must be
      // recorded too.
      if (row[x] != pixel) {
        row[x] = pixel;
        changed = true;
      }
    }
    if (!changed) {
      closeBand(y);
      continue;
    }
    renderGraphicsRows(video, options.narrowGlyphs, y, y + 1, frame);
    if (bandTop < 0) bandTop = y;
  }
  // A band that reaches the bottom has no unchanged row after it to close it.
  closeBand(VideoMemory::kHeight);
  return rects;
}

// Both buffers get their size, but only the one of the current mode is filled. The other may hold
// old content, which does no harm since a mode change redraws and records everything. The cursor
// is left to updateFrame.
void recordScreen(const VideoMemory& video, const RenderOptions& options, RenderedScreen& shown) {
  shown.drawn = true;
  shown.mode = video.mode();
  shown.narrowGlyphs = options.narrowGlyphs;
  shown.border = borderColour(video);
  shown.graphicsBackground = video.graphicsBackground();
  shown.palette = video.palette();
  shown.cells.resize(static_cast<std::size_t>(VideoMemory::kRows) * VideoMemory::kColumns);
  shown.pixels.resize(static_cast<std::size_t>(VideoMemory::kWidth) * VideoMemory::kHeight);
  if (video.mode() == ScreenMode::Text) {
    for (int row = 1; row <= VideoMemory::kRows; ++row) {
      for (int column = 1; column <= VideoMemory::kColumns; ++column) {
        shown.cells[(row - 1) * VideoMemory::kColumns + (column - 1)] = video.cell(row, column);
      }
    }
  } else {
    for (int y = 0; y < VideoMemory::kHeight; ++y) {
      for (int x = 0; x < VideoMemory::kWidth; ++x) {
        shown.pixels[static_cast<std::size_t>(y) * VideoMemory::kWidth + x] =
            static_cast<std::uint8_t>(video.pixel(x, y));
      }
    }
  }
}

}  // namespace

CursorMark cursorMark(const VideoMemory& video, bool narrowGlyphs) {
  CursorMark mark;
  if (video.mode() != ScreenMode::Text || !video.cursorVisible()) return mark;
  const int width = glyphWidth(narrowGlyphs);
  mark.shown = true;
  mark.x = kBorderPixels + (video.outputColumn() - 1) * width;
  mark.y = kBorderPixels + (video.outputRow() - 1) * kGlyphHeight + kCursorFirstLine;
  mark.width = width;
  mark.height = kCursorLastLine - kCursorFirstLine + 1;
  // The colour comes from the cell, so recolouring the cell under the cursor also counts as a
  // cursor change in updateText.
  mark.colour = palette::kText[video.cell(video.outputRow(), video.outputColumn()).fg & 15];
  return mark;
}

void renderFrame(const VideoMemory& video, const RenderOptions& options, Frame& frame) {
  frame.width = frameWidth(options.narrowGlyphs);
  frame.height = kFrameHeight;
  // Filling everything first leaves the border colour around the screen and in the strips beside a
  // centred graphics picture.
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, packRgb(borderColour(video)));
  if (video.mode() == ScreenMode::Text) {
    renderText(video, options, frame);
    const CursorMark mark = cursorMark(video, options.narrowGlyphs);
    if (options.cursorOn && mark.shown) drawCursor(mark, frame);
  } else {
    renderGraphics(video, options, frame);
  }
}

std::vector<Rect> updateFrame(const VideoMemory& video, const RenderOptions& options, Frame& frame,
                              RenderedScreen& shown) {
  CursorMark cursor = cursorMark(video, options.narrowGlyphs);
  // Folding the blink phase into `shown` lets a blink be found as an ordinary cursor change.
  cursor.shown = cursor.shown && options.cursorOn;
  // The partial updates never touch the border, so a new border colour needs a full render. The
  // size test catches a Frame that was replaced or never rendered.
  const bool whole = !shown.drawn || video.mode() != shown.mode || options.narrowGlyphs != shown.narrowGlyphs ||
                     borderColour(video) != shown.border || frame.width != frameWidth(options.narrowGlyphs) ||
                     frame.height != kFrameHeight;
  std::vector<Rect> rects;
  if (whole) {
    renderFrame(video, RenderOptions{options.narrowGlyphs, cursor.shown}, frame);
    recordScreen(video, options, shown);
    rects.push_back(Rect{0, 0, frame.width, frame.height});
  } else if (video.mode() == ScreenMode::Text) {
    rects = updateText(video, options, cursor, frame, shown);
  } else {
    rects = updateGraphics(video, options, frame, shown);
  }
  // Stored last, because updateText still needs the old cursor to find the cell to clean.
  shown.cursor = cursor;
  return rects;
}

std::string encodePpm(const Frame& frame) {
  std::string bytes = "P6\n" + std::to_string(frame.width) + ' ' + std::to_string(frame.height) + "\n255\n";
  bytes.reserve(bytes.size() + frame.pixels.size() * 3);
  for (const std::uint32_t p : frame.pixels) {
    bytes.push_back(static_cast<char>((p >> 16) & 0xFF));
    bytes.push_back(static_cast<char>((p >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(p & 0xFF));
  }
  return bytes;
}

bool writePpm(const Frame& frame, const std::string& path) {
  // Binary mode keeps a colour byte of value 10 from being written as a line ending of two bytes
  // on Windows.
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes = encodePpm(frame);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace vorlane::frame
