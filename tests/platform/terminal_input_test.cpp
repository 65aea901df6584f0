// What the terminal's bytes mean to the game: keys whole however the bytes are split into
// reads, Alt with a key as one extended key, sequences cut off by the escape delay ending
// there, reports, strings and bytes that form no character dropped.
#include "platform/terminal_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.hpp"

namespace vorlane::terminal {
namespace {

// The escape delay in milliseconds that each decoder in these tests gets. The times in the tables
// are chosen around it: gaps of 10 and 20 ms keep a sequence together, gaps of 30 ms and more cut
// it.
constexpr double kDelay = 25;

using keys::extended;

// One read: the bytes and the time they were read.
struct Read {
  // Made-up time in milliseconds, so the tests try out delays without sleeping.
  double atMs;
  std::string bytes;
};

// Passes the reads in order to one decoder, so bytes left pending by one read meet those of the
// next. Keys collect in one list, which hides which read produced them.
std::vector<std::string> decode(const std::vector<Read>& reads, const std::vector<KeySequence>& described = {}) {
  InputDecoder decoder(described, kDelay);
  std::vector<std::string> keys;
  double last = 0;
  for (const Read& read : reads) {
    decoder.feed(read.bytes, read.atMs, keys);
    last = read.atMs;
  }
  // Settles what is still pending after the last read, since 1000 ms is far beyond the delay. A
  // final lone Esc comes out as a key only here; without this call the "Esc twice" case would miss
  // its second one.
  decoder.expire(last + 1000, keys);
  return keys;
}

// Key texts as readable words, so a failure shows what came out.
std::string show(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    if (!text.empty()) text += ' ';
    // An extended key is a NUL and a code byte: NUL and ";" (59) print as "ext59". The cast keeps
    // codes from 128 on, such as 134, positive where char is signed.
    if (key.size() == 2 && key[0] == '\0') {
      text += "ext" + std::to_string(static_cast<unsigned char>(key[1]));
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x20) {
      // Control bytes print as decimal numbers, so Esc is "^27" and Enter's carriage return "^13".
      // The cast in the condition keeps a code page 437 byte such as 0x82 from counting as
      // negative and landing here.
      text += "^" + std::to_string(static_cast<unsigned char>(key[0]));
    } else {
      text += key;
    }
  }
  return text;
}

TEST(InputDecoder, KeysOfEveryTerminalFamilyGiveThePcKeyTexts) {
  // Modifiers on arrows and function keys are expected to vanish: "\x1b[1;5B" (Ctrl) gives the
  // same kDown as "\x1bOB". Shift+Tab and Alt with a key do have extended codes of their own.
  const struct {
    const char* what;
    // Some rows write ESC as \033 because an octal escape ends after three digits: "\0331" is ESC
    // and "1", whereas \x1b would swallow a following hex digit.
    std::string bytes;
    // In the row of invalid bytes, 0xE9 announces a three-byte character but q cannot continue it,
    // so only 0xE9 is lost. ED A0 80 encodes a surrogate and C0 AF is an overlong form; neither
    // counts as a character.
    std::vector<std::string> keys;
  } cases[] = {
      {"typed characters keep their case", "Yy q", {"Y", "y", " ", "q"}},
      {"Enter, line feed (Ctrl+J, pipes), Backspace both ways, Tab",
       "\r\n\x7f\b\t",
       {keys::kEnter, keys::kEnter, keys::kBackspace, keys::kBackspace, keys::kTab}},
      {"Ctrl-C as a byte, for the console to act on", "\x03", {"\x03"}},
      {"a character beyond ASCII as its code page 437 byte", "\xc3\xa9", {"\x82"}},
      {"the cursor keys in both cursor-key modes",
       "\x1b[A\x1bOB\x1b[C\x1bOD",
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"Shift, Ctrl, Alt and Ctrl+Shift with the arrows (xterm)",
       "\x1b[1;2A\x1b[1;5B\x1b[1;3C\x1b[1;6D",
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"Shift and Ctrl with the arrows (rxvt)",
       "\x1b[a\x1bOb\x1b[c\x1bOd",
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"the keypad in application mode without Num Lock",
       "\x1bOx\x1bOr\x1bOt\x1bOv\x1bOM\x1bOk",
       {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter, "+"}},
      {"the editing block, plain and held",
       "\x1b[H\x1b[4~\x1b[5;5~\x1b[6~\x1b[2$\x1b[3^",
       {extended(71), extended(79), extended(73), keys::kPageDown, extended(82), extended(83)}},
      {"function keys: SS3, numbered, the Linux console's, with Shift",
       "\x1bOP\x1b[15~\x1b[[B\x1b[24~\x1b[1;2S",
       {extended(59), extended(63), extended(60), extended(134), extended(62)}},
      {"Shift+Tab", "\x1b[Z", {extended(15)}},
      {"Alt with letters, either case, as the PC's Alt scan codes",
       "\x1by\x1bY\x1bn\x1bq",
       {extended(21), extended(21), extended(49), extended(16)}},
      {"Alt with digits, shifted digits and punctuation",
       "\0331\033!\0330\033-\033;\033/",
       {extended(120), extended(120), extended(129), extended(130), extended(39), extended(53)}},
      {"Alt with Enter and Backspace", "\x1b\r\x1b\x7f", {extended(28), extended(14)}},
      {"Esc and a key no Alt code exists for are two keys", "\x1b\x01", {keys::kEscape, "\x01"}},
      {"Esc twice", "\x1b\x1b", {keys::kEscape, keys::kEscape}},
      {"mouse clicks in both forms (the old form's bytes spell M)",
       "a\x1b[<0;45;3M\x1b[<0;45;3m\x1b[M -Mb",
       {"a", "b"}},
      {"focus in and out", "\x1b[I\x1b[Oy", {"y"}},
      {"paste brackets around pasted text", "\x1b[200~KM\x1b[201~", {"K", "M"}},
      {"a sequence no key has is dropped whole", "\x1b[99;99Xk\x1b[?1;2cm", {"k", "m"}},
      {"bytes that form no character are dropped, the keys around them stay",
       "\xe9q\x80\xff\xc3(\xed\xa0\x80\xc0\xafn",
       {"q", "(", "n"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(decode({{0, c.bytes}})), show(c.keys)) << c.what;
  }
}

TEST(InputDecoder, WhatTheTerminalSendsByItselfIsDroppedWhole) {
  // Each reply is followed by "q", which must be the only key: letters inside a reply (M, R,
  // P, y, n ...) are keys of the game, and at "PLAY AGAIN?" would end it.
  const struct {
    const char* what;
    // An old-form mouse report has three fields after its M. In "\x1b[M \xc9R" they are the space,
    // 0xC9 and R: 0xC9 could begin a two-byte character, but R cannot continue it, so each is a
    // field and R is no key.
    std::string bytes;
  } cases[] = {
      {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/aaaa\x07"},
      {"OSC colour reply ended by ST", "\x1b]11;rgb:0000/0000/aaaa\x1b\\"},
      {"OSC title with UTF-8 text (U+201C holds the byte 0x9C)", "\x1b]lNo \xe2\x80\x9cRY\xe2\x80\x9d\x1b\\"},
      {"DCS version reply", "\x1bP>|XTerm(367)\x1b\\"},
      {"DCS setting reply", "\x1bP1$r0;1m\x1b\\"},
      {"APC, PM and SOS strings", "\x1b_Gi=1;OK\x1b\\\x1b^yes\x1b\\\x1bXno\x07"},
      {"a string aborted by CAN", "\x1b]2;Yn\x18"},
      {"cursor position reports, on row 1 too", "\x1b[1;5R\x1b[24;80R\x1b[1;1R"},
      {"mode and version reports", "\x1b[?2004;1$y\x1b[?1;2c\x1b[>0;95;0c"},
      {"old-form mouse reports, 7-bit and with UTF-8 fields",
       "\x1b[M -M\x1b[M \xc3\x8bM\x1b[M\xc3\x80\xc4\x80\xc2\xa0"},
      {"old-form mouse report with an 8-bit field the next byte cannot continue", "\x1b[M \xc9R"},
      {"8-bit CSI reports, as the byte and as U+009B",
       "\x9b?1;2c\xc2\x9b"
       "1;5R\xc2\x9b?6c"},
      {"8-bit OSC and DCS with 8-bit and 7-bit ST",
       "\x9d"
       "11;rgb:0/0/a\x9c\xc2\x9d"
       "11;rgb:0/0/a\xc2\x9c\x90>|x\x1b\\"},
      {"C1 controls that begin nothing", "\xc2\x85\xc2\x84"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(decode({{0, c.bytes + "q"}})), "q") << c.what;
    // The q comes within the delay, so the reply must have ended by its own bytes, not by timing
    // out. An ESC left pending would turn q into Alt+Q. The leading y shows that a key just before
    // the reply survives.
    EXPECT_EQ(show(decode({{0, "y" + c.bytes}, {10, "q"}})), "y q") << c.what << ", in two reads";
  }
}

// Counterpart to the dropped reports: "\x1b[1;5R" is a cursor position, so F3 with a modifier is
// recognised only as SS3 or as "13;5~", and a CSI R only without parameters.
TEST(InputDecoder, KeysInTheirOwnFormsStayKeys) {
  const struct {
    const char* what;
    // The literals are split after "\x9b" because A and B are hex digits and would otherwise
    // become part of the escape.
    std::string bytes;
    // In the last row ESC is followed by "[" and not by the backslash of a string terminator, so
    // the unfinished string is given up and the Up key is read whole.
    std::vector<std::string> keys;
  } cases[] = {
      {"F3 with Shift and Ctrl in the forms no report takes",
       "\x1bO1;2R\x1bO5R\x1b[13;5~\x1b[R",
       {extended(61), extended(61), extended(61), extended(61)}},
      {"8-bit CSI and SS3 keys",
       "\x9b"
       "A\xc2\x9b"
       "B\x8f"
       "P",
       {keys::kUp, keys::kDown, extended(59)}},
      {"an Esc in a string begins a key of its own", "\x1b]11;rgb\x1b[A", {keys::kUp}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(decode({{0, c.bytes}})), show(c.keys)) << c.what;
  }
}

TEST(InputDecoder, AKeyIsWholeHoweverItsBytesAreSplitIntoReads) {
  const std::string stream =
      "\x1b[1;5D"
      "\xe2\x96\x91"
      "\x1bOP"
      "\x1b[<0;1;2M"
      "\xc3\xa9"
      "\x1bq"
      "\x1b[[E"
      "\x1b]11;rgb:0/0/a\x1b\\"
      "\x1b[M \xc3\x8bM"
      "\xc2\x9b"
      "B"
      "Q";
  // The unsplit result is checked against literal keys first, so that it can serve as the
  // reference for every split.
  const std::vector<std::string> whole = decode({{0, stream}});
  ASSERT_EQ(show(whole),
            show({keys::kLeft, "\xb0", extended(59), "\x82", extended(16), extended(63), keys::kDown, "Q"}));
  for (std::size_t split = 1; split < stream.size(); ++split) {
    // Tries each pair of cuts. When `second` equals the stream's length the third read is empty,
    // which covers a single cut too. Reads lie 10 ms apart, so no pending sequence reaches the 25
    // ms limit.
    for (std::size_t second = split + 1; second <= stream.size(); ++second) {
      const std::vector<std::string> keys = decode(
          {{0, stream.substr(0, split)}, {10, stream.substr(split, second - split)}, {20, stream.substr(second)}});
      EXPECT_EQ(show(keys), show(whole)) << "split at " << split << " and " << second;
    }
  }
}

// Since decode() calls expire() only after the last read, feed() itself must notice from its time
// that pending bytes are too old, and settle them before taking the new ones.
TEST(InputDecoder, WhatComesAfterTheEscapeDelayIsANewKey) {
  const struct {
    const char* what;
    // The delay counts from the latest byte: the slow Down key takes 80 ms in all, yet none of its
    // gaps exceeds 20 ms.
    std::vector<Read> reads;
    // Timed-out bytes become a key only where they spell one: ESC gives Esc and "ESC [" gives
    // Alt+[ (26), but "ESC [ 1 ;" or half a character gives nothing.
    std::vector<std::string> keys;
  } cases[] = {
      {"Esc, then y later: Esc and y, not Alt+Y", {{0, "\x1b"}, {500, "y"}}, {keys::kEscape, "y"}},
      {"Esc and y within the delay: Alt+Y", {{0, "\x1b"}, {20, "y"}}, {extended(21)}},
      {"ESC [ alone (Alt+[ or a cut sequence), then q: q is a key", {{0, "\x1b["}, {500, "q"}}, {extended(26), "q"}},
      {"ESC O alone, then digits and Q", {{0, "\x1bO"}, {500, "12Q"}}, {extended(24), "1", "2", "Q"}},
      {"a sequence cut in its parameters, then q", {{0, "\x1b[1;"}, {30, "5q"}}, {"5", "q"}},
      {"a mouse report cut after its M, then keys", {{0, "\x1b[M "}, {400, "qq"}}, {"q", "q"}},
      {"a slow but steady sequence is still one key",
       {{0, "\x1b"}, {20, "["}, {40, "1"}, {60, ";"}, {80, "2B"}},
       {keys::kDown}},
      {"one character in three writes", {{0, "\xe2"}, {0.5, "\x96"}, {1, "\x91"}}, {"\xb0"}},
      {"an invalid byte, then q half a second later", {{0, "\xe9"}, {500, "q"}}, {"q"}},
      {"a character cut off, then a byte that would have ended it", {{0, "\xc3"}, {500, "\xa9q"}}, {"q"}},
      {"Alt+Shift+P, which begins a DCS string, alone", {{0, "\x1bP"}, {500, "q"}}, {extended(25), "q"}},
      {"a string cut off, then keys", {{0, "\x1b]11;rgb:0000/"}, {500, "qq"}}, {"q", "q"}},
      {"8-bit CSI cut off, then a key", {{0, "\x9b"}, {500, "q"}}, {"q"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(decode(c.reads)), show(c.keys)) << c.what;
  }
}

TEST(InputDecoder, AnUnfinishedSequenceSaysWhenItEnds) {
  InputDecoder decoder({}, kDelay);
  std::vector<std::string> keys;
  // With nothing pending there is no deadline to wait for.
  EXPECT_FALSE(decoder.sequenceDeadline());
  decoder.feed("\x1b", 100, keys);
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(decoder.sequenceDeadline());
  EXPECT_EQ(*decoder.sequenceDeadline(), 100 + kDelay);
  decoder.expire(110, keys);
  EXPECT_TRUE(keys.empty()) << "not yet";
  decoder.feed("", 120, keys);  // a read that found nothing
  EXPECT_EQ(*decoder.sequenceDeadline(), 100 + kDelay) << "the delay runs from the last byte";
  // The deadline itself counts as expired: 100 + 25 is exactly 125.
  decoder.expire(125, keys);
  EXPECT_EQ(show(keys), show({keys::kEscape}));
  EXPECT_FALSE(decoder.sequenceDeadline());
}

TEST(InputDecoder, TheTerminalsOwnSequencesWin) {
  // The first entry contradicts the usual meaning of "\x1b[A", which is Up, to show that the
  // described one takes precedence.
  const std::vector<KeySequence> described = {{"\x1b[A", keys::kDown}, {"\x1b[G", extended(76)}, {"x", "y"}};
  // "\x1b[1;2G" is not in the list, yet it gives 76 as well: the described "\x1b[G" is also
  // recognised with a modifier parameter.
  EXPECT_EQ(show(decode({{0, "\x1b[A\x1b[G\x1b[1;2Gx"}}, described)),
            show({keys::kDown, extended(76), extended(76), "x"}))
      << "a single byte is no sequence and stays the character";
}

}  // namespace
}  // namespace vorlane::terminal
