// The frame the shared renderer draws for a text screen that the web page reports: reads the
// page's screen text (see platform/web/web_console.hpp), rebuilds that video memory and
// writes the rendered frame as a PPM, for the end-to-end test to compare with the canvas.
//
//   vorlane_web_reference SCREEN.txt FRAME.ppm
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frame_renderer.hpp"
#include "platform/video_memory.hpp"

namespace {

struct ScreenText {
  int border = 0;
  bool cursorVisible = false;
  int row = 1;
  int column = 1;
  std::vector<vorlane::Cell> cells;  // row by row
};

bool readScreen(std::istream& in, ScreenText& screen, std::string& problem) {
  std::string magic;
  std::string mode;
  std::string word;
  int visible = 0;
  if (!(in >> magic >> mode >> word >> screen.border >> word >> visible >> screen.row >> screen.column) ||
      magic != "vorlane-screen") {
    problem = "not a screen text";
    return false;
  }
  if (mode != "text") {
    problem = "only a text screen can be rebuilt";
    return false;
  }
  screen.cursorVisible = visible != 0;
  std::string line;
  for (int row = 1; row <= vorlane::VideoMemory::kRows; ++row) {
    if (!(in >> line) || line.size() != 4 * vorlane::VideoMemory::kColumns) {
      problem = "row " + std::to_string(row) + " is not 80 cells";
      return false;
    }
    for (std::size_t at = 0; at < line.size(); at += 4) {
      const auto ch = static_cast<std::uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16));
      const auto fg = static_cast<std::uint8_t>(std::stoi(line.substr(at + 2, 1), nullptr, 16));
      const auto bg = static_cast<std::uint8_t>(std::stoi(line.substr(at + 3, 1), nullptr, 16));
      screen.cells.push_back(vorlane::Cell{ch, fg, bg});
    }
  }
  return true;
}

// Writes every cell through the screen's own operations. The last cell of the screen cannot
// be written without scrolling, so it is set by clearing the screen in its colours first;
// a screen whose last cell holds a character cannot be rebuilt.
bool rebuild(const ScreenText& screen, vorlane::VideoMemory& video, std::string& problem) {
  using vorlane::VideoMemory;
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
  video.locate(screen.row, screen.column, screen.cursorVisible ? 1 : 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vorlane_web_reference SCREEN.txt FRAME.ppm\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  ScreenText screen;
  std::string problem;
  vorlane::VideoMemory video;
  if (!in || !readScreen(in, screen, problem) || !rebuild(screen, video, problem)) {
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
