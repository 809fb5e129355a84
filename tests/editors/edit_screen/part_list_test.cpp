// Part lists: which parts are offered and in what order, requirement groups,
// thumbnails with their fallbacks, the canvas, paging, marking and the scroll bar.
#include "editors/edit_screen/part_list.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_record.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "tests/editors/edit_screen/screen_fixture.h"

namespace {

using screentest::ScreenTest;

// Attributes of a part record.
constexpr int kPriority = 0, kDependent = 2, kDependedCategory = 3, kDependedPart = 4, kBits = 5, kCharacter = 6,
              kGroup = 23;

PartRecord* AddPart(int category, int number, const std::map<int, int>& attributes = {}, int colours = 0) {
  PartRecord* r = GetPartRecord(0, category, number);
  r->Clear();
  r->SetTextAt(part::kBaseName, part::kBaseNameBytes, "part");
  for (const auto& [index, value] : attributes) SetPartAttribute(r, index, value);
  r->SetInt32At(part::kVariationCount, colours);
  return r;
}

std::vector<int> Parts(const PartList& list) {
  std::vector<int> parts;
  for (const PartListEntry& e : list.entries) parts.push_back(e.part);
  return parts;
}

// A thumbnail whose every pixel is `colour` (opaque).
std::string Thumbnail(uint32_t colour) { return screentest::MakeBmp(137, 101, 32, 0xFF000000u | colour); }

class PartLists : public ScreenTest {
 protected:
  void SetUp() override {
    SetPartsDatabaseRoot(0, "");
    screentest::WriteScreenFiles(App());
  }
  PartList list;
};

TEST_F(PartLists, FaceListsOfferPartsOfNoCharacterByPriority) {
  AddPart(3, 0, {{kPriority, 5}});
  AddPart(3, 1, {{kPriority, 1000}});
  AddPart(3, 2, {{kPriority, 5}, {kCharacter, 4}});  // belongs to a character: not offered
  AddPart(3, 3, {{kPriority, 7}});
  AddPart(3, 4, {{kPriority, 5}});
  ASSERT_TRUE(BuildPartList(list, 0, 3, false));
  EXPECT_EQ(Parts(list), (std::vector<int>{1, 3, 0, 4}));  // equal priorities keep part order
  const PartListEntry& e = list.entries[0];
  EXPECT_EQ(e.valid, 1);
  EXPECT_EQ(e.priorityMark, 1);
  EXPECT_EQ(e.costumeType, 0);
  EXPECT_EQ(e.colourCount, 0);
  EXPECT_EQ(list.texture, 3);
  EXPECT_EQ(GetDefaultPartEntry(list, 0).part, 1);  // priority 1000 and own character (0)
  EXPECT_EQ(GetDefaultPartEntry(list, 1).part, 999);

  EXPECT_FALSE(BuildPartList(list, 3, 3, false));
  EXPECT_TRUE(list.entries.empty());
  EXPECT_FALSE(BuildPartList(list, 0, 2, false));
  EXPECT_FALSE(BuildPartList(list, 0, 33, false));
}

TEST_F(PartLists, CostumeListsPutOwnAndSatisfiedEntriesFirst) {
  SetCharacterDbNumber(0, 5);
  AddPart(8, 1);  // a hair the placeholder below depends on, not worn
  AddPart(12, 0, {{kPriority, 1}, {kCharacter, 2}});
  AddPart(12, 1, {{kPriority, 9}, {kCharacter, 0}});
  AddPart(12, 2, {{kPriority, 1}, {kCharacter, 5}});  // own character
  AddPart(12, 3, {{kPriority, 1}, {kCharacter, 0}});
  AddPart(12, 4, {{kPriority, 1}, {kCharacter, 0}, {kDependent, 1}, {kDependedCategory, 8}, {kDependedPart, 1},
                  {kGroup, 3}});  // placeholder
  AddPart(12, 5, {{kPriority, 2}, {kCharacter, 2}}, 14);
  ASSERT_TRUE(BuildPartList(list, 0, 12, false));
  // Key (satisfied or ordinary first), then own character, then character
  // category, then priority, then part number.
  EXPECT_EQ(Parts(list), (std::vector<int>{2, 1, 3, 5, 0, 4}));
  EXPECT_EQ(list.entries[3].colourCount, 10);
  EXPECT_EQ(list.entries[1].colourCount, 1);
  EXPECT_EQ(list.entries[0].ownCharacter, 1);
  EXPECT_EQ(list.entries[5].group, 3);
  EXPECT_EQ(list.entries[5].satisfied, 0);
}

TEST_F(PartLists, ADependentAccessoryGroupShowsOneVariant) {
  AddPart(8, 1);
  AddPart(8, 2);
  AddPart(8, 3);
  auto variant = [](int part, int hair, int group) {
    AddPart(23, part, {{kDependent, 1}, {kDependedCategory, 8}, {kDependedPart, hair}, {kGroup, group}});
  };
  variant(10, 1, 5);
  variant(11, 2, 5);
  variant(20, 3, 0);     // group 0: offered only while satisfied
  variant(30, 9, 6);     // its hair does not exist: never offered
  variant(40, 2, 5000);  // a group number outside the table: never offered
  AddPart(23, 50, {{kDependent, 1}, {kDependedCategory, 12}, {kDependedPart, 1}, {kGroup, 7}});  // costume: no

  SetSlotPartDirect(0, 8, 2);
  ASSERT_TRUE(BuildPartList(list, 0, 23, false));
  EXPECT_EQ(Parts(list), (std::vector<int>{11}));
  EXPECT_EQ(list.entries[0].satisfied, 1);
  EXPECT_EQ(list.groups[5].taken, 1);
  EXPECT_EQ(list.groups[5].triples.size(), 2u);
  EXPECT_GE(list.groups[5].satisfied, 0);  // a variant of the group is satisfied
  EXPECT_EQ(FindEntryByGroup(list, 5)->part, 11);
  EXPECT_EQ(FindEntryByGroup(list, 6), nullptr);

  SetSlotPartDirect(0, 8, 3);
  ASSERT_TRUE(BuildPartList(list, 0, 23, false));
  EXPECT_EQ(Parts(list), (std::vector<int>{20, 10}));  // the placeholder of group 5 is its first variant
  EXPECT_EQ(list.entries[1].satisfied, 0);
  EXPECT_EQ(list.groups[5].satisfied, -1);
}

TEST_F(PartLists, PagesShowEightEntriesFromTheFirstRow) {
  for (int p = 0; p < 17; ++p) AddPart(5, p);
  ASSERT_TRUE(BuildPartList(list, 0, 5, false));
  EXPECT_EQ(GetEntryCount(list), 17);
  EXPECT_EQ(GetRowCount(list), 9);
  EXPECT_EQ(ScrollPartList(list, 3), 3);
  EXPECT_EQ(GetPagePartEntry(list, 0).part, 6);
  EXPECT_EQ(GetPagePartEntry(list, 7).part, 13);
  EXPECT_EQ(GetPagePartEntry(list, 8).part, 999);
  EXPECT_EQ(ScrollPartList(list, 40), 5);  // rows - 4
  EXPECT_EQ(GetPagePartEntry(list, 6).part, 16);
  EXPECT_EQ(GetPagePartEntry(list, 7).part, 999);
  EXPECT_EQ(GetPagePartEntry(list, 7).costumeType, 1);
  EXPECT_EQ(ScrollPartList(list, -2), 0);
  EXPECT_EQ(GetPartListEntry(list, 17).part, 999);

  for (int p = 0; p < 17; ++p) GetPartRecord(0, 5, p)->Clear();
  for (int p = 0; p < 8; ++p) AddPart(5, p);
  ASSERT_TRUE(BuildPartList(list, 0, 5, false));
  EXPECT_EQ(ScrollPartList(list, 1), 0);  // eight parts never scroll
}

// A user part of category 3 numbered 700 whose files carry the number 14.
void AddUserPart(int category, int number, int fileNumber) {
  PartRecord* user = AddPart(category, number);
  PartUserBlock block;
  block.userFlag = 1;
  block.category = category;
  block.baseNumber = fileNumber;
  for (uint8_t& b : block.userId) b = 0xAB;
  WritePartUserBlock(user->BytesAt(part::kUserBlock, part::kUserBlockBytes), block);
}
constexpr char kUserFolder[] = "userabababababababababababababababab/";

uint32_t CanvasPixel(const screentest::RecordingGraphics& g, int slot, int x, int y) {
  CBmpImage canvas;
  const auto it = g.textures.find(slot);
  if (it == g.textures.end() || !canvas.LoadFromMemory(it->second)) return 0xDEADBEEF;
  return canvas.GetPixel(x, y);
}

TEST_F(PartLists, ThumbnailsLoadOnceWithTheMaskAndTheirFallbacks) {
  AddPart(3, 12);
  AddPart(3, 13);      // no file of its own: the fallback picture
  AddUserPart(3, 700, 14);
  screentest::WriteDataFile(App(), "data/eye/D_012.BMP", Thumbnail(0x112233));
  screentest::WriteDataFile(App(), std::string(kUserFolder) + "data/eye/D_014.BMP", Thumbnail(0x445566));
  screentest::WriteDataFile(App(), "data/ui/__999.bmp", Thumbnail(0x999999));
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));  // builds the face lists with thumbnails

  // The 8-bit mask (value 200 everywhere) becomes every thumbnail's alpha.
  EXPECT_EQ(EditScreen::GetPartImages(3, 12)->thumbnail.GetPixel(5, 5), 0xC8112233u);
  EXPECT_EQ(EditScreen::GetPartImages(3, 700)->thumbnail.GetPixel(5, 5), 0xC8445566u);
  EXPECT_EQ(EditScreen::GetPartImages(3, 13)->thumbnail.GetPixel(5, 5), 0xC8999999u);
  EXPECT_EQ(EditScreen::LoadPartThumbnail(0, 3, 12), 1);

  // The canvas holds visible cell k at (2 + 142 (k mod 2), 2 + 106 (k div 2)).
  EXPECT_EQ(CanvasPixel(graphics, 3, 2, 2), 0xC8112233u);
  EXPECT_EQ(CanvasPixel(graphics, 3, 144 + 136, 2 + 100), 0xC8999999u);
  EXPECT_EQ(CanvasPixel(graphics, 3, 2, 108), 0xC8445566u);
  EXPECT_EQ(CanvasPixel(graphics, 3, 1, 1), 0u);
  EXPECT_EQ(CanvasPixel(graphics, 3, 139, 50), 0u);
  EXPECT_EQ(graphics.cells[282 + 8 * 3 + 3].x, 144);
  EXPECT_EQ(graphics.cells[282 + 8 * 3 + 3].y, 108);
  EXPECT_EQ(graphics.cells[282 + 8 * 3 + 3].slot, 3);
  EXPECT_EQ(graphics.cells[546 + 10 * 3 + 9].y, 360);
  EXPECT_EQ(graphics.cells[546 + 10 * 3 + 9].w, 30);

  // A second build reads no file again.
  const int reads = EditScreen::State().thumbnailFileReads;
  RebuildFacePartLists(0);
  RebuildAllPartLists(0);
  EXPECT_EQ(EditScreen::State().thumbnailFileReads, reads);

  // With neither the file nor the fallback, nothing is loaded.
  std::filesystem::remove(App() / "data/ui/__999.bmp");
  AddPart(5, 1);
  EXPECT_EQ(EditScreen::LoadPartThumbnail(0, 5, 1), 2);
  EXPECT_FALSE(EditScreen::GetPartImages(5, 1)->thumbnail.HasFileImage());
  EXPECT_EQ(EditScreen::LoadPartThumbnail(0, 33, 1), 2);
  EXPECT_EQ(EditScreen::LoadPartThumbnail(0, 5, 1000), 2);
}

