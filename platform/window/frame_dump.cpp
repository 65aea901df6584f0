#include "platform/window/frame_dump.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "platform/frame_renderer.hpp"
#include "platform/screen_text.hpp"

namespace vorlane::window {
namespace {

constexpr const char* kFrameDumpVariable = "VORLANE_FRAME_DUMP";

// Opens a new file at `path` for writing. Whatever stood there (the part of a write cut short,
// a link planted or dangling) is taken away first, never written through.
int createAnew(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int fd = open(path.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0) fd = open(path.c_str(), kFlags, 0666);
  return fd;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string frameDumpPrefix() {
  // Ignored by a set-user-ID or set-group-ID copy of the program: a user's variable must not
  // make it write files with an identity lent to it.
  const char* prefix = secure_getenv(kFrameDumpVariable);
  return prefix != nullptr ? prefix : "";
}

std::string replaceFile(const std::string& path, std::string_view bytes) {
  const std::string part = path + ".part";
  const int fd = createAnew(part);
  if (fd < 0) return part + ": " + std::strerror(errno);
  const bool written = writeAll(fd, bytes);
  const int writeError = errno;
  if (close(fd) != 0 || !written) {
    unlink(part.c_str());
    return part + ": " + std::strerror(written ? errno : writeError);
  }
  // A rename replaces the name itself, a link standing there included, and never its target.
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(part.c_str());
    return path + ": " + std::strerror(error);
  }
  return {};
}

std::string writeFrameDump(const std::string& prefix, const VideoMemory& video, bool narrowGlyphs, long frameCount,
                           const frame::Placement& placement, WindowGeometry window) {
  const frame::Rect& dest = placement.dest;
  // The frame without the blinking cursor, whose phase a screenshot cannot know.
  frame::Frame still;
  frame::renderFrame(video, frame::RenderOptions{narrowGlyphs, false}, still);
  std::string problem = replaceFile(prefix + ".ppm", frame::encodePpm(still));
  if (!problem.empty()) return problem;
  std::ostringstream text;
  const bool textMode = video.mode() == ScreenMode::Text;
  text << "frame " << frameCount << " mode " << (textMode ? "text" : "graphics") << " scale " << placement.wholeScale
       << " x " << dest.x << " y " << dest.y << " width " << dest.width << " height " << dest.height << " window "
       << window.x << ' ' << window.y << ' ' << window.width << ' ' << window.height << "\n";
  text << toText(video);
  return replaceFile(prefix + ".txt", text.str());
}

}  // namespace vorlane::window
