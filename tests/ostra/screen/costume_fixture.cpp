/*
 * Gives each costume screen test a fresh start: part records, character slots and palette state
 * are reset before the test body, and the part records are cleared again after it. Tests write the
 * sheets and add their parts before loading the screen.
 */
#include "tests/ostra/screen/costume_fixture.h"

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/character_slots.h"
#include "engine/character/parts_database.h"
#include "ostra/screen/costume_screen.h"

namespace costumetest {

PartRecord* AddPart(int category, int number, const std::map<int, int>& attributes, int colours) {
  PartRecord* r = GetPartRecord(0, category, number);
  r->Clear();
  r->SetTextAt(part::kBaseName, part::kBaseNameBytes, "part");
  for (const auto& [index, value] : attributes) SetPartAttribute(r, index, value);
  r->SetInt32At(part::kVariationCount, colours);
  return r;
}

void WriteCostumeScreenFiles(const std::filesystem::path& app) {
  screentest::WriteDataFile(app, "data/ui/01b.bmp", screentest::MakeBmp(1024, 1024, 32, 0xFF304040u));
  screentest::WriteDataFile(app, "data/ui/02b.bmp", screentest::MakeBmp(1024, 768, 24, 0x101018u));
}

// Members are built in declaration order, so m_dir comes first and its path is ready for m_app and
// m_scope.
CostumeScreenTest::CostumeScreenTest() : m_app(m_dir.Path() / "app"), m_scope(m_dir.Path() / "app") {
  std::filesystem::create_directories(m_app);
  ClearPartsDatabase();
  ResetCharacterSlots();
  SetPartsDatabaseRoot(0, "");
  CostumeScreen::InitPaletteState();
  EditScreen::SetGraphics(&graphics);
}

// This body runs before the members are destroyed, so the temporary home still exists while the
// palette state is saved.
CostumeScreenTest::~CostumeScreenTest() {
  CostumeScreen::SavePaletteState();
  ClearPartsDatabase();
}

}  // namespace costumetest