TEST_F(PartLists, ACanvasIsUploadedAgainOnlyWhenItsPixelsOrItsSlotsTextureChanged) {
  graphics.reportSerials = true;
  AddPart(3, 12);
  screentest::WriteDataFile(App(), "data/eye/D_012.BMP", Thumbnail(0x112233));
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  PartList& list = EditScreen::State().lists[3];
  const int uploads = graphics.uploadsPerSlot[3];
  ASSERT_GE(uploads, 1);

  // The same pixels over the same texture: nothing to upload.
  RebuildFacePartLists(0);
  ScrollPartList(list, 0);
  EXPECT_EQ(graphics.uploadsPerSlot[3], uploads);

  // Another picture in a cell changes the canvas.
  EditScreen::GetPartImages(3, 12)->thumbnail.Clear();
  ScrollPartList(list, 0);
  EXPECT_EQ(graphics.uploadsPerSlot[3], uploads + 1);
  EXPECT_EQ(CanvasPixel(graphics, 3, 2, 2), 0u);

  // Something else put a texture into the slot: the canvas goes up again.
  graphics.serials[3] = ++graphics.lastSerial;
  ScrollPartList(list, 0);
  EXPECT_EQ(graphics.uploadsPerSlot[3], uploads + 2);

  // A failed upload leaves nothing known, so the next scroll tries again.
  graphics.failTextures = true;
  CBmpImage& thumbnail = EditScreen::GetPartImages(3, 12)->thumbnail;
  thumbnail.Create(4, 4, 32);
  thumbnail.SetPixel(0, 0, 0xFF00FF00u);
  ScrollPartList(list, 0);
  graphics.failTextures = false;
  ScrollPartList(list, 0);
  EXPECT_EQ(graphics.uploadsPerSlot[3], uploads + 4);
}

