/*
 * Builds a key of k bytes by cycling through the package key; a k of 0 gives an empty key.
 */
#include "engine/package/package_constants.h"

namespace pkgconst {

std::string PackageKeyPrefix(int k) {
  std::string key;
  for (int i = 0; i < k; ++i) key.push_back(kPacPackageKey[i % kPacPackageKeyLength]);
  return key;
}

}  // namespace pkgconst
