// Our own small random generator: deterministic for a seed, values strictly below 1.
#pragma once

#include <cstdint>

namespace vorlane {

class RandomGenerator {
 public:
  RandomGenerator() { seed(0); }
  void seed(int n);
  // 0 <= value < 1 in single precision: 24 random bits over 2^24.
  float next();

 private:
  std::uint64_t state_ = 0;
};

}  // namespace vorlane