TEST_F(PartLists, ACellWithoutAPictureIsClearedOnTheCanvas) {
  AddPart(3, 12);
  screentest::WriteDataFile(App(), "data/eye/D_012.BMP", Thumbnail(0x112233));
  ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  EXPECT_EQ(CanvasPixel(graphics, 3, 2, 2), 0xC8112233u);
  EditScreen::GetPartImages(3, 12)->thumbnail.Clear();
  ScrollPartList(EditScreen::State().lists[3], 0);
  EXPECT_EQ(CanvasPixel(graphics, 3, 2, 2), 0u);
}

TEST_F(PartLists, ColourVariationsStopAtTheFirstFileThatCannotBeRead) {
  AddPart(12, 3, {}, 4);
  for (int i : {0, 1}) screentest::WriteDataFile(App(), "data/cos/M_003_0" + std::to_string(i) + ".BMP", Thumbnail(i));
  const int before = EditScreen::State().thumbnailFileReads;
  EXPECT_EQ(EditScreen::LoadColorThumbnails(0, 12, 3, 4), 2);
  const PartImages* images = EditScreen::GetPartImages(12, 3);
  EXPECT_TRUE(images->colours[1].HasFileImage());
  EXPECT_FALSE(images->colours[2].HasFileImage());
  EXPECT_EQ(EditScreen::State().thumbnailFileReads - before, 4);  // 00, 01, 02 and its fallback; 03 not tried

  screentest::WriteDataFile(App(), "data/ui/__999_00.bmp", Thumbnail(0x777777));
  EXPECT_EQ(EditScreen::LoadColorThumbnails(0, 12, 3, 25), 0);  // at most ten
  EXPECT_EQ(images->colours[3].GetPixel(0, 0), 0xFF777777u);    // no mask on colour pictures
  EXPECT_TRUE(images->colours[9].HasFileImage());
  EXPECT_EQ(images->colours[0].GetPixel(0, 0), 0xFF000000u);

  AddUserPart(3, 700, 14);
  screentest::WriteDataFile(App(), std::string(kUserFolder) + "data/eye/D_014_00.BMP", Thumbnail(0x445566));
  EXPECT_EQ(EditScreen::LoadColorThumbnails(0, 3, 700, 0), 0);  // a count of 0 loads one
  EXPECT_EQ(EditScreen::GetPartImages(3, 700)->colours[0].GetPixel(0, 0), 0xFF445566u);
  EXPECT_FALSE(EditScreen::GetPartImages(3, 700)->colours[1].HasFileImage());
}

