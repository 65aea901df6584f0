// The bytes a terminal sends, turned into the game's key texts. Curses is not involved: the
// decoder is fed what was read with the time it was read, so it can be tested (and fuzzed)
// with any split of the bytes into reads and any gaps between them.
//
// What it reads: typed characters as UTF-8 (bytes that form no character are dropped, and
// never end the game); the key sequences that start with Esc, from the terminal's description
// and the common ones of the VT100 family, with Shift, Ctrl or Alt held on the cursor block
// read as the key alone, since the PC's grey keys give the same codes with Shift; Esc and a
// character within the escape delay as Alt with that character's key, one extended key as on
// the PC; the 8-bit forms of the controls that begin sequences (CSI as the byte 0x9B or as
// U+009B) as their 7-bit forms; and what the terminal sends by itself, which is dropped
// whole: reports (mouse clicks in both forms, the old one also with UTF-8 fields, focus
// changes, paste brackets, cursor positions, modes, versions) and strings (OSC, DCS, APC, PM
// and SOS replies, to their BEL or ST). A sequence, string or character left unfinished for
// the escape delay ends there: what it began as is resolved, and every byte after it is a new
// key.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.hpp"

namespace vorlane::terminal {

// A sequence a terminal sends for a key, starting with Esc, and the game's key text for it.
struct KeySequence {
  std::string bytes;
  std::string key;
};

// The sequences terminals of the VT100 family send for the PC's keys in either cursor-key
// mode (xterm, rxvt, the Linux console, screen and tmux), whatever their description says.
const std::vector<KeySequence>& commonKeySequences();

class InputDecoder {
 public:
  // `described` are the terminal's own sequences; they win over the common ones.
  InputDecoder(const std::vector<KeySequence>& described, double escapeDelayMs);

  // Bytes read at `nowMs` (a steady clock in milliseconds); appends the keys they complete.
  void feed(std::string_view bytes, double nowMs, std::vector<std::string>& keys);
  // No byte came until `nowMs`: a sequence unfinished for the escape delay ends.
  void expire(double nowMs, std::vector<std::string>& keys);
  // When the unfinished sequence ends if no byte comes first; nullopt when none is.
  std::optional<double> sequenceDeadline() const;

 private:
  // What follows the Esc of a sequence begun.
  enum class Body { Control, String, MouseReport };

  void take(unsigned char byte, std::vector<std::string>& keys);
  void beginSequence(bool fromC1);
  void takeInSequence(unsigned char byte, std::vector<std::string>& keys);
  void takeInString(unsigned char byte, std::vector<std::string>& keys);
  void takeInMouseReport(unsigned char byte, std::vector<std::string>& keys);
  // Ends the sequence at its deadline, with nothing more to come.
  void endSequence(std::vector<std::string>& keys);
  // Ends a sequence of Esc and one byte.
  void endPair(unsigned char second, std::vector<std::string>& keys);
  void emitCharacter(char32_t ch, std::vector<std::string>& keys);
  // The key a complete sequence stands for, if any.
  std::optional<std::string> meaning(std::string_view sequence) const;
  std::optional<std::string> lookUp(std::string_view sequence) const;

  std::map<std::string, std::string, std::less<>> sequences_;
  double escapeDelayMs_;
  std::string sequence_;            // the unfinished sequence, from its Esc; empty when none
  std::size_t sequenceLength_ = 0;  // its length, which may exceed what is kept of it
  Body body_ = Body::Control;
  bool fromC1_ = false;        // begun by an 8-bit control, not by a typed Esc
  bool stringEscape_ = false;  // a string's Esc: the terminator if a backslash follows
  utf8::Decoder stringCharacters_;
  int mouseFields_ = 0;     // the fields of a mouse report read
  bool mouseLead_ = false;  // its last byte may begin a two-byte field
  double lastByteMs_ = 0;
  utf8::Decoder characters_;
};

}  // namespace vorlane::terminal
