// The test aids of the environment: a clock fixed read by read, and the line written at
// each wait for a key.
#include "platform/test_aids.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

TEST(TestAidsTest, KeyWaitLogAppendsALineAWait) {
  const std::string path = ::testing::TempDir() + "test_aids_key_waits";
  std::remove(path.c_str());
  {
    KeyWaitLog log(path.c_str());
    log.noteWait();
    log.noteWait();
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "wait 1\nwait 2\n");
  std::remove(path.c_str());
  KeyWaitLog none(nullptr);
  none.noteWait();  // writes nowhere
}

}  // namespace
}  // namespace vorlane