TEST_F(PartLists, MarkingSetsWornAndColourFromTheCharacter) {
  for (int p : {1, 2, 3, 4}) AddPart(23, p, {{kPriority, 1000}}, 5);
  ASSERT_TRUE(AppendAccessory(0, 23, 3, 1));
  ASSERT_TRUE(AppendAccessory(0, 23, 1, 2));
  ASSERT_TRUE(BuildPartList(list, 0, 23, false));
  list.entries[1].worn = 1;  // left from an earlier marking
  MarkWornEntries(list);
  std::map<int, std::pair<int, int>> marks;
  for (const PartListEntry& e : list.entries) marks[e.part] = {e.worn, e.colour};
  EXPECT_EQ(marks[1], std::make_pair(1, 2));
  EXPECT_EQ(marks[2], std::make_pair(0, 0));
  EXPECT_EQ(marks[3], std::make_pair(1, 1));
  EXPECT_EQ(marks[4], std::make_pair(0, 0));
  // Accessories have a default for every index.
  EXPECT_EQ(GetDefaultPartEntry(list, 0).part, 1);
  EXPECT_EQ(GetDefaultPartEntry(list, 2).part, 3);
  EXPECT_EQ(GetDefaultPartEntry(list, 4).part, 999);

  for (int p : {1, 2}) AddPart(12, p, {}, 5);
  SetSlotPartDirect(0, 12, 2);
  SetCostumeVariation(0, 12, 3);
  ASSERT_TRUE(BuildPartList(list, 0, 12, false));
  MarkWornEntries(list);
  EXPECT_EQ(list.entries[1].part, 2);
  EXPECT_EQ(list.entries[1].worn, 1);
  EXPECT_EQ(list.entries[1].colour, 3);
  EXPECT_EQ(list.entries[0].worn, 0);
}

