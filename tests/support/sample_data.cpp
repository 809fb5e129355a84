/*
 * Returns TEVORA_SAMPLE_DATA as it stands, or the relative bin/data when it is unset.
 */
#include "tests/support/sample_data.h"

#include <cstdlib>

namespace testsupport {

std::filesystem::path SampleDataPath() {
  const char* env = std::getenv("TEVORA_SAMPLE_DATA");
  return env ? std::filesystem::path(env) : std::filesystem::path("bin/data");
}

}  // namespace testsupport
