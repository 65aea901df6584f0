/*
 * Chooses how large the picture is shown in a window, page or full screen, and resamples it to
 * that size. The sizing functions prefer a whole scale that fills enough of the height and
 * otherwise fit the picture's shape to the area. mapAxis then works out, once per axis, which
 * source pixels each destination pixel blends, and scaleRect uses the two maps to redraw just the
 * part that shows a changed source rectangle. The maps must have been made for the frame's own
 * width and height.
 */
#include "platform/frame_scale.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane::frame {
namespace {

// The largest whole scale at which the picture fits into an area; 0 when not even 1 does.
int largestWholeScale(Size area, Size frame, double stretch) {
  // The estimate is checked against the rounded size scaledFrame gives. A 736x416 frame in
  // 1920x1080 gives min(2, 2) = 2, that is 1472x832.
  int scale = std::min(area.width / frame.width, static_cast<int>(area.height / (frame.height * stretch)));
  while (scale > 0) {
    const Size size = scaledFrame(frame, stretch, scale);
    if (size.width <= area.width && size.height <= area.height) break;
    --scale;
  }
  return std::max(scale, 0);
}

// Whole scales are the default only where they fill at least this share of the height.
bool fillsEnough(int pictureHeight, int areaHeight) { return pictureHeight * 4 >= areaHeight * 3; }

// The picture's shape, as large as fits into the area.
Size fitted(Size area, Size frame, double stretch) {
  // Width is tried first, then height if that is too tall: 736x416 in 1920x1080 would be
  // 1920x1085, so it becomes 1911x1080.
  const double pictureHeight = frame.height * stretch;
  Size size{area.width, static_cast<int>(std::lround(pictureHeight * area.width / frame.width))};
  if (size.height > area.height) {
    size = {static_cast<int>(std::lround(frame.width * area.height / pictureHeight)), area.height};
  }
  return {std::max(1, size.width), std::max(1, size.height)};
}

// `weight` runs from 0 (all `a`) to 256 (all `b`). Red and blue share one word, with green apart,
// so the products cannot run into each other. Half a unit is added to round: 0 and 255 at weight
// 128 give (32640 + 128) / 256 = 128.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t redBlue = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t green = (((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w + 0x008000u) >> 8) & 0x00FF00u;
  return redBlue | green;
}

// The destination pixels [first, last) that show anything of source pixels [from, to).
void destinationRange(const AxisMap& map, int from, int to, int& first, int& last) {
  // Starting from an inverted range makes a source span that nothing shows come out with first >=
  // last.
  first = static_cast<int>(map.taps.size());
  last = 0;
  for (int source = std::max(0, from); source < std::min(to, static_cast<int>(map.from.size())); ++source) {
    first = std::min(first, map.from[source]);
    last = std::max(last, map.to[source]);
  }
}

}  // namespace

// The stretch makes the screen proper 4:3, borders aside: 720 * 3 / 4 / 400 = 1.35, or 1.2 with
// narrow glyphs.
double verticalStretch(bool aspect, bool narrowGlyphs) {
  if (!aspect) return 1.0;
  return screenWidth(narrowGlyphs) * 3.0 / 4.0 / kScreenHeight;
}

Size scaledFrame(Size frame, double stretch, double scale) {
  return {static_cast<int>(std::lround(frame.width * scale)),
          static_cast<int>(std::lround(frame.height * stretch * scale))};
}

Size windowSizeFor(Size usable, Size frame, double stretch, int requestedScale) {
  if (requestedScale > 0) {
    // The scale asked for where it fits, else the largest whole scale that does.
    const int whole = std::min(requestedScale, largestWholeScale(usable, frame, stretch));
    return whole > 0 ? scaledFrame(frame, stretch, whole) : fitted(usable, frame, stretch);
  }
  const int whole = largestWholeScale(usable, frame, stretch);
  if (whole > 0) {
    const Size size = scaledFrame(frame, stretch, whole);
    // In 1920x1080 a height of 832 passes (3328 >= 3240); in 1920x1200 it does not (3328 < 3600),
    // and the picture is fitted instead.
    if (fillsEnough(size.height, usable.height)) return size;
  }
  return fitted(usable, frame, stretch);
}

Size minimumWindowSize(Size opening, Size frame) {
  return {std::max(1, std::min(frame.width / 2, opening.width)),
          std::max(1, std::min(frame.height / 2, opening.height))};
}

