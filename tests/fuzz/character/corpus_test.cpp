// The stored corpus and generated hostile inputs go through the fuzz target's
// code under the ordinary build; a crash or sanitizer report fails the test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/character/character_record.h"
#include "engine/character/data_tables.h"
#include "engine/character/part_record.h"
#include "tests/fuzz/character/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

// Each input goes through the readers in memory and through their files.
void FeedInput(const std::string& bytes) {
  FuzzCharacterData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  FuzzCharacterDataThroughFiles(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(CharacterFuzzCorpus, stored_inputs_are_read_without_fault) {
  size_t count = 0;
  for (const auto& item : fs::directory_iterator(fs::path(CHARACTER_FUZZ_CORPUS))) {
    SCOPED_TRACE(item.path().filename().string());
    FeedInput(testsupport::ReadFileBytes(item.path()));
    ++count;
  }
  // Guards against a missing or emptied corpus, for which the loop would feed too little and still
  // pass.
  EXPECT_GE(count, 6u);
}

// As a driver other than libFuzzer hands an empty input: no bytes, no pointer.
TEST(CharacterFuzzCorpus, an_empty_input_given_as_a_null_pointer_is_read_without_fault) {
  FuzzCharacterData(nullptr, 0);
  FuzzCharacterDataThroughFiles(nullptr, 0);
  FuzzDataTables(nullptr, 0);
}

TEST(CharacterFuzzCorpus, hostile_records_and_headers_are_read_without_fault) {
  auto record = std::make_unique<CharacterRecord>();
  ResetCharacterRecord(record.get());
  const std::string def(reinterpret_cast<const char*>(record->Data()), chr::kRecordBytes);
  auto header = std::make_unique<PartRecord>();
  // The pass through files forms the vertex data path from this name, so a name that climbs out of
  // its folder tests that the path stays inside the data tree.
  header->SetTextAt(part::kBaseName, part::kBaseNameBytes, "../../../../etc/passwd");
  // The largest 32-bit signed value: adding even 1 to it as an int overflows.
  header->SetInt32At(part::kDataSize, 0x7FFFFFFF);
  SetPartAttribute(header.get(), 1, 0x7FFFFFFF);
  const std::string hostileHeader(reinterpret_cast<const char*>(header->Data()), part::kRecordBytes);
  // Besides the two built records, the list has lengths at and just past a whole record, such as
  // kRecordBytes and kRecordBytes + 5, so both the exact-size and the oversize branches are
  // reached.
  const std::vector<std::string> inputs = {
      std::string(),
      std::string(1, '\0'),
      std::string(chr::kRecordBytes, '\xFF'),
      std::string(chr::kRecordBytes + 5, '\x80'),
      def,
      def.substr(0, 2067),
      std::string(2068, '\x7F'),
      hostileHeader,
      hostileHeader + std::string(100, 'p'),
      std::string("\xFF\xFF\xFF\x7F") + std::string(706, 'n'),
      std::string("\x00\x01\x00\x00") + std::string(180736, '\xEE'),
      std::string("\x05\x00\x00\x00") + std::string(705, 'n'),
      std::string(3173, '\xFF'),
      std::string(3173, '\x03'),
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    FeedInput(inputs[i]);
  }
}

TEST(CharacterFuzzCorpus, table_images_their_cuts_and_the_images_the_engine_writes_are_read_without_fault) {
  std::vector<std::string> inputs;
  for (const auto& item : fs::directory_iterator(fs::path(TABLE_FUZZ_CORPUS)))
    inputs.push_back(testsupport::ReadFileBytes(item.path()));
  EXPECT_GE(inputs.size(), 3u);
  // The slots outlive a test, so they are put back to their defaults before their image is taken.
  // The images are all built before the first feed, which loads over the tables.
  ResetDataTable(2);
  for (int table : {0, 1, 2}) {
    const std::vector<uint8_t> image = DataTableFileImage(table);
    inputs.emplace_back(image.begin(), image.end());
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& input = inputs[i];
    auto feed = [](const std::string& bytes) {
      FuzzDataTables(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    feed(input);
    // The step grows with the input, giving at most 61 cuts: 610 bytes are cut every 11 bytes,
    // from 0 to 605, and inputs under 61 bytes at every length.
    for (size_t n = 0; n < input.size(); n += 1 + input.size() / 61) feed(input.substr(0, n));
    std::string changed = input;
    // The changes pile up in one copy that is fed once. With 970 bytes every 11th byte becomes
    // 0xFF, 89 in all; below 97 bytes the whole input does.
    for (size_t at = 0; at < changed.size(); at += 1 + changed.size() / 97) changed[at] = static_cast<char>(0xFF);
    feed(changed);
  }
  // The tables are shared by the whole process, so without this a later test would start from
  // whatever the last input loaded.
  ResetDataTable(0);
  ResetDataTable(2);
}

}  // namespace
