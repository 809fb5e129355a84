#pragma once
// The costume screen's test fixture: a temporary home (the settings store) and
// application folder with the two sheets, the screen state made with the
// costume description around each test, and part records to list.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "engine/character/part_record.h"
#include "tests/editors/edit_screen/screen_fixture.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace costumetest {

// Attributes of a part record.
constexpr int kPriority = 0, kDependent = 2, kDependedCategory = 3, kDependedPart = 4, kBits = 5, kCharacter = 6,
              kGroup = 23, kHiddenInCostumeEditor = 24;

PartRecord* AddPart(int category, int number, const std::map<int, int>& attributes = {}, int colours = 0);

// Sheet 01b opaque everywhere (every hit shape is its whole cell) and the background.
void WriteCostumeScreenFiles(const std::filesystem::path& app);

class CostumeScreenTest : public ::testing::Test {
 protected:
  CostumeScreenTest();
  ~CostumeScreenTest() override;
  const std::filesystem::path& App() const { return m_app; }

  screentest::RecordingGraphics graphics;

 private:
  testsupport::TempHome m_home;
  testsupport::TempDir m_dir;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
};

}  // namespace costumetest
