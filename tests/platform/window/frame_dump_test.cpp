// The window's frame dump for the tests: each file written anew beside what stood at its name,
// a link planted or dangling never followed, and a dump that cannot be written said as such.
#include "platform/window/frame_dump.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/frame_renderer.hpp"
#include "platform/screen_text.hpp"
#include "tests/support/scratch_directory.hpp"

namespace vorlane {
namespace {

using testing::fileText;

struct StandingCase {
  const char* name;
  const char* at;     // the name beside the prefix where something stands already
  bool danglingLink;  // a link to nothing, else a link to the precious file
};

TEST(FrameDumpTest, WritesEachFileAnewAndNeverThroughALink) {
  VideoMemory video;
  video.setColor(15, 1);
  video.writeText("HELLO");
  frame::Frame frame;
  frame::renderFrame(video, frame::RenderOptions{true, false}, frame);
  const std::string ppm = frame::encodePpm(frame);
  const frame::Placement placement{{8, 4, 640, 400}, 1};
  const StandingCase cases[] = {
      {"nothing stands there", nullptr, false},
      {"the description is a link to a precious file", ".txt", false},
      {"the picture is a dangling link", ".ppm", true},
      {"the description's part is a link to a precious file", ".txt.part", false},
      {"the picture's part is a dangling link", ".ppm.part", true},
  };
  for (const StandingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ScratchDirectory dir;
    const std::string prefix = dir / "frame";
    const std::string precious = dir / "precious";
    const std::string absent = dir / "absent";
    testing::writeText(precious, "precious contents\n");
    if (c.at != nullptr) {
      ASSERT_EQ(symlink((c.danglingLink ? absent : precious).c_str(), (prefix + c.at).c_str()), 0);
    }
    EXPECT_EQ(window::writeFrameDump(prefix, video, true, 7, placement, {10, 20, 656, 416}), "");
    EXPECT_EQ(fileText(precious), "precious contents\n");
    EXPECT_NE(access(absent.c_str(), F_OK), 0) << "a dangling link's target was created";
    EXPECT_EQ(fileText(prefix + ".ppm"), ppm);
    EXPECT_EQ(fileText(prefix + ".txt"),
              "frame 7 mode text scale 1 x 8 y 4 width 640 height 400 window 10 20 656 416\n" + toText(video));
    for (const char* part : {".ppm.part", ".txt.part"}) {
      EXPECT_NE(access((prefix + part).c_str(), F_OK), 0) << part << " is left behind";
    }
  }
}

TEST(FrameDumpTest, ADumpThatCannotBeWrittenSaysWhere) {
  const testing::ScratchDirectory dir;
  const std::string prefix = dir / "no-such-folder/frame";
  const std::string problem =
      window::writeFrameDump(prefix, VideoMemory{}, false, 1, frame::Placement{{0, 0, 720, 400}, 1}, {0, 0, 720, 400});
  EXPECT_NE(problem.find(prefix + ".ppm.part: No such file or directory"), std::string::npos) << problem;
}

}  // namespace
}  // namespace vorlane
