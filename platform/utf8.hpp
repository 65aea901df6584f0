// Reading UTF-8 one byte at a time, as the bytes of typed characters arrive: a character may
// come in pieces, and bytes that form no character (a Latin-1 terminal's "é", a stray
// continuation byte, an overlong form) are dropped without taking a good character with them.
#pragma once

#include <optional>

namespace vorlane::utf8 {

class Decoder {
 public:
  // The character this byte completes, if any. A byte that cannot continue the character
  // begun drops that character and is read afresh.
  std::optional<char32_t> take(unsigned char byte);
  // Whether a character has begun and waits for more bytes.
  bool pending() const { return left_ > 0; }

 private:
  char32_t code_ = 0;
  char32_t least_ = 0;  // the smallest code point of the length begun: smaller ones are overlong
  int left_ = 0;
};

}  // namespace vorlane::utf8
