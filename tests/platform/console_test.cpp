// The rules of waiting that the Console base keeps for every front-end, seen through the
// virtual console, which goes through the same base code as the real ones.
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/virtual_console.hpp"
#include "tests/support/screen.hpp"

namespace vorlane {
namespace {

// A virtual console that logs which hook the base called, so a test sees where it waits.
class HookLog : public VirtualConsole {
 public:
  std::vector<std::string> calls;

 protected:
  void presentIfChanged() override { calls.push_back("show"); }
  void waitForInput(int timeoutMs) override {
    calls.push_back(timeoutMs == kWaitWithoutEnd ? "wait" : "wait " + std::to_string(timeoutMs));
    VirtualConsole::waitForInput(timeoutMs);
  }
};

TEST(ConsoleWaits, APauseOrAToneEndsTheIdleRun) {
  // After an empty poll, a pause, then a flush and a key the player types while the game
  // waits: the pause was something the player saw, so the flush's first empty poll must not
  // wait (it would take the key and drop it), and the key answers the wait.
  for (const char* between : {"pause", "tone", "beep"}) {
    VirtualConsole c;
    EXPECT_EQ(c.pollKey(), "");
    if (between == std::string("pause")) c.pause(10);
    if (between == std::string("tone")) c.playTone(440, 1);
    if (between == std::string("beep")) c.beep();
    c.typeWhenWaiting("k");
    EXPECT_EQ(c.waitForNewKey(), "k") << between;
    EXPECT_EQ(c.keysNotYetTyped(), 0u) << between;
  }
}

TEST(ConsoleWaits, OnlyAPollAfterAnEmptyPollWaitsAndTheScreenIsShownFirst) {
  HookLog c;
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.calls, (std::vector<std::string>{"show"}));
  c.calls.clear();
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.calls, (std::vector<std::string>{"show", "wait 100", "show"}));
  c.calls.clear();
  c.writeText("x");  // something shown: the next poll answers at once again
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.calls, (std::vector<std::string>{"show"}));
}

TEST(ConsoleWaits, TheKeyWaitsSleepWithoutATimeLimit) {
  HookLog c;
  c.typeWhenWaiting("a");
  EXPECT_EQ(c.takeKey(), "a");
  EXPECT_EQ(c.calls, (std::vector<std::string>{"show", "show", "wait", "show"}));
}

TEST(ConsoleWaits, TheTypeAheadQueueIsBoundedAndKeepsTheFirstKeys) {
  VirtualConsole c;
  for (std::size_t i = 0; i < kTypeAheadLimit + 50; ++i) c.type(std::string(1, static_cast<char>('a' + i % 26)));
  EXPECT_EQ(c.keysWaiting(), kTypeAheadLimit);
  EXPECT_EQ(c.pollKey(), "a");
  EXPECT_EQ(c.pollKey(), "b");
  c.type("!");  // there is room again: a key typed now queues behind the rest
  std::string last;
  for (std::string key = c.pollKey(); !key.empty(); key = c.pollKey()) last = key;
  EXPECT_EQ(last, "!");
}

TEST(ConsoleWaits, AFlushDropsEveryKeyTypedAheadInOneLook) {
  VirtualConsole c;
  c.type({"a", "b", "c", "d"});
  c.typeWhenWaiting("e");
  const long before = c.pollCount();
  EXPECT_EQ(c.waitForNewKey(), "e");
  // One look found the keys and dropped them all, one found none, one waited for "e".
  EXPECT_EQ(c.pollCount() - before, 3);
}

TEST(ConsoleWaits, AToneTakesItsTimeAndATonelessBeepRingsTheBell) {
  class Silent : public VirtualConsole {
   public:
    int bells = 0;

   protected:
    bool soundTone(int, float) override { return false; }
    bool soundBeep() override { return false; }
    void ringBell() override { ++bells; }
  } c;
  c.playTone(440, 18.2f);
  c.beep();
  EXPECT_EQ(c.pauses(), (std::vector<int>{1000, 250}));
  EXPECT_EQ(c.bells, 1);
  EXPECT_TRUE(c.sounds().empty());
}

// A realisation whose tones return while their end still sounds: finishSound is where that
// end plays, and a key typed meanwhile is typed during the tone.
class QueuedSound : public HookLog {
 public:
  std::string typedDuringSound;

 protected:
  bool soundTone(int hz, float ticks) override {
    calls.push_back("tone");
    return VirtualConsole::soundTone(hz, ticks);
  }
  void finishSound() override {
    calls.push_back("finish");
    if (!typedDuringSound.empty()) type(std::exchange(typedDuringSound, ""));
  }
  void sleepFor(double ms) override {
    calls.push_back("sleep");
    VirtualConsole::sleepFor(ms);
  }
};

TEST(ConsoleWaits, PausesAndKeyWaitsStartOnceTheSoundBeforeThemHasPlayed) {
  // A key typed while the end of a tone sounds counts as typed during the tone: the flush of
  // waitForNewKey drops it, takeKey answers with it, as when the tone held the program.
  struct Case {
    const char* wait;
    const char* answer;
  };
  for (const Case& c : {Case{"waitForNewKey", "after"}, Case{"takeKey", "during"}}) {
    QueuedSound con;
    con.playTone(440, 1);
    con.typedDuringSound = "during";
    con.typeWhenWaiting("after");
    con.calls.clear();
    const std::string key = c.wait == std::string("takeKey") ? con.takeKey() : con.waitForNewKey();
    EXPECT_EQ(key, c.answer) << c.wait;
    ASSERT_FALSE(con.calls.empty()) << c.wait;
    EXPECT_EQ(con.calls.front(), "finish") << c.wait << ": the wait began before the sound had played";
  }
  // The pause's time starts after the sound, and the screen is shown when it has played.
  QueuedSound con;
  con.playTone(440, 1);
  con.calls.clear();
  con.pause(1000);
  EXPECT_EQ(con.calls, (std::vector<std::string>{"finish", "show", "sleep"}));
}

TEST(ConsoleWords, NothingIsToldUnlessTheRealisationShowsWords) {
  VirtualConsole c;
  int described = 0;
  c.setDescriber([&] {
    ++described;
    return std::string("The board.");
  });
  c.tell("Dealt a row.");
  c.requestDescription();
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_TRUE(c.told().empty());
  EXPECT_EQ(described, 0) << "a description is made only for a realisation that shows it";

  c.setWordsShown(true);
  c.tell("Dealt a row.");
  c.tell("ILLEGAL MOVE", Telling::kAlert);
  c.tell("");  // an empty sentence is not told
  EXPECT_EQ(c.told(), (std::vector<Told>{{Telling::kEvent, "Dealt a row."}, {Telling::kAlert, "ILLEGAL MOVE"}}));
}

TEST(ConsoleWords, RequestsForTheBoardAreAnsweredOnceAtTheNextWaitForAKey) {
  VirtualConsole c;
  c.setWordsShown(true);
  int described = 0;
  c.setDescriber([&] { return "The board, time " + std::to_string(++described) + "."; });
  for (int i = 0; i < 1000; ++i) c.requestDescription();  // a flood makes one answer
  EXPECT_TRUE(c.told().empty()) << "the answer waits for the game to wait for a key";
  c.typeWhenWaiting("x");
  EXPECT_EQ(c.takeKey(), "x") << "the request never reaches the game as a key";
  EXPECT_EQ(c.told(), (std::vector<Told>{{Telling::kDescription, "The board, time 1."}}));
  c.requestDescription();
  EXPECT_EQ(c.pollKey(), "");
  EXPECT_EQ(c.told().size(), 2u);
}

}  // namespace
}  // namespace vorlane
