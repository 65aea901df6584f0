#include "platform/terminal_input.hpp"

#include <iterator>

#include "platform/keys.hpp"

namespace vorlane::terminal {
namespace {

constexpr unsigned char kEscapeByte = 0x1b;
// More than the longest key sequence and the longest report of any terminal; a sequence that
// runs on past this is nobody's key and is only followed to its end.
constexpr std::size_t kKeptBytes = 48;
constexpr int kMouseFields = 3;  // after "ESC [ M": button, column, line
constexpr unsigned char kBell = 0x07;
constexpr unsigned char kCancel = 0x18;  // CAN and SUB abort a string
constexpr unsigned char kSubstitute = 0x1a;
constexpr char32_t kStringTerminator = 0x9c;  // ST in 8 bits (Esc and a backslash in 7)

bool isStringIntroducer(unsigned char ch) { return ch == 'P' || ch == ']' || ch == '_' || ch == '^' || ch == 'X'; }
// The 8-bit controls that begin a sequence (SS3, DCS, SOS, CSI, OSC, PM, APC): each stands for
// Esc and the byte 0x40 below it.
bool beginsSequence(char32_t c1) {
  return c1 == 0x8f || c1 == 0x90 || c1 == 0x98 || c1 == 0x9b || c1 == 0x9d || c1 == 0x9e || c1 == 0x9f;
}

bool isParameter(unsigned char ch) { return ch >= 0x30 && ch <= 0x3f; }     // digits ; < = > ?
bool isIntermediate(unsigned char ch) { return ch >= 0x20 && ch <= 0x2f; }  // space ! " # ... /
bool isFinal(unsigned char ch) { return ch >= 0x40 && ch <= 0x7e; }
bool isDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }

bool allDigits(std::string_view text) {
  for (const char ch : text) {
    if (!isDigit(static_cast<unsigned char>(ch))) return false;
  }
  return !text.empty();
}

}  // namespace

