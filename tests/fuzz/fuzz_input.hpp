// Reading a fuzz input as a script: one byte at a time, and nothing once it is used up, so
// that every input is a valid script and a short one a short script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlane::fuzz {

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return done() ? 0 : data_[at_++]; }
  // A number below `bound` (at least 1).
  std::size_t below(std::size_t bound) { return (static_cast<std::size_t>(byte()) << 8 | byte()) % bound; }
  std::string bytes(std::size_t count) {
    std::string out;
    while (count-- > 0 && !done()) out += static_cast<char>(byte());
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Stops the program with a message when a property does not hold; the fuzzer counts the
// abort as a finding and keeps the input that caused it.
[[noreturn]] void fail(const std::string& what);

}  // namespace vorlane::fuzz
