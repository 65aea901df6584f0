/*
 * Checks a scripted console, driven by keys queued in advance. Keys are typed ahead, due after a
 * number of polls, or held back until the program waits, which the console recognises by an empty
 * poll with no output after it. Pauses and sounds add to a virtual time, while running another
 * program or polling too long without a key ends in an exception.
 */
#include "platform/virtual_console.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(VirtualConsole, KeysTypedAheadArriveInOrder) {
  VirtualConsole c;
  c.type({"a", keys::kUp, "b"});
  EXPECT_EQ(c.pollKey(), "a");
  EXPECT_EQ(c.pollKey(), keys::kUp);
  EXPECT_EQ(c.pollKey(), "b");
  EXPECT_EQ(c.pollKey(), "");
}

TEST(VirtualConsole, ScheduledKeysArriveAfterTheGivenPolls) {
  VirtualConsole c;
  c.typeAfterPolls(2, "x");
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.pollKey(), "x");
}

TEST(VirtualConsole, KeysTypedWhenWaitingSurviveAFlush) {
  VirtualConsole c;
  c.typeWhenWaiting({"1", "2"});
  // A flush: poll until empty.
  EXPECT_EQ(c.pollKey(), "");
  // The wait: the first key arrives.
  EXPECT_EQ(c.pollKey(), "1");
  // Each held key needs an empty poll of its own, so a flush between two questions does not
  // swallow the second answer.
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.pollKey(), "2");
}

TEST(VirtualConsole, TakeKeyKeepsAKeyTypedAheadAndWaitForNewKeyDiscardsIt) {
  VirtualConsole c;
  c.type({"a", "b"});
  c.typeWhenWaiting("c");
  EXPECT_EQ(c.takeKey(), "a");
  // "b" was typed before this wait began: it is dropped, and the key typed once the program
  // waits counts.
  EXPECT_EQ(c.waitForNewKey(), "c");
  EXPECT_EQ(c.keysWaiting(), 0u);
}

TEST(VirtualConsole, APollMayWaitOnlyAfterAnEmptyPollWithNothingShownInBetween) {
  VirtualConsole c;
  c.typeWhenWaiting("k");
  EXPECT_EQ(c.pollKey(), "");
  // The screen changed since that empty poll: this poll does not wait either.
  c.writeText("x");
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.pollKey(), "k");
}

TEST(VirtualConsole, PollingForAKeyThatNeverComesFailsInsteadOfHanging) {
  VirtualConsole c;
  c.idlePollLimit = 50;
  EXPECT_THROW(
      {
        for (;;) c.pollKey();
      },
      KeysExhausted);
}

TEST(VirtualConsole, PauseAndTonesAdvanceVirtualTimeAndAreLogged) {
  VirtualConsole c;
  c.pause(1000);
  c.playTone(500, 1);
  c.beep();
  EXPECT_EQ(c.pauseCounts(), 1000);
  // The pause counts as 1000 ms, one unit of tone length is a tick of 1/18.2 s, about 54.9 ms, and
  // the beep adds 250: about 1304.9 in all.
  EXPECT_NEAR(c.elapsedMs(), 1000 + 1000 / 18.2 + 250, 1e-6);
  ASSERT_EQ(c.sounds().size(), 2u);
  EXPECT_EQ(c.sounds()[0], (SoundEvent{SoundEvent::Kind::Tone, 500, 1}));
  EXPECT_EQ(c.sounds()[1].kind, SoundEvent::Kind::Beep);
}

TEST(VirtualConsole, RunProgramEndsWithTheCompanionsName) {
  VirtualConsole c;
  try {
    c.runProgram("LOBBYRUN");
    FAIL() << "runProgram returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.companion, "LOBBYRUN");
  }
}

TEST(VirtualConsole, InjectedRandomAndRecordedSeeds) {
  VirtualConsole c;
  c.setRandom([] { return 0.25f; });
  c.seedRandom(42);
  EXPECT_EQ(c.nextRandom(), 0.25f);
  EXPECT_EQ(c.seeds(), std::vector<int>{42});
}

TEST(VirtualConsole, DumpShowsRowsAsTextAndColours) {
  VirtualConsole c;
  c.setColor(14, 1);
  c.locate(3, 2);
  c.writeText("\x03Hi");
  const std::string dump = c.dump();
  EXPECT_NE(dump.find(" 3 | ♥Hi"), std::string::npos) << dump;
  // Two hex digits a cell, foreground then background: column 1 is untouched, 7 on 0, and the
  // three characters from column 2 are 14 on 1.
  EXPECT_NE(dump.find(" 3 |70E1E1E1"), std::string::npos) << dump;
  EXPECT_EQ(c.rowText(3).substr(1, 3), "\x03Hi");
}

}  // namespace
}  // namespace vorlane
