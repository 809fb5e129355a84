/*
 * Passes every libFuzzer input to FuzzMorphTargetFile and returns its result.
 */
#include "tests/fuzz/model/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzMorphTargetFile(data, size); }