class ScrollBar : public PartLists {
 protected:
  void SetUp() override {
    PartLists::SetUp();
    for (int p = 0; p < 17; ++p) AddPart(5, p);
    ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  }
};

TEST_F(ScrollBar, ThumbLengthAndPositionFollowTheRows) {
  const ScrollThumbGeometry g = GetScrollThumbGeometry(5, 9, 4);
  EXPECT_EQ(g.length, 170);
  EXPECT_EQ(g.y, 253 + 23 + 212);
  EXPECT_EQ(g.x, 943);
  EXPECT_EQ(g.width, 1);
  EXPECT_EQ(g.centreY, 488 + 85);
  EXPECT_EQ(GetScrollThumbGeometry(8, 9, 4).length, 383 - 340);  // cut at the track's end
  EXPECT_EQ(GetScrollThumbGeometry(3, 0, 4).length, 0);

  EditScreenState& s = EditScreen::State();
  s.currentLayer = 2;
  EXPECT_EQ(ShowScrollBar(9, 5, 4), 573);
  EXPECT_EQ(s.scrollable, 1);
  EXPECT_EQ(s.canScrollUp, 1);
  EXPECT_EQ(s.canScrollDown, 0);
  EXPECT_EQ(graphics.cells[2].h, 170);
  EXPECT_EQ(graphics.sprites[33].y, 488);
  EXPECT_TRUE(graphics.sprites[33].shown);
  EXPECT_EQ(graphics.sprites[34].y, 567);
  EXPECT_EQ(EditScreen::GetElementState(30), 1);
  EXPECT_EQ(EditScreen::HitTest(935, 500), 34);  // the thumb can be grabbed across the track
  EXPECT_EQ(EditScreen::HitTest(935, 300), 30);  // the track

  s.layers[2].Allocate();
  EXPECT_EQ(ShowScrollBar(0, 0, 4), 276);
  EXPECT_EQ(s.scrollable + s.canScrollUp + s.canScrollDown, 0);
  EXPECT_EQ(EditScreen::HitTest(943, 276), 30);  // nothing painted for the grip
}

