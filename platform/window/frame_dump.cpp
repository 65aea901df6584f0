/*
 * Writes a frame as a picture file and a text file, for another process to read while the program
 * goes on drawing.
 */
#include "platform/window/frame_dump.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/frame_renderer.hpp"
#include "platform/screen_text.hpp"

namespace vorlane::window {
namespace {

constexpr const char* kFrameDumpVariable = "VORLANE_FRAME_DUMP";

}  // namespace

std::string frameDumpPrefix() {
  const char* prefix = std::getenv(kFrameDumpVariable);
  // An unset variable gives the same empty prefix as one set to nothing, so callers need a single
  // test.
  return prefix != nullptr ? prefix : "";
}

void writeFrameDump(const std::string& prefix, const VideoMemory& video, bool narrowGlyphs, long frameCount,
                    const frame::Placement& placement, WindowGeometry window) {
  const std::string ppm = prefix + ".ppm";
  const std::string txt = prefix + ".txt";
  const frame::Rect& dest = placement.dest;
  // The frame without the blinking cursor, whose phase a screenshot cannot know.
  frame::Frame still;
  frame::renderFrame(video, frame::RenderOptions{narrowGlyphs, false}, still);
  frame::writePpm(still, ppm + ".part");
  // The picture takes its place before the description is written, so a reader who finds a frame
  // count in the text file has a picture at least as new.
  std::rename((ppm + ".part").c_str(), ppm.c_str());
  std::ofstream file(txt + ".part");
  const bool text = video.mode() == ScreenMode::Text;
  file << "frame " << frameCount << " mode " << (text ? "text" : "graphics") << " scale " << placement.wholeScale
       << " x " << dest.x << " y " << dest.y << " width " << dest.width << " height " << dest.height << " window "
       << window.x << ' ' << window.y << ' ' << window.width << ' ' << window.height << "\n";
  file << toText(video);
  // Closed before the rename, so the buffered text is all written out first.
  file.close();
  std::rename((txt + ".part").c_str(), txt.c_str());
}

}  // namespace vorlane::window
