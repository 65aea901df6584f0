#include "platform/utf8.hpp"

namespace vorlane::utf8 {

std::optional<char32_t> Decoder::take(unsigned char byte) {
  if (left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      code_ = (code_ << 6) | (byte & 0x3F);
      if (--left_ > 0) return std::nullopt;
      const bool surrogate = code_ >= 0xD800 && code_ <= 0xDFFF;
      if (code_ < least_ || code_ > 0x10FFFF || surrogate) return std::nullopt;
      return code_;
    }
    left_ = 0;  // the character begun is cut off; this byte starts anew
  }
  if (byte < 0x80) return byte;
  if ((byte & 0xE0) == 0xC0) {
    code_ = byte & 0x1F;
    least_ = 0x80;
    left_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    code_ = byte & 0x0F;
    least_ = 0x800;
    left_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    code_ = byte & 0x07;
    least_ = 0x10000;
    left_ = 3;
  }
  // A continuation byte with nothing begun, or 0xF8..0xFF: no character.
  return std::nullopt;
}

}  // namespace vorlane::utf8
