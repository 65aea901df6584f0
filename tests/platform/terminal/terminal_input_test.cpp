// The reports a terminal sends by itself (mouse clicks, focus changes) never reach the game
// as keys, and nothing the player typed is lost on their account.
#include "platform/terminal/terminal_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlane::terminal {
namespace {

// Both codes are octal, 409 and 410 in decimal, which is how show() prints them. They must differ,
// or the case with a recognised key inside a report could not tell that key from a new mouse mark.
constexpr int kMouseCode = 0631;   // the curses code a filter is told marks a mouse report
constexpr int kOtherCode = 0632;   // any other curses key code (a resize, an arrow)

InputEvent key(int code) { return {true, code}; }

std::vector<InputEvent> chars(const std::string& text) {
  std::vector<InputEvent> events;
  // Going through unsigned char keeps bytes from 0x80 up positive, where a signed char would give
  // negative values.
  for (const unsigned char ch : text) events.push_back({false, ch});
  return events;
}

std::vector<InputEvent> join(std::vector<InputEvent> a, const std::vector<InputEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Turns events into one string so that a failed comparison is readable: key(kOtherCode) followed
// by "z" becomes "<410>z". A typed "<410>" would look the same, so no case should rely on that
// difference.
std::string show(const std::vector<InputEvent>& events) {
  std::string text;
  for (const InputEvent& e : events) {
    text += e.keyCode ? "<" + std::to_string(e.value) + ">" : std::string(1, static_cast<char>(e.value));
  }
  return text;
}

TEST(ReportFilterTest, ReportsAreDroppedWholeAndTypedKeysAroundThemStay) {
  const struct {
    const char* what;
    bool sgrTerminal;  // the terminal description starts mouse reports with ESC [ <
    // Handed to the filter in a single call; reports split over several calls have their own test
    // below.
    std::vector<InputEvent> burst;
    std::vector<InputEvent> typed;
  } cases[] = {
      {"a click, as a terminal whose description knows ESC [ < reports it (press and release)", true,
       join(join({key(kMouseCode)}, chars("0;10;5M")), join({key(kMouseCode)}, chars("0;10;5mq"))), chars("q")},
      {"a click in the old form where the description knows ESC [ M: the three bytes may read as M", false,
       join({key(kMouseCode)}, chars(" -Mq")), chars("q")},
      {"a click the description does not know, in the new form", false, chars("a\x1b[<0;45;3Mb"), chars("ab")},
      {"a click the description does not know, in the old form", true, chars("a\x1b[M !Mb"), chars("ab")},
      {"focus in and out", true, chars("\x1b[I\x1b[Oy"), chars("y")},
      {"paste brackets around pasted text", true, chars("\x1b[200~KM\x1b[201~"), chars("KM")},
      {"a lone Esc is the Esc key", true, chars("\x1b"), chars("\x1b")},
      {"Esc followed by another key", true, chars("\x1b" "a\x1b\x1b"), chars("\x1b" "a\x1b\x1b")},
      {"a recognised key in the middle of a report still counts", true,
       join(join({key(kMouseCode)}, chars("0;1")), join({key(kOtherCode)}, chars("0Mz"))),
       join({key(kOtherCode)}, chars("z"))},
      {"what follows a mouse mark that is no report is typed", true, join({key(kMouseCode)}, chars("Q")),
       chars("Q")},
  };
  for (const auto& c : cases) {
    // A new filter for each case, so that an unfinished report cannot swallow the start of the
    // next burst.
    ReportFilter filter(kMouseCode, c.sgrTerminal);
    EXPECT_EQ(show(filter.filter(c.burst)), show(c.typed)) << c.what;
  }
}

TEST(ReportFilterTest, AReportCutBetweenTwoReadsIsStillDropped) {
  // One filter serves all the calls here, because it has to remember the unfinished report from
  // one read to the next.
  ReportFilter filter(kMouseCode, false);
  // The "x" comes out at once, while ESC [ is held back as a possible start of a report.
  EXPECT_EQ(show(filter.filter(chars("x\x1b["))), "x");
  EXPECT_EQ(show(filter.filter(chars("<0;10"))), "");
  EXPECT_EQ(show(filter.filter(chars(";5M"))), "");
  // With false, the mark stands for ESC [ M and three bytes follow: the space here, then "!" and
  // "M" from the next read. The second "M" is a fourth byte, so it must come through.
  EXPECT_EQ(show(filter.filter({key(kMouseCode), {false, ' '}})), "");
  EXPECT_EQ(show(filter.filter(chars("!M"))), "");
  EXPECT_EQ(show(filter.filter(chars("M"))), "M") << "a Right key typed after the report";
}

}  // namespace
}  // namespace vorlane::terminal
