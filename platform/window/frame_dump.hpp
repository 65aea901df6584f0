// For the end-to-end tests: when VORLANE_FRAME_DUMP is set to a PREFIX, every new frame (the
// screen without the blinking cursor) is also written to PREFIX.ppm, with a description of it
// (frame count, mode, where the frame sits in the window and at what scale; then the screen in
// its text form, platform/screen_text.hpp) in PREFIX.txt, so a test can compare a screenshot
// with what the window should show.
#pragma once

#include <string>

#include "platform/frame_scale.hpp"
#include "platform/video_memory.hpp"

namespace vorlane::window {

// The prefix the environment asks the frames to be written to, or "" when it asks for none.
std::string frameDumpPrefix();

// Where the window stands on the display and the size of what it shows.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Writes the screen's frame and its description, each first to a ".part" file then renamed,
// so a reader never sees half a file.
void writeFrameDump(const std::string& prefix, const VideoMemory& video, bool narrowGlyphs, long frameCount,
                    const frame::Placement& placement, WindowGeometry window);

}  // namespace vorlane::window
