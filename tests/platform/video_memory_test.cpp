#include "platform/video_memory.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(VideoMemoryText, WriteTextWrapsPastColumn80) {
  VideoMemory v;
  v.locate(3, 79);
  v.writeText("abc");
  EXPECT_EQ(v.cell(3, 79).ch, 'a');
  EXPECT_EQ(v.cell(3, 80).ch, 'b');
  EXPECT_EQ(v.cell(4, 1).ch, 'c');
  EXPECT_EQ(v.outputRow(), 4);
  EXPECT_EQ(v.outputColumn(), 2);
}

}  // namespace
}  // namespace vorlane