Placement placeFrame(Size area, Size frame, double stretch, bool fullScreen) {
  Placement placement;
  Size size;
  const int whole = largestWholeScale(area, frame, stretch);
  if (!fullScreen && whole > 0 && fillsEnough(scaledFrame(frame, stretch, whole).height, area.height)) {
    size = scaledFrame(frame, stretch, whole);
  } else {
    size = fitted(area, frame, stretch);
  }
  // The final size decides, not the branch it came from, so a fitted picture that lands on an
  // exact multiple counts as whole too.
  if (stretch == 1.0 && size.width % frame.width == 0 && size.height == size.width / frame.width * frame.height) {
    placement.wholeScale = size.width / frame.width;
  }
  placement.dest = {(area.width - size.width) / 2, (area.height - size.height) / 2, size.width, size.height};
  return placement;
}

Placement placeFrameOnPage(Size area, Size frame, double pixelRatio, bool fullScreen) {
  // A dense display takes the full-screen rule: the picture fills the area even where a whole
  // scale would do.
  return placeFrame(area, frame, 1.0, fullScreen || pixelRatio >= 2.0);
}

AxisMap mapAxis(int source, int dest) {
  AxisMap map;
  map.taps.resize(static_cast<std::size_t>(std::max(0, dest)));
  // from = dest and to = 0 stand for a source pixel not shown anywhere until the loop below widens
  // the range.
  map.from.assign(static_cast<std::size_t>(std::max(0, source)), dest);
  map.to.assign(static_cast<std::size_t>(std::max(0, source)), 0);
  if (source <= 0 || dest <= 0) return map;
  // Nearest neighbour to the next whole multiple, then linear down to the destination.
  const int multiple = std::max(1, (dest + source - 1) / source);
  const int enlarged = multiple * source;
  for (int d = 0; d < dest; ++d) {
    // Pixel centres are matched. For 2 source pixels on 3, `multiple` is 2 and `enlarged` 4; the
    // positions 0.17, 1.5 and 2.83 give source 0, an even blend of 0 and 1, and source 1.
    const double position = (d + 0.5) * enlarged / dest - 0.5;
    int near = static_cast<int>(std::floor(position));
    double fraction = position - near;
    if (near < 0) {
      near = 0;
      fraction = 0;
    } else if (near >= enlarged - 1) {
      near = enlarged - 1;
      fraction = 0;
    }
    AxisMap::Tap tap{near / multiple, (near + 1) / multiple, static_cast<int>(std::lround(fraction * 256))};
    if (tap.weight >= 256) tap.first = tap.second;
    // At the far end `second` would be one past the last source pixel; with weight 0 it is pulled
    // back to `first`.
    if (tap.weight == 0 || tap.weight >= 256 || tap.first == tap.second) {
      tap.second = tap.first;
      tap.weight = 0;
    }
    map.taps[d] = tap;
    for (const int s : {tap.first, tap.second}) {
      map.from[s] = std::min(map.from[s], d);
      map.to[s] = std::max(map.to[s], d + 1);
    }
  }
  return map;
}

// `out` is the top left of the whole destination picture and `pitch` counts pixels, not bytes.
// Blending also reads source pixels next to the rectangle, so the frame must be up to date there.
Rect scaleRect(const Frame& frame, const AxisMap& xMap, const AxisMap& yMap, Rect sourceRect, std::uint32_t* out,
               int pitch) {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  destinationRange(xMap, sourceRect.x, sourceRect.x + sourceRect.width, left, right);
  destinationRange(yMap, sourceRect.y, sourceRect.y + sourceRect.height, top, bottom);
  if (left >= right || top >= bottom) return {};
  for (int y = top; y < bottom; ++y) {
    const AxisMap::Tap& ty = yMap.taps[y];
    const std::uint32_t* upper = &frame.pixels[static_cast<std::size_t>(ty.first) * frame.width];
    const std::uint32_t* lower = &frame.pixels[static_cast<std::size_t>(ty.second) * frame.width];
    std::uint32_t* row = out + static_cast<std::size_t>(y) * pitch;
    for (int x = left; x < right; ++x) {
      const AxisMap::Tap& tx = xMap.taps[x];
      std::uint32_t pixel = upper[tx.first];
      if (tx.weight != 0) pixel = mix(pixel, upper[tx.second], tx.weight);
      if (ty.weight != 0) {
        std::uint32_t below = lower[tx.first];
        if (tx.weight != 0) below = mix(below, lower[tx.second], tx.weight);
        pixel = mix(pixel, below, ty.weight);
      }
      row[x] = pixel;
    }
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace vorlane::frame
