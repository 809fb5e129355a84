// libFuzzer target: the settings store's text form.
#include "tests/fuzz/settings/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSettingsStore(data, size);
  return 0;
}
