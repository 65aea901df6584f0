// How the window's rectangles, sizes and placements read in a failed test.
#pragma once

#include <ostream>

#include "platform/frame_renderer.hpp"
#include "platform/frame_scale.hpp"

namespace vorlane::frame {

inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}
inline void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }
inline void PrintTo(const Placement& placement, std::ostream* out) {
  PrintTo(placement.dest, out);
  *out << " whole scale " << placement.wholeScale;
}

}  // namespace vorlane::frame
