/*
 * Reports a broken property on stderr, then aborts the whole process.
 */
#include "tests/fuzz/fuzz_input.hpp"

#include <cstdio>
#include <cstdlib>

namespace vorlane::fuzz {

void fail(const std::string& what) {
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace vorlane::fuzz
