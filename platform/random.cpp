#include "platform/random.hpp"

namespace vorlane {

void RandomGenerator::seed(int n) {
  // splitmix64 of the seed, so that neighbouring seeds (0..59) start far apart.
  std::uint64_t z = static_cast<std::uint64_t>(static_cast<std::int64_t>(n)) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  state_ = z ^ (z >> 31);
  if (state_ == 0) state_ = 0x2545F4914F6CDD1DULL;
}

float RandomGenerator::next() {
  // xorshift64*
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
  return static_cast<float>(r >> 40) * (1.0f / 16777216.0f);
}

}  // namespace vorlane
