// The terminal's input path under fuzzing: a script of keys (every key sequence of the
// terminal's description and of the common terminals, with Shift, Ctrl and Alt, characters in
// UTF-8, Alt with a key), reports and strings the terminal sends by itself (in their 7-bit and
// 8-bit forms), and bytes of any value, each
// split into reads at chosen points with chosen gaps, through a pipe and the reader of the
// real console into the decoder. It aborts when a key comes out wrong, when a key typed after
// the escape delay is swallowed by what came before, or when anything but a real end of the
// input reads as one.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/keys.hpp"
#include "platform/terminal/curses_keys.hpp"
#include "platform/terminal_input.hpp"
#include "platform/terminal_io.hpp"
#include "tests/fuzz/fuzz_input.hpp"

namespace vorlane::fuzz {
namespace {

constexpr double kDelay = 25;

// One thing a player (or the terminal) sends, and the keys it must give.
struct Token {
  std::string bytes;
  std::vector<std::string> keys;
  // Esc alone, or a sequence a longer one begins: only the escape delay ends it, so what
  // follows must come after the delay to be a key of its own.
  bool endsByDelay = false;
};

struct Terminal {
  std::vector<terminal::KeySequence> described;
  std::vector<Token> tokens;
};

std::string show(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    text += '[';
    for (const char ch : key) {
      const auto byte = static_cast<unsigned char>(ch);
      text += byte >= 0x20 && byte < 0x7f ? std::string(1, ch) : "\\" + std::to_string(byte);
    }
    text += ']';
  }
  return text;
}

std::vector<std::string> characterKeys(char32_t ch) {
  if (std::optional<std::string> key = keys::characterText(ch)) return {*key};
  return {};
}

std::string encode(char32_t ch) {
  if (ch < 0x10000) return cp437::encodeUtf8(ch);
  std::string bytes;
  bytes += static_cast<char>(0xF0 | (ch >> 18));
  bytes += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
  bytes += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
  bytes += static_cast<char>(0x80 | (ch & 0x3F));
  return bytes;
}

Terminal terminalFor(const char* name) {
  Terminal t;
  int error = 0;
  if (setupterm(const_cast<char*>(name), -1, &error) == OK) {
    t.described = keys::describedKeySequences();
    del_curterm(cur_term);
  }
  // What the terminal sends for a key: its description first, then the common sequences.
  std::map<std::string, std::string> table;
  for (const terminal::KeySequence& s : terminal::commonKeySequences()) table[s.bytes] = s.key;
  for (const terminal::KeySequence& s : t.described) {
    if (s.bytes.size() >= 2 && s.bytes[0] == '\x1b') table[s.bytes] = s.key;
  }
  const auto beginsLonger = [&](const std::string& bytes) {
    for (const auto& entry : table) {
      if (entry.first.size() > bytes.size() && entry.first.compare(0, bytes.size(), bytes) == 0) return true;
    }
    return false;
  };
  const auto add = [&](const std::string& bytes, std::vector<std::string> keys, bool endsByDelay = false) {
    t.tokens.push_back({bytes, std::move(keys), endsByDelay || bytes == "\x1b" || beginsLonger(bytes)});
  };
  const auto keyOf = [&](const std::string& bytes, const std::string& plain) {
    const auto found = table.find(bytes);
    return found != table.end() ? found->second : plain;
  };
  for (const auto& [bytes, key] : table) {
    add(bytes, {key});
    add("\x1b" + bytes, {keys::kEscape, key}, beginsLonger(bytes));  // rxvt's Alt with a key
    // The key held with Shift, Alt, Ctrl and their mixtures: the modifier is a parameter.
    const char final = bytes.back();
    const bool csi = bytes[1] == '[';
    for (int modifier = 2; modifier <= 8; ++modifier) {
      const std::string m = std::to_string(modifier);
      if (csi && bytes.size() == 3 && final == 'R') {
        add("\x1b[1;" + m + final, {});  // a cursor position report on row 1, not F3
      } else if (csi && bytes.size() == 3 && final >= 'A' && final <= 'Z') {
        add("\x1b[1;" + m + final, {keyOf("\x1b[1;" + m + final, key)});
      } else if (csi && final == '~' && bytes.size() > 3 && bytes[2] != '[') {
        const std::string modified = bytes.substr(0, bytes.size() - 1) + ";" + m + "~";
        add(modified, {keyOf(modified, key)});
      } else if (!csi && bytes.size() == 3) {
        add("\x1bO" + m + final, {keyOf("\x1bO" + m + final, key)});
      }
    }
  }
  for (char32_t ch = 0; ch < 0x80; ++ch) {
    if (ch == 0x1b) continue;
    add(std::string(1, static_cast<char>(ch)), characterKeys(ch));
    // Esc and the character at once: Alt with its key, or two keys where it has no Alt code.
    std::vector<std::string> alt;
    if (std::optional<std::string> key = keys::altKeyText(ch)) {
      alt = {*key};
    } else {
      alt = characterKeys(ch);
      alt.insert(alt.begin(), keys::kEscape);
    }
    const std::string pair = "\x1b" + std::string(1, static_cast<char>(ch));
    if (table.contains(pair)) alt = {table[pair]};  // the terminal's own (the Linux console's Shift+Tab is ESC Tab)
    // Esc and P, ], _, ^ or X begin a string (DCS, OSC, APC, PM, SOS) that the delay ends.
    add(pair, alt, std::string_view("P]_^X").find(static_cast<char>(ch)) != std::string_view::npos);
  }
  add("\x1b", {keys::kEscape});
  add("\x1b\x1b", {keys::kEscape, keys::kEscape}, true);
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t ch = cp437::toUnicode(static_cast<std::uint8_t>(byte));
    if (ch >= 0x80) add(encode(ch), characterKeys(ch));
  }
  for (const char32_t ch : {U'\u0100', U'\u20AC', U'\u2603', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) {
    add(encode(ch), characterKeys(ch));
  }
  for (const char* report : {"\x1b[I", "\x1b[O", "\x1b[200~", "\x1b[201~", "\x1b[?1;2c", "\x1b[>0;95;0c"}) {
    add(report, {});
  }
  // Replies to questions another program asked: cursor positions, modes, strings to their BEL
  // or ST (with UTF-8 text, and cancelled), and the 8-bit forms of all of these.
  // (Octal escapes where a digit or letter follows: a hex escape would take it in.)
  for (const char* report :
       {"\x1b[1;5R", "\x1b[24;80R", "\x1b[?2004;1$y", "\x1b]11;rgb:0000/0000/aaaa\x07",
        "\x1b]11;rgb:0000/0000/aaaa\x1b\\", "\x1b]lNo \xe2\x80\x9cRY\xe2\x80\x9d\x1b\\", "\x1bP>|XTerm(367)\x1b\\",
        "\x1bP1$r0;1m\x1b\\", "\x1b_Gi=1;OK\x1b\\", "\x1b^yes\x1b\\", "\x1bXno\x07", "\x1b]2;Yn\x18", "\x9b?1;2c",
        "\302\2331;5R", "\23511;rgb:0/0/a\x9c", "\302\23511;rgb:0/0/a\xc2\x9c", "\x90>|x\x1b\\", "\xc2\x85"}) {
    add(report, {});
  }
  add("\233A", {keys::kUp});
  add("\302\233B", {keys::kDown});
  add("\x8fP", {keys::keyText(keys::HostKey::F1)});
  return t;
}

std::vector<Terminal>& terminals() {
  static std::vector<Terminal> all = [] {
    std::vector<Terminal> list;
    for (const char* name : {"xterm-256color", "linux", "rxvt-unicode-256color", "tmux-256color"}) {
      list.push_back(terminalFor(name));
    }
    return list;
  }();
  return all;
}

std::string number(Script& script) { return std::to_string(script.below(script.byte() % 2 ? 10000 : 256)); }

}  // namespace
}  // namespace vorlane::fuzz

