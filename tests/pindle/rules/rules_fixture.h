#pragma once
// Fixtures of the editing-rules tests: part records written straight into the
// parts database, the screen state of the screen tests, and helpers to put a
// category's list on screen and compare whole character records.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/edit_screen/part_list.h"
#include "engine/character/character_record.h"
#include "engine/character/part_record.h"
#include "tests/editors/edit_screen/screen_fixture.h"
#include "tests/support/message_box_script.h"

namespace rulestest {

// Attributes of a part record the rules read.
enum Attr {
  kPriority = 0,
  kDependent = 2,
  kDependedCategory = 3,
  kDependedPart = 4,
  kLayerBits = 5,
  kCharacter = 6,
  kCostumeCares = 8,    // costume categories the part cares about, bit per kCostumeClashOrder
  kAccessoryCares = 16, // accessory categories, bit per category 23..28
  kGroup = 23,
};

// A present part record with the given attributes and an optional name (CP932).
PartRecord* AddPart(int category, int number, const std::map<int, int>& attributes = {}, const char* name = "");

// A full copy of a slot's record.
CharacterRecord Snapshot(int slot = 0);
bool SameRecord(const CharacterRecord& a, int slot = 0);

class RulesTest : public screentest::ScreenTest {
 protected:
  RulesTest();
  // Rebuilds every list for slot 0 and puts the category's list on screen.
  PartList& ShowList(int category);
  // The visible cell (0..7) of a part in the list on screen, -1 when absent.
  int CellOf(int part);

  testsupport::MessageBoxScript boxes;
};

// A screen started from its files, with the page rules installed, a fresh
// slider table and body factors, and a recorder of the frame scales handed to
// the models.
class LoadedScreenTest : public RulesTest {
 protected:
  LoadedScreenTest();
  ~LoadedScreenTest() override;
  // How many times entries were handed to a mesh slot (17 per application).
  static std::map<int, int>& FrameScaleCalls();
};

}  // namespace rulestest
