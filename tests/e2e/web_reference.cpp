// The frame the shared renderer draws for a text screen that the web page reports: reads the
// page's screen text (see platform/screen_text.hpp), rebuilds that video memory and
// writes the rendered frame as a PPM, for the end-to-end test to compare with the canvas.
// With `place` it prints where the shared scale rule lays a frame into an area of device
// pixels (x y width height wholeScale), for the test to compare with the page's canvas.
//
//   vorlane_web_reference SCREEN.txt FRAME.ppm
//   vorlane_web_reference place AREA_WIDTH AREA_HEIGHT FRAME_WIDTH FRAME_HEIGHT FULL_SCREEN
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/frame_renderer.hpp"
#include "platform/frame_scale.hpp"
#include "platform/screen_text.hpp"
#include "platform/video_memory.hpp"

namespace {

// Writes every cell through the screen's own operations. The last cell of the screen cannot
// be written without scrolling, so it is set by clearing the screen in its colours first;
// a screen whose last cell holds a character cannot be rebuilt.
bool rebuild(const vorlane::ScreenText& screen, vorlane::VideoMemory& video, std::string& problem) {
  using vorlane::VideoMemory;
  if (screen.mode != vorlane::ScreenMode::Text) {
    problem = "only a text screen can be rebuilt";
    return false;
  }
  const vorlane::Cell& last = screen.cells.back();
  if (last.ch != ' ') {
    problem = "the last cell holds a character";
    return false;
  }
  video.setTextMode();
  video.setColor(last.fg, last.bg, screen.border);
  video.clearScreen();
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      if (row == VideoMemory::kRows && column == VideoMemory::kColumns) continue;
      const vorlane::Cell& cell = screen.cells[(row - 1) * VideoMemory::kColumns + (column - 1)];
      video.locate(row, column);
      video.setColor(cell.fg, cell.bg);
      video.writeText(std::string(1, static_cast<char>(cell.ch)));
    }
  }
  video.locate(screen.cursorRow, screen.cursorColumn, screen.cursorVisible ? 1 : 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "place") {
    const vorlane::frame::Placement placed =
        vorlane::frame::placeFrame({std::stoi(argv[2]), std::stoi(argv[3])}, {std::stoi(argv[4]), std::stoi(argv[5])},
                                   1.0, std::stoi(argv[6]) != 0);
    std::cout << placed.dest.x << ' ' << placed.dest.y << ' ' << placed.dest.width << ' ' << placed.dest.height << ' '
              << placed.wholeScale << '\n';
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: vorlane_web_reference SCREEN.txt FRAME.ppm\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  std::string problem;
  const auto screen = in ? vorlane::parseScreenText(text.str(), problem) : std::nullopt;
  vorlane::VideoMemory video;
  if (!screen || !rebuild(*screen, video, problem)) {
    std::cerr << "vorlane_web_reference: " << argv[1] << ": " << (problem.empty() ? "cannot be read" : problem) << "\n";
    return 1;
  }
  vorlane::frame::Frame frame;
  vorlane::frame::renderFrame(video, vorlane::frame::RenderOptions{}, frame);
  if (!vorlane::frame::writePpm(frame, argv[2])) {
    std::cerr << "vorlane_web_reference: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