const std::vector<KeySequence>& commonKeySequences() {
  using keys::HostKey;
  using keys::keyText;
  static const std::vector<KeySequence> sequences = [] {
    std::vector<KeySequence> list;
    const auto add = [&](const char* bytes, const std::string& key) { list.push_back({bytes, key}); };
    const auto addAll = [&](std::initializer_list<const char*> all, HostKey key) {
      for (const char* bytes : all) add(bytes, keyText(key));
    };
    // The cursor block in both cursor-key modes; rxvt's Shift (ESC [ a) and Ctrl (ESC O a)
    // forms; the numeric keypad in application mode with Num Lock off, as the PC's keypad.
    addAll({"\x1b[A", "\x1bOA", "\x1b[a", "\x1bOa", "\x1bOx"}, HostKey::Up);
    addAll({"\x1b[B", "\x1bOB", "\x1b[b", "\x1bOb", "\x1bOr"}, HostKey::Down);
    addAll({"\x1b[C", "\x1bOC", "\x1b[c", "\x1bOc", "\x1bOv"}, HostKey::Right);
    addAll({"\x1b[D", "\x1bOD", "\x1b[d", "\x1bOd", "\x1bOt"}, HostKey::Left);
    addAll({"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~", "\x1bOw"}, HostKey::Home);
    addAll({"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~", "\x1bOq"}, HostKey::End);
    addAll({"\x1b[5~", "\x1bOy"}, HostKey::PageUp);
    addAll({"\x1b[6~", "\x1bOs"}, HostKey::PageDown);
    addAll({"\x1b[2~", "\x1bOp"}, HostKey::Insert);
    addAll({"\x1b[3~", "\x1bOn"}, HostKey::Delete);
    addAll({"\x1bOM"}, HostKey::Enter);
    addAll({"\x1b[Z"}, HostKey::ShiftTab);
    for (const auto& [bytes, ch] : {std::pair{"\x1bOj", '*'},
                                    {"\x1bOk", '+'},
                                    {"\x1bOl", ','},
                                    {"\x1bOm", '-'},
                                    {"\x1bOo", '/'},
                                    {"\x1bOX", '='}}) {
      add(bytes, std::string(1, ch));
    }
    // Function keys: SS3 and CSI forms (xterm sends Shift+F1 as ESC [ 1 ; 2 P), the numbered
    // forms, and the Linux console's ESC [ [ A .. E.
    const char* const ss3[] = {"\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS"};
    const char* const csi[] = {"\x1b[P", "\x1b[Q", "\x1b[R", "\x1b[S"};
    const char* const linux[] = {"\x1b[[A", "\x1b[[B", "\x1b[[C", "\x1b[[D", "\x1b[[E"};
    const char* const numbered[] = {"\x1b[11~", "\x1b[12~", "\x1b[13~", "\x1b[14~", "\x1b[15~", "\x1b[17~",
                                    "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
    for (int n = 1; n <= 12; ++n) {
      const std::string key = keyText(static_cast<HostKey>(static_cast<int>(HostKey::F1) + n - 1));
      if (n <= 4) add(ss3[n - 1], key);
      if (n <= 4) add(csi[n - 1], key);
      if (n <= 5) add(linux[n - 1], key);
      add(numbered[n - 1], key);
    }
    return list;
  }();
  return sequences;
}

InputDecoder::InputDecoder(const std::vector<KeySequence>& described, double escapeDelayMs)
    : escapeDelayMs_(escapeDelayMs) {
  for (const KeySequence& sequence : commonKeySequences()) sequences_[sequence.bytes] = sequence.key;
  for (const KeySequence& sequence : described) {
    if (sequence.bytes.size() >= 2 && sequence.bytes[0] == '\x1b') sequences_[sequence.bytes] = sequence.key;
  }
}

void InputDecoder::feed(std::string_view bytes, double nowMs, std::vector<std::string>& keys) {
  expire(nowMs, keys);
  if (bytes.empty()) return;  // a look that found nothing does not put the delay off
  lastByteMs_ = nowMs;
  for (const char byte : bytes) take(static_cast<unsigned char>(byte), keys);
}

void InputDecoder::expire(double nowMs, std::vector<std::string>& keys) {
  if (nowMs - lastByteMs_ < escapeDelayMs_) return;
  if (!sequence_.empty()) endSequence(keys);
  characters_ = {};  // a character left unfinished as long is no character either
}

std::optional<double> InputDecoder::sequenceDeadline() const {
  if (sequence_.empty()) return std::nullopt;
  return lastByteMs_ + escapeDelayMs_;
}

void InputDecoder::take(unsigned char byte, std::vector<std::string>& keys) {
  if (!sequence_.empty()) {
    takeInSequence(byte, keys);
    return;
  }
  if (byte == kEscapeByte) {
    beginSequence(false);
    return;
  }
  const bool pending = characters_.pending();
  const std::optional<char32_t> ch = characters_.take(byte);
  // An 8-bit control, as a UTF-8 character (U+009B) or as the byte itself where it can be
  // no part of one: the same as its 7-bit form. The others of its kind are no keys.
  const std::optional<char32_t> c1 = ch ? ch : (pending ? std::nullopt : std::optional<char32_t>(byte));
  if (c1 && *c1 >= 0x80 && *c1 < 0xa0) {
    if (beginsSequence(*c1)) {
      beginSequence(true);
      takeInSequence(static_cast<unsigned char>(*c1 - 0x40), keys);
    }
    return;
  }
  if (ch) emitCharacter(*ch, keys);
}

void InputDecoder::beginSequence(bool fromC1) {
  characters_ = {};  // a character cut off by an Esc is no character
  sequence_.assign(1, '\x1b');
  sequenceLength_ = 1;
  body_ = Body::Control;
  fromC1_ = fromC1;
}

void InputDecoder::emitCharacter(char32_t ch, std::vector<std::string>& keys) {
  if (std::optional<std::string> key = keys::characterText(ch)) keys.push_back(std::move(*key));
}

void InputDecoder::takeInSequence(unsigned char byte, std::vector<std::string>& keys) {
  if (sequence_.size() < kKeptBytes) sequence_ += static_cast<char>(byte);
  ++sequenceLength_;
  if (body_ == Body::String) {
    takeInString(byte, keys);
    return;
  }
  if (body_ == Body::MouseReport) {
    takeInMouseReport(byte, keys);
    return;
  }
  const bool kept = sequenceLength_ == sequence_.size();
  const char kind = sequence_[1];  // '[' a control sequence, 'O' a single shift, else Alt

  // The table first: a terminal's own sequence may go on where the common shapes end (the
  // Linux console's F1 is ESC [ [ A).
  if (kept) {
    const auto found = sequences_.lower_bound(sequence_);
    const bool exact = found != sequences_.end() && found->first == sequence_;
    const auto next = exact ? std::next(found) : found;
    if (next != sequences_.end() && next->first.starts_with(sequence_)) return;  // more may come
    if (exact) {
      keys.push_back(found->second);
      sequence_.clear();
      return;
    }
  }

  if (sequenceLength_ == 2 && isStringIntroducer(byte)) {
    // OSC, DCS, APC, PM or SOS: a string that only BEL or ST ends (or, when nothing follows
    // within the escape delay, Alt with the key, as below).
    body_ = Body::String;
    stringEscape_ = false;
    stringCharacters_ = {};
    return;
  }
  if (sequenceLength_ == 2 && kind != '[' && kind != 'O') {
    sequence_.clear();
    endPair(byte, keys);
    return;
  }
  if (sequenceLength_ == 2) return;  // ESC [ or ESC O: the body follows

  bool complete = false;
  if (kind == '[' && sequenceLength_ == 3 && byte == 'M') {
    body_ = Body::MouseReport;
    mouseFields_ = 0;
    mouseLead_ = false;
    return;
  }
  if (kind == '[') {
    // rxvt ends a numbered key held with Shift in "$", where others end in "~".
    const bool rxvtEnd = byte == '$' && kept && allDigits(std::string_view(sequence_).substr(2, sequence_.size() - 3));
    if (isFinal(byte) || rxvtEnd) {
      complete = true;
    } else if (isParameter(byte) || isIntermediate(byte)) {
      return;
    }
  } else {
    if (isDigit(byte) || byte == ';') return;  // a modifier before the final byte
    complete = isFinal(byte);
  }
  if (!complete) {
    // A byte no sequence can hold: what came before it is nobody's key, the byte is read anew.
    sequence_.clear();
    take(byte, keys);
    return;
  }
  if (kept) {
    if (std::optional<std::string> key = meaning(sequence_)) keys.push_back(std::move(*key));
  }
  sequence_.clear();
}

void InputDecoder::takeInString(unsigned char byte, std::vector<std::string>& keys) {
  if (stringEscape_) {
    stringEscape_ = false;
    sequence_.clear();
    if (byte == '\\') return;  // Esc and a backslash: the string terminator (ST)
    // An Esc that ends no string begins a sequence of its own.
    beginSequence(false);
    takeInSequence(byte, keys);
    return;
  }
  if (byte == kEscapeByte) {
    stringEscape_ = true;
    return;
  }
  // The string's text may be UTF-8 (a window title): ST is U+009C, or the byte 0x9C alone.
  const bool pending = stringCharacters_.pending();
  const std::optional<char32_t> ch = stringCharacters_.take(byte);
  const bool terminator = ch ? *ch == kStringTerminator : !pending && byte == kStringTerminator;
  if (terminator || (ch && (*ch == kBell || *ch == kCancel || *ch == kSubstitute))) sequence_.clear();
}

void InputDecoder::takeInMouseReport(unsigned char byte, std::vector<std::string>& keys) {
  // Each field is one byte, or in the UTF-8 form (for columns beyond 223) a character of two
  // bytes. A byte that could begin such a character is one only if a continuation follows.
  if (mouseLead_) {
    mouseLead_ = false;
    const bool continuation = (byte & 0xc0) == 0x80;
    if (++mouseFields_ == kMouseFields) {
      sequence_.clear();
      if (!continuation) take(byte, keys);  // the report ended before this byte
      return;
    }
    if (continuation) return;
  }
  if (byte >= 0xc2 && byte <= 0xdf) {
    mouseLead_ = true;
    return;
  }
  if (++mouseFields_ == kMouseFields) sequence_.clear();
}

void InputDecoder::endSequence(std::vector<std::string>& keys) {
  const std::string sequence = std::move(sequence_);
  const std::size_t length = sequenceLength_;
  sequence_.clear();
  if (fromC1_) return;  // an 8-bit control cut off: no key was typed
  if (length == sequence.size()) {
    if (std::optional<std::string> key = lookUp(sequence)) {
      keys.push_back(std::move(*key));
      return;
    }
  }
  if (length == 1) {
    keys.push_back(keys::kEscape);
  } else if (length == 2) {
    endPair(static_cast<unsigned char>(sequence[1]), keys);  // ESC [ alone is Alt+[
  }
  // Anything longer was cut off: it stands for no key.
}

void InputDecoder::endPair(unsigned char second, std::vector<std::string>& keys) {
  // Esc and a character in one go: Alt held with the character's key. Esc and a byte no key
  // of the PC gives with Alt are two keys.
  if (std::optional<std::string> alt = second < 0x80 ? keys::altKeyText(second) : std::nullopt) {
    keys.push_back(std::move(*alt));
    return;
  }
  keys.push_back(keys::kEscape);
  take(second, keys);
}

std::optional<std::string> InputDecoder::lookUp(std::string_view sequence) const {
  const auto found = sequences_.find(sequence);
  if (found == sequences_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> InputDecoder::meaning(std::string_view sequence) const {
  if (std::optional<std::string> key = lookUp(sequence)) return key;
  // With Shift, Ctrl or Alt held, terminals add the modifier as a parameter: ESC [ 1 ; 2 A,
  // ESC [ 5 ; 5 ~, ESC O 5 A. The PC gives the grey keys' own codes with Shift, so the key
  // counts as itself.
  const char final = sequence.back();
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (sequence[1] == 'O') return lookUp(std::string("\x1bO") + final);
  if (!body.empty() && !isDigit(static_cast<unsigned char>(body[0])) && body[0] != ';') {
    return std::nullopt;  // a report: "<" a click, "?" a mode, ">" a version
  }
  // ESC [ row ; column R reports where the cursor is. F3 with Shift or Ctrl has forms of its
  // own that no report takes: ESC O 1 ; 2 R and ESC [ 13 ; 2 ~.
  if (final == 'R' && !body.empty()) return std::nullopt;
  const std::string_view first = body.substr(0, body.find(';'));
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    return lookUp("\x1b[" + std::string(first) + "~");
  }
  if (first.empty() || first == "1") return lookUp(std::string("\x1b[") + final);
  return std::nullopt;
}

}  // namespace vorlane::terminal
