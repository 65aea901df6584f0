#include "platform/keys.hpp"

namespace vorlane::keys {

std::string extended(int scanCode) {
  std::string key(1, '\0');
  key += static_cast<char>(scanCode);
  return key;
}

int functionKeyScan(int n) {
  if (n == 11) return kScanF11;
  if (n == 12) return kScanF12;
  return kScanF1 + n - 1;
}

}  // namespace vorlane::keys
