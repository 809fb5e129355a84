// The manual Korvel's help menu opens: "manual.pdf" beside the programs, a
// PDF of several pages whose Japanese text carries its font with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/sample_data.h"

namespace {

TEST(SampleManual, the_build_puts_a_japanese_pdf_manual_beside_the_programs) {
  // The sample data folder lies in the programs' folder.
  const std::filesystem::path manual = testsupport::SampleDataPath().parent_path() / "manual.pdf";
  std::ifstream in(manual, std::ios::binary);
  ASSERT_TRUE(in) << manual;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << "a whole file";
  EXPECT_NE(bytes.find("/FontFile2"), std::string::npos) << "the Japanese font is embedded";
  size_t pages = 0;  // "/Type /Page", not "/Type /Pages"
  for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    if (at + 11 < bytes.size() && bytes[at + 11] != 's') ++pages;
  EXPECT_GE(pages, 2u);
}

}  // namespace
