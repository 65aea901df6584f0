// For the end-to-end tests: when VORLANE_FRAME_DUMP is set to a PREFIX, every new frame (the
// screen without the blinking cursor) is also written to PREFIX.ppm, with a description of it
// (frame count, mode, where the frame sits in the window and at what scale; then the screen in
// its text form, platform/screen_text.hpp) in PREFIX.txt, so a test can compare a screenshot
// with what the window should show.
#pragma once

#include <string>
#include <string_view>

#include "platform/frame_scale.hpp"
#include "platform/video_memory.hpp"

namespace vorlane::window {

// The prefix the environment asks the frames to be written to, or "" when it asks for none
// (always, in a set-user-ID or set-group-ID copy of the program).
std::string frameDumpPrefix();

// Puts `bytes` in a file at `path` that is written anew: first to PATH.part, created where
// nothing stands (what stood there, a link planted or dangling, is removed, never written
// through), then renamed to `path`, so a reader never sees half a file and a link at `path`
// is replaced rather than followed. Returns "" or why it could not (the file and the reason).
std::string replaceFile(const std::string& path, std::string_view bytes);

// Where the window stands on the display and the size of what it shows.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Writes the screen's frame and its description, each through replaceFile. Returns "" or why
// it could not.
std::string writeFrameDump(const std::string& prefix, const VideoMemory& video, bool narrowGlyphs, long frameCount,
                           const frame::Placement& placement, WindowGeometry window);

}  // namespace vorlane::window