using namespace vorlane;
using namespace vorlane::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  terminals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  const Terminal& term = terminals()[script.byte() % terminals().size()];
  terminal::InputDecoder decoder(term.described, kDelay);
  int ends[2];
  if (pipe(ends) != 0) return 0;

  double now = 1000;
  double lastByte = now;
  std::vector<std::string> out;
  std::vector<std::string> expected;
  std::size_t segmentStart = 0;
  bool quietNeeded = false;
  std::string sent;  // for the message of a finding

  // One read of the console: what the terminal sent arrives through a pipe.
  const auto read = [&](const std::string& bytes) {
    if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fail("pipe write");
    const terminal::InputRead got = terminal::readWaitingInput(ends[0]);
    if (got.ended) fail("input that has not ended read as ended");
    if (got.bytes != bytes) fail("the reader lost or added bytes");
    decoder.feed(got.bytes, now, out);
    lastByte = now;
    sent += bytes;
  };
  // Sends `bytes` in reads split where the script says, with gaps below the escape delay.
  const auto send = [&](const std::string& bytes, bool anyGaps) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t length = 1 + script.below(bytes.size() - at);
      read(bytes.substr(at, length));
      at += length;
      if (at < bytes.size()) {
        const double gap = anyGaps ? script.byte() * 2.0 : (script.byte() % 250) / 10.0;  // below 25 ms
        // The console may look in between and find nothing new.
        if (script.byte() % 4 == 0) decoder.feed("", now + gap / 2, out);
        now += gap;
      }
    }
  };
  const auto checkSegment = [&] {
    const std::vector<std::string> got(out.begin() + static_cast<std::ptrdiff_t>(segmentStart), out.end());
    if (got != expected) {
      std::string bytes;
      for (const unsigned char ch : sent) bytes += "\\" + std::to_string(ch);
      fail("keys " + show(got) + " where " + show(expected) + " were typed; bytes " + bytes);
    }
  };

  while (!script.done()) {
    const int op = script.byte() % 16;
    const int gapByte = script.byte();
    double gap = (gapByte & 0x80) != 0 ? (gapByte & 0x7f) * 4.0 : (gapByte & 0x7f) / 8.0;
    // Past the delay by a clear margin: the times are sums of fractions of milliseconds.
    if (quietNeeded && gap < kDelay) gap = kDelay + 1 + gap;
    now += gap;
    Token token;
    if (op < 12) {
      token = term.tokens[script.below(term.tokens.size())];
    } else if (op == 12) {
      token.bytes =
          "\x1b[<" + number(script) + ";" + number(script) + ";" + number(script) + (script.byte() % 2 ? "M" : "m");
    } else if (op == 13) {
      // The old form of a mouse report: three fields of one byte each, or (xterm's UTF-8 form)
      // of one character each. A one-byte field that could begin a character is followed by one
      // that cannot continue it, as on a terminal narrower than 162 columns or lower than 96
      // lines.
      token.bytes = "\x1b[M";
      const bool utf8Fields = script.byte() % 2 != 0;
      bool leadBefore = false;
      for (int i = 0; i < 3; ++i) {
        if (utf8Fields) {
          token.bytes += cp437::encodeUtf8(static_cast<char32_t>(0x20 + script.below(2016)));
          continue;
        }
        unsigned char field = static_cast<unsigned char>(0x20 + script.byte() % 0xe0);
        if (leadBefore && (field & 0xc0) == 0x80) field = static_cast<unsigned char>(field & 0x7f);
        leadBefore = field >= 0xc2 && field <= 0xdf;
        token.bytes += static_cast<char>(field);
      }
      // A last field that could begin a character: only the next byte or the delay ends it.
      token.endsByDelay = leadBefore;
    } else {
      // Bytes of any value, with any gaps: what they give is not judged, but they must not
      // hold back a key typed after the escape delay.
      decoder.expire(now, out);  // as the first read of them would
      checkSegment();
      send(script.bytes(1 + script.below(24)), true);
      now += kDelay + 1 + script.byte();
      decoder.expire(now, out);
      segmentStart = out.size();
      expected.clear();
      quietNeeded = false;
      continue;
    }
    send(token.bytes, false);
    expected.insert(expected.end(), token.keys.begin(), token.keys.end());
    quietNeeded = token.endsByDelay;
    // A look before the delay has passed changes nothing; one after it ends the sequence.
    if (quietNeeded && script.byte() % 2 == 0) decoder.feed("", lastByte + kDelay * 0.9, out);
  }
  now += kDelay + 1;
  decoder.expire(now, out);
  checkSegment();
  if (decoder.sequenceDeadline()) fail("a sequence is still unfinished after the delay");

  close(ends[1]);
  if (!terminal::readWaitingInput(ends[0]).ended) fail("the end of the input was not seen");
  close(ends[0]);
  return 0;
}
