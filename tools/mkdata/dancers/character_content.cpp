#include "tools/mkdata/dancers/character_content.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/new_character_colours.h"
#include "engine/character/part_slots.h"
#include "engine/limits.h"
#include "engine/package/pac_writer.h"
#include "engine/package/package_constants.h"
#include "platform/os/cp932.h"
#include "platform/os/crt_rand.h"
#include "platform/os/file_io.h"
#include "tools/mkdata/dancers/dancer_face.h"
#include "tools/mkdata/dancers/dancer_hair.h"

namespace fs = std::filesystem;

namespace {

// Character-database records shipped in the package: number, name, listing
// level, flags, which of the sample looks (hair, iris and eyebrow colours) it
// chooses, its face and hair parts and its build. Each preset's outfit is the
// costume parts it owns (part_records.cpp), worn as its default costume.
struct Build {
  int height, width, size;  // body sliders 1, 14 and 0 (50 as modelled)
  int fuller;               // the body-shape morph, 0..100
};
// The two skin colours of the character editor's skin page (0..255): the skin
// itself and the shade its toon shading darkens to.
struct Skin {
  chr::Rgb8 colour, shade;
};
struct SampleCharacter {
  int number;
  const char* name;
  int listingLevel;
  int flagA;
  int look;
  int eyes, brows, mouth;
  int hair[chr::kHairPartCount];  // front, side, rear, crown strand
  Build build;
  Skin skin;
};
constexpr int kNone = 999;
// The names are UTF-8 here and CP932 in the records, as the programs show them.
// A: round eyes, brown bob and ponytail, as modelled, in a new character's
// skin; B: calm eyes, a navy swept bob with long locks and a long ponytail,
// tall and slim, sun-tanned; C: sharp eyes, long blonde hair with a bun,
// shorter and fuller, fair and rosy.
constexpr Skin kNewSkin{chr::kNewSkinColour, {255, 207, 192}};
constexpr SampleCharacter kCharacters[] = {
    {1, "サンプルダンサーA", 0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, {50, 50, 50, 0}, kNewSkin},
    {2, "サンプルダンサーB", 1, 1, 1, 1, 1, 2, {1, 1, 1, kNone}, {78, 40, 56, 0}, {{236, 196, 164}, {214, 150, 118}}},
    {3, "隠しダンサー", 2, 0, 0, 0, 0, 0, {0, 0, 0, 0}, {50, 50, 50, 0}, kNewSkin},
    {4, "サンプルダンサーC", 0, 0, 2, 2, 2, 1, {2, 2, 2, 2}, {28, 64, 46, 60}, {{255, 242, 238}, {250, 200, 196}}},
};
// The body sliders of a new character in the character editor (slider 6, the
// body value, is the morph weight and has no slider of its own here).
constexpr int kNewBody[16] = {50, 50, 50, 33, 60, 60, 0, 50, 50, 50, 33, 20, 50, 50, 50, 50};

void SetColour(CharacterRecord* r, size_t offset, d3dx::Color c) {
  const float rgba[4] = {c.r, c.g, c.b, 1.0f};
  for (size_t i = 0; i < 4; ++i) r->SetFloatAt(offset + 4 * i, rgba[i]);
}

// The colours a sample character chooses for its colour-linked face and hair
// parts: those parts draw the chosen colour on a white tone, so a reset
// record's white would show white hair.
void ChooseSampleColours(CharacterRecord* r, int look) {
  SetColour(r, chr::kEyeColour, mkdata::IrisColour(look));
  SetColour(r, chr::kEyebrowColour, mkdata::BrowColour(look));
  for (size_t i = 0; i < chr::kHairPartCount; ++i)
    SetColour(r, chr::kHairColours + i * chr::kColourBytes, mkdata::HairColour(look));
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!os::WriteFileAtomic(path, bytes.data(), bytes.size())) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// The preset's face, hair, build and skin, set through character slot 0 (which
// the caller resets afterwards) as the character editor saves a character made
// from a new one: the frame-scale table named after the shaping bones, every
// slider applied in the editor's order (the new character's values but the
// build's), and both skin colours, which also mark the record as carrying a
// body of its own.
void ChooseFaceAndBuild(CharacterRecord* r, const SampleCharacter& c) {
  constexpr int kSlot = 0;
  CopyCharacterRecordIn(kSlot, r);
  for (int face = 0; face < int(chr::kFaceSlotCount); ++face) {
    SetSlotPart(kSlot, 3, face, c.eyes);
    SetSlotPart(kSlot, 5, face, c.brows);
    SetSlotPart(kSlot, 6, face, c.mouth);
  }
  for (int i = 0; i < int(chr::kHairPartCount); ++i) SetSlotPart(kSlot, 8 + i, 0, c.hair[i]);
  ResetFrameScales(kSlot);
  int sliders[16];
  std::copy(std::begin(kNewBody), std::end(kNewBody), sliders);
  sliders[1] = c.build.height;
  sliders[14] = c.build.width;
  sliders[0] = c.build.size;
  ResetBodyShapeFactors();
  SetBodyShapes(kSlot, sliders);
  ResetBodyShapeFactors();
  SetBoneMorphWeight(kSlot, c.build.fuller);
  // The editor keeps the skin's channels within 1..254.
  const chr::Rgb8 skin = c.skin.colour;
  SetPartColor(kSlot, 0, std::clamp(skin.r, 1, 254), std::clamp(skin.g, 1, 254), std::clamp(skin.b, 1, 254));
  SetSkinTone(kSlot, c.skin.shade.r, c.skin.shade.g, c.skin.shade.b);
  CopyCharacterRecordOut(r, kSlot);
}

std::vector<uint8_t> CharacterDbRecord(const SampleCharacter& c) {
  auto r = std::make_unique<CharacterRecord>();
  ResetCharacterRecord(r.get());
  ChooseSampleColours(r.get(), c.look);
  ChooseFaceAndBuild(r.get(), c);
  r->SetInt32At(chr::kDbNumber, c.number);
  r->SetTextAt(chr::kName, chr::kNameBytes, os::Utf8ToCp932(c.name).c_str());
  r->SetInt32At(chr::kListingLevel, c.listingLevel);
  r->SetUint32At(chr::kFlags, c.flagA ? 1u : 0u);
  return std::vector<uint8_t>(r->Data(), r->Data() + chr::kRecordBytes);
}

bool Pack(const fs::path& source, const fs::path& output, unsigned seed, std::string* error) {
  os::Srand(seed);  // the packer's filler bytes come from rand()
  CPacWriter writer;
  if (writer.Create(output.string(), source.string(), 0, 2, pkgconst::PackageKeyPrefix(52)) != kPacCreateOk) {
    *error = "cannot create " + output.string();
    return false;
  }
  writer.SetTimeValue(0x20000000u + seed);
  while (writer.AddNextEntry() >= 0) {
  }
  if (writer.Finish() != 0) {
    *error = "cannot finish " + output.string();
    return false;
  }
  return true;
}

}  // namespace