TEST_F(ScrollBar, AListThatCannotScrollHasItsGripAtTheTopOfTheTrack) {
  EditScreen::State().currentLayer = 2;
  for (int rows : {1, 3, 4}) {
    EXPECT_EQ(ShowScrollBar(rows, 0, 4), 276) << rows;
    EXPECT_EQ(graphics.sprites[34].y, 270) << rows;  // centred on the track's top, as for an empty list
  }
  EXPECT_EQ(ShowScrollBar(5, 0, 4), 276 + 4 * 383 / 5 / 2);  // a list that scrolls centres it on the thumb
}

TEST_F(ScrollBar, CellsFrameWornPartsAndScrollByRows) {
  EditScreenState& s = EditScreen::State();
  PartList& faceList = s.lists[5];
  ASSERT_EQ(GetEntryCount(faceList), 17);
  faceList.entries[2].worn = 1;
  s.currentList = 5;
  s.currentLayer = 2;
  ScrollCurrentPartList(0);
  EXPECT_EQ(EditScreen::GetElementState(6), 1);
  EXPECT_EQ(graphics.sprites[6].cell, 282 + 40);
  EXPECT_EQ(EditScreen::GetElementState(16), 1);  // worn frame over cell 2
  EXPECT_EQ(EditScreen::GetElementState(15), 0);
  EXPECT_EQ(EditScreen::GetElementState(24), 0);  // hover frames hidden
  ScrollCurrentPartList(4);
  EXPECT_EQ(faceList.firstRow, 4);
  ScrollCurrentPartList(3);
  EXPECT_EQ(faceList.firstRow, 5);
  EXPECT_EQ(EditScreen::GetElementState(12), 1);  // part 16
  EXPECT_EQ(EditScreen::GetElementState(13), 0);  // no part: hidden with its frames
  EXPECT_EQ(EditScreen::GetElementState(21), 0);
  EXPECT_EQ(graphics.sprites[13].cell, -1);
  s.currentList = -1;
  ScrollCurrentPartList(-5);
  EXPECT_EQ(faceList.firstRow, 5);
}

TEST_F(ScrollBar, DraggingTheGripScrollsOnlyWhenARowBandIsCrossed) {
  EditScreenState& s = EditScreen::State();
  s.currentList = 5;
  s.currentLayer = 2;
  ScrollCurrentPartList(0);
  // top(p) = 276 + p x 383 / 9: 276, 318, 361, ...
  DragListThumb(300);
  EXPECT_EQ(s.lists[5].firstRow, 0);
  EXPECT_EQ(graphics.sprites[33].y, 300);  // the thumb follows the pointer
  EXPECT_EQ(EditScreen::GetElementState(34), 3);
  DragListThumb(320);
  EXPECT_EQ(s.lists[5].firstRow, 1);
  EXPECT_EQ(graphics.sprites[33].y, 318);  // snapped to the row
  EXPECT_EQ(EditScreen::GetElementState(34), 3);
  DragListThumb(5000);
  EXPECT_EQ(s.lists[5].firstRow, 5);
  DragListThumb(-50);
  EXPECT_EQ(s.lists[5].firstRow, 0);
}

}  // namespace
