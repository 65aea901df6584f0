// How the frame is laid into the window or the whole display: at a whole scale where that
// fills most of the height, otherwise filling it with a sharp scale (every frame pixel
// enlarged to the next whole multiple by nearest neighbour, then smoothly reduced), so no
// pixel is doubled unevenly. Needs no display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame_renderer.hpp"

namespace vorlane::frame {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The picture's vertical stretch: 1, or with `aspect` the factor that gives the screen proper
// (720x400, or 640x400 with the narrow glyphs) the 4:3 shape of a monitor of the time.
double verticalStretch(bool aspect, bool narrowGlyphs);

// The frame at a scale, its height stretched.
Size scaledFrame(Size frame, double stretch, double scale);

// The size a window opens at on a display whose usable area is `usable`: the scale asked for
// (when not 0) as far as it fits, else the largest whole scale that fits; without one asked
// for, the largest whole scale when it fills at least 3/4 of the height; else the largest
// size of the picture's shape that fits.
Size windowSizeFor(Size usable, Size frame, double stretch, int requestedScale);

// The smallest the window may be made: half the frame, or the size it opens at (which fits
// the display) where that is less.
Size minimumWindowSize(Size opening, Size frame);

// Where the picture lies in an area (the window, or the display in full screen), in area
// pixels, and the whole scale it is drawn at; 0 when it is drawn at a sharp scale.
struct Placement {
  Rect dest;
  int wholeScale = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};
// Centred at the largest whole scale when that fills at least 3/4 of the area's height
// (never in full screen), otherwise filling the area in the picture's shape.
Placement placeFrame(Size area, Size frame, double stretch, bool fullScreen);

// The same rule for the web page, whose area is in device pixels: where pixels are small (a
// device pixel ratio of 2 or more) the sharp scale is as crisp as a whole one, so the picture
// fills the area in its shape; otherwise it is placed as in the window.
Placement placeFrameOnPage(Size area, Size frame, double pixelRatio, bool fullScreen);

// One axis of a scale from `source` pixels to `dest` pixels: for each destination pixel the
// one or two source pixels it shows and the weight (of 256) of the second; for each source
// pixel the destination pixels [from, to) that show something of it.
struct AxisMap {
  struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
  };
  std::vector<Tap> taps;
  std::vector<int> from;
  std::vector<int> to;
};
AxisMap mapAxis(int source, int dest);

// Scales the part `sourceRect` of the frame into a picture laid out as `xMap` and `yMap`
// say, whose pixel (0, 0) is at `out` and whose rows are `pitch` pixels apart. Returns the
// rectangle of the picture that was written.
Rect scaleRect(const Frame& frame, const AxisMap& xMap, const AxisMap& yMap, Rect sourceRect, std::uint32_t* out,
               int pitch);

}  // namespace vorlane::frame
