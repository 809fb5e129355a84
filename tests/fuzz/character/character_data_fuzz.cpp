// libFuzzer target: the character data readers.
#include "tests/fuzz/character/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCharacterData(data, size);
  return 0;
}
