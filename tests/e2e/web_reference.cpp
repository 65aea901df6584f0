// The frame the shared renderer draws for a text screen that the web page reports: reads the
// page's screen text (see platform/screen_text.hpp), rebuilds that video memory and
// writes the rendered frame as a PPM, for the end-to-end test to compare with the canvas.
// With `place` it prints where the shared scale rule lays a frame into an area of device
// pixels at a device pixel ratio (x y width height wholeScale), for the test to compare with
// the page's canvas.
//
//   vorlane_web_reference SCREEN.txt FRAME.ppm
//   vorlane_web_reference place AREA_WIDTH AREA_HEIGHT FRAME_WIDTH FRAME_HEIGHT PIXEL_RATIO FULL_SCREEN
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/frame_renderer.hpp"
#include "platform/frame_scale.hpp"
#include "platform/screen_text.hpp"
#include "platform/video_memory.hpp"
#include "tests/support/rebuilt_screen.hpp"

int main(int argc, char** argv) {
  if (argc == 8 && std::string(argv[1]) == "place") {
    const vorlane::frame::Placement placed = vorlane::frame::placeFrameOnPage(
        {std::stoi(argv[2]), std::stoi(argv[3])}, {std::stoi(argv[4]), std::stoi(argv[5])}, std::stod(argv[6]),
        std::stoi(argv[7]) != 0);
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
  const auto video = screen ? vorlane::testing::rebuildText(*screen, problem) : std::nullopt;
  if (!video) {
    std::cerr << "vorlane_web_reference: " << argv[1] << ": " << (problem.empty() ? "cannot be read" : problem) << "\n";
    return 1;
  }
  vorlane::frame::Frame frame;
  vorlane::frame::renderFrame(*video, vorlane::frame::RenderOptions{}, frame);
  if (!vorlane::frame::writePpm(frame, argv[2])) {
    std::cerr << "vorlane_web_reference: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
