// The terminal's descriptors: only a real end of the input taken for a terminal that went
// away, a bounded look, and a write that a slow reader on a non-blocking descriptor cannot cut
// short.
#include "platform/terminal_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace vorlane::terminal {
namespace {

TEST(ReadWaitingInput, OnlyARealEndOfTheInputEndsIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  InputRead read = readWaitingInput(ends[0]);
  EXPECT_EQ(read.bytes, "");
  EXPECT_FALSE(read.ended) << "nothing waiting is no end";
  ASSERT_EQ(write(ends[1], "\xe9\xe9\xe9", 3), 3);
  read = readWaitingInput(ends[0]);
  EXPECT_EQ(read.bytes, "\xe9\xe9\xe9");
  EXPECT_FALSE(read.ended) << "bytes that decode to nothing are still input";
  ASSERT_EQ(write(ends[1], "q", 1), 1);
  close(ends[1]);
  read = readWaitingInput(ends[0]);
  EXPECT_EQ(read.bytes, "q") << "what came before the end is read";
  EXPECT_TRUE(read.ended);
  close(ends[0]);

  // A terminal whose other side closed: the read fails.
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(readWaitingInput(slave).ended);
  close(master);
  EXPECT_TRUE(readWaitingInput(slave).ended);
  close(slave);
}

TEST(ReadWaitingInput, OneLookReadsABoundedPieceAndLeavesTheRestWaiting) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string paste(3 * kMostBytesPerLook + 17, 'k');
  ASSERT_EQ(write(ends[1], paste.data(), paste.size()), static_cast<ssize_t>(paste.size()));
  std::string read;
  for (int look = 0; look < 4; ++look) {
    const InputRead got = readWaitingInput(ends[0]);
    EXPECT_EQ(got.bytes.size(), look < 3 ? kMostBytesPerLook : 17u) << "look " << look;
    EXPECT_FALSE(got.ended);
    read += got.bytes;
  }
  EXPECT_EQ(read, paste);
  close(ends[0]);
  close(ends[1]);
}

TEST(WriteAll, ANonBlockingDescriptorWithASlowReaderGetsEverything) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  // Far more than the pipe holds: the writes come short and then fail with EAGAIN until the
  // reader, which starts only now, takes some.
  std::string picture;
  for (int i = 0; picture.size() < 1000000; ++i) picture += "row " + std::to_string(i) + ";";
  bool written = false;
  std::thread writer([&] { written = writeAll(ends[1], picture); });
  std::string received;
  char buffer[1000];
  while (received.size() < picture.size()) {
    pollfd input{ends[0], POLLIN, 0};
    ASSERT_EQ(poll(&input, 1, 60000), 1) << "the writer gave up after " << received.size() << " bytes";
    const ssize_t n = read(ends[0], buffer, sizeof buffer);  // a slow reader: small pieces
    ASSERT_GT(n, 0);
    received.append(buffer, static_cast<std::size_t>(n));
  }
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(received, picture);
  close(ends[0]);
  close(ends[1]);
}

TEST(WriteAll, ATerminalThatWentAwayIsAFailedWrite) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(writeAll(slave, "shown"));
  close(master);
  EXPECT_FALSE(writeAll(slave, "lost"));
  close(slave);
}

}  // namespace
}  // namespace vorlane::terminal
