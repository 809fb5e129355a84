// The stored corpus and generated hostile inputs go through the fuzz target's
// code under the ordinary build; a crash or sanitizer report fails the test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_records.h"
#include "tests/fuzz/catalog/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

void FeedInput(const std::string& bytes) {
  FuzzCatalogFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(CatalogFuzzCorpus, stored_inputs_are_read_without_fault) {
  size_t count = 0;
  for (const auto& item : fs::directory_iterator(fs::path(CATALOG_FUZZ_CORPUS))) {
    SCOPED_TRACE(item.path().filename().string());
    FeedInput(testsupport::ReadFileBytes(item.path()));
    ++count;
  }
  // An empty or half-filled corpus folder would otherwise pass without testing much.
  EXPECT_GE(count, 6u);
}

TEST(CatalogFuzzCorpus, hostile_headers_lengths_and_fields_are_read_without_fault) {
  FaceRecord face{};
  // Claims a payload of 4294967280 bytes while the image is built from the record alone. Adding 16
  // or more to this length wraps around in 32 bits, so a bounds check done by such a sum would let
  // it through.
  face.payloadLength = 0xFFFFFFF0u;
  std::vector<uint8_t> image = CatalogFileImage(&face, sizeof face);
  const std::string hugePayload(image.begin(), image.end());
  CameraRecord camera{};
  // Leaves no zero byte in the record, so a text field read with strlen runs on unless the reader
  // ends it first.
  std::memset(&camera, 'A', sizeof camera);
  image = CatalogFileImage(&camera, sizeof camera);
  const std::string unterminated(image.begin(), image.end());
  // The explicit length 12 keeps the zero bytes inside the literal; without it the string would
  // stop after the 7 bytes of DEV_DAT and repeat the entry before.
  const std::vector<std::string> inputs = {
      std::string(),
      std::string("DEV_DAT"),
      std::string("DEV_DAT\0r\0\0\0", 12),
      hugePayload,
      hugePayload.substr(0, 327),
      unterminated,
      std::string(171, '\xFF'),
      std::string(172, '\xFF'),
      std::string(359, '\x7F'),
      std::string("user0123456789abcdef0123456789abcdef"),
      std::string("user0123456789abcdef0123456789abcdef/"),
      std::string("data/database/dtl_9999.dat"),
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    FeedInput(inputs[i]);
  }
}

}  // namespace
