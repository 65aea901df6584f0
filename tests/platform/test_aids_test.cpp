// The test aids of the environment: a clock fixed read by read, and the line written at
// each wait for a key, to a file of the log's own.
#include "platform/test_aids.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_directory.hpp"

namespace vorlane {
namespace {

TEST(TestAidsTest, FixedClockGivesEachTimeInTurnThenKeepsTheLast) {
  FixedClock clock("10:00:07,23:59:59");
  EXPECT_EQ(clock.next(), "10:00:07");
  EXPECT_EQ(clock.next(), "23:59:59");
  EXPECT_EQ(clock.next(), "23:59:59");
}

TEST(TestAidsTest, AClockThatIsNotHoursMinutesSecondsIsNotFixed) {
  for (const char* value : {"", "10:00:7", "24:00:00", "10:60:00", "10:00:07,", "10:00:07,noon", "10-00-07"}) {
    SCOPED_TRACE(value);
    FixedClock clock(value);
    EXPECT_EQ(clock.next(), std::nullopt);
  }
  FixedClock unset(nullptr);
  EXPECT_EQ(unset.next(), std::nullopt);
}

// What stands where VORLANE_KEY_WAITS points, made in a scratch directory beside a file of
// precious contents.
enum class Standing { kNothing, kRunnersFile, kLinkToFile, kDanglingLink, kFifo, kDirectory, kHardLink };

struct KeyWaitLogCase {
  const char* name;
  Standing standing;
  bool logs;             // the log is on, and after two waits the file holds `contents`
  const char* contents;  // of the path named, read through any link
  const char* problem;   // part of the reason the log is off
};

TEST(TestAidsTest, KeyWaitLogWritesOnlyAFileOfItsOwnAndNeverWaitsToOpenIt) {
  const KeyWaitLogCase cases[] = {
      {"nothing there: created", Standing::kNothing, true, "wait 1\nwait 2\n", ""},
      {"a file the runner made: appended to", Standing::kRunnersFile, true, "made\nwait 1\nwait 2\n", ""},
      {"a link to a file: left", Standing::kLinkToFile, false, "precious contents\n", "a symbolic link"},
      {"a dangling link: left", Standing::kDanglingLink, false, "", "a symbolic link"},
      {"a FIFO nobody reads: not waited on", Standing::kFifo, false, "", "a FIFO"},
      {"a directory", Standing::kDirectory, false, "", "a directory"},
      {"a second name of a file: left", Standing::kHardLink, false, "precious contents\n", "other names"},
  };
  for (const KeyWaitLogCase& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ScratchDirectory dir;
    const std::string precious = dir / "precious";
    const std::string absent = dir / "absent";
    const std::string path = dir / "waits";
    testing::writeText(precious, "precious contents\n");
    switch (c.standing) {
      case Standing::kNothing: break;
      case Standing::kRunnersFile: testing::writeText(path, "made\n"); break;
      case Standing::kLinkToFile: ASSERT_EQ(symlink(precious.c_str(), path.c_str()), 0); break;
      case Standing::kDanglingLink: ASSERT_EQ(symlink(absent.c_str(), path.c_str()), 0); break;
      case Standing::kFifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Standing::kDirectory: ASSERT_EQ(mkdir(path.c_str(), 0700), 0); break;
      case Standing::kHardLink: ASSERT_EQ(link(precious.c_str(), path.c_str()), 0); break;
    }
    {
      KeyWaitLog log(path.c_str());
      EXPECT_EQ(log.active(), c.logs);
      EXPECT_NE(log.problem().find(c.problem), std::string::npos) << log.problem();
      EXPECT_EQ(log.problem().empty(), c.logs) << log.problem();
      log.noteWait();
      log.noteWait();
    }
    if (c.standing != Standing::kFifo && c.standing != Standing::kDirectory) {
      EXPECT_EQ(testing::fileText(path), c.contents);
    }
    EXPECT_EQ(testing::fileText(precious), "precious contents\n");
    EXPECT_NE(access(absent.c_str(), F_OK), 0) << "a dangling link's target was created";
  }
  KeyWaitLog none(nullptr);
  EXPECT_FALSE(none.active());
  EXPECT_TRUE(none.problem().empty());
  none.noteWait();  // writes nowhere
}

}  // namespace
}  // namespace vorlane
