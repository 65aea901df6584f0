// The shared scale rule for the page: where the frame lies in the space the page has, asked
// by the page's script at every resize, so the rule is written once, in platform/frame_scale.
#include <emscripten.h>

#include "platform/frame_scale.hpp"

extern "C" {
// The frame of frameWidth x frameHeight laid into an area of device pixels at a device pixel
// ratio: x, y, width, height and the whole multiple (0: the sharp scale), as five ints the
// page reads.
EMSCRIPTEN_KEEPALIVE const int* webPlaceFrame(int areaWidth, int areaHeight, int frameWidth, int frameHeight,
                                              double pixelRatio, int fullScreen) {
  static int placed[5];
  const vorlane::frame::Placement placement =
      vorlane::frame::placeFrameOnPage({areaWidth, areaHeight}, {frameWidth, frameHeight}, pixelRatio, fullScreen != 0);
  placed[0] = placement.dest.x;
  placed[1] = placement.dest.y;
  placed[2] = placement.dest.width;
  placed[3] = placement.dest.height;
  placed[4] = placement.wholeScale;
  return placed;
}
}
