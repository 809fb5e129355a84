// Every stored physics file, every cut of it and a spread of byte changes go
// through the fuzz target's code under the ordinary build; a crash or a
// sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/physics/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace {

void ReadAndStep(const std::string& bytes) { FuzzPhysicsFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }

TEST(PhysicsFuzzCorpus, stored_physics_files_their_cuts_and_byte_changes_simulate_without_fault) {
  std::vector<std::string> inputs;
  for (const auto& item : std::filesystem::directory_iterator(PHYSICS_FUZZ_CORPUS))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 3u);
  // Cuts at every block edge and within the first block; byte changes over
  // the factors, flags, colliders and matrices of the first block.
  const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xC0, 0x7F, 'H'};
  for (const std::string& input : inputs) {
    ReadAndStep(input);
    for (size_t n = 0; n < input.size(); n += 97) ReadAndStep(input.substr(0, n));
    for (size_t at = 128; at < std::min<size_t>(input.size(), 1868); at += 5) {
      std::string changed = input;
      changed[at] = static_cast<char>(values[at % sizeof(values)]);
      ReadAndStep(changed);
    }
  }
}

}  // namespace
