#pragma once
// A small parts database written straight into table 1, and slot 0 dressed in
// nothing but inner wear, for the wearing-rule tests.
#include <gtest/gtest.h>

#include <map>

#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"

namespace weartest {

inline constexpr int kSlot = 0;

// Registers part (category, number) with the given attributes and variation count.
inline PartRecord* AddPart(int category, int number, const std::map<int, int>& attributes = {},
                           int variations = 1) {
  PartRecord* r = GetPartRecord(0, category, number);
  r->Clear();
  r->SetTextAt(part::kBaseName, part::kBaseNameBytes, "part");
  r->SetInt32At(part::kVariationCount, variations);
  for (const auto& [index, value] : attributes) SetPartAttribute(r, index, value);
  return r;
}

inline void RemovePart(int category, int number) { GetPartRecord(0, category, number)->Clear(); }

// Slot 0 wears body 0 and inner top and bottom 0 (all in the database);
// face and hair fields are empty, so only what a test adds is worn.
class WearingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPartsDatabase();
    ResetCharacterSlots();
    for (int s = 0; s < 3; ++s) {
      SetSlotReplacedFlag(s, 0, 0);
      SetSlotReplacedFlag(s, 1, 0);
    }
    AddPart(0, 0);
    AddPart(12, 0);
    AddPart(20, 0);
    for (int c = 3; c <= 11; ++c) SetSlotPartDirect(kSlot, c, 999);
    SetSlotPartDirect(kSlot, 12, 0);
    SetSlotPartDirect(kSlot, 20, 0);
  }
  void TearDown() override {
    ClearPartsDatabase();
    ResetCharacterSlots();
  }
};

}  // namespace weartest