bool WriteCharacterContent(const fs::path& dataFolder, unsigned seed, std::string* error) {
  // The database tables: an empty root, zero bone-morph and motion-name blocks,
  // three default characters in the start-up slots.
  ResetDataTable(0);
  ClearDataTable(1);
  ResetDataTable(2);
  for (int slot = 0; slot < kCharacterSlotCount; ++slot)
    if (CharacterRecord* r = GetCharacterSlot(slot)) ChooseSampleColours(r, slot % 2);
  const fs::path app = dataFolder.parent_path();
  for (int table = 0; table <= 2; ++table) {
    if (!WriteBytes(app / DataTableFilePath(table), DataTableFileImage(table), error)) return false;
  }

  const fs::path source = app / "mkdata-work" / "characters";
  std::error_code ec;
  fs::remove_all(source, ec);
  for (const SampleCharacter& c : kCharacters) {
    char name[32];
    std::snprintf(name, sizeof name, "database/_TV_CHRDB.%03d", c.number);
    if (!WriteBytes(source / name, CharacterDbRecord(c), error)) return false;
  }
  // The slot the presets were composed in goes back to its start-up character.
  ResetDataTable(2);
  for (int slot = 0; slot < kCharacterSlotCount; ++slot)
    if (CharacterRecord* r = GetCharacterSlot(slot)) ChooseSampleColours(r, slot % 2);
  const fs::path package = app / "pacdat" / "characters.pac";
  fs::create_directories(package.parent_path(), ec);
  const bool ok = Pack(source, package, seed, error);
  fs::remove_all(app / "mkdata-work", ec);
  return ok;
}
