// Part lists: per part category, the parts of the parts database offered for
// the character, in display order, with the requirement groups of dependent
// accessories and a 512 x 512 thumbnail canvas from which the eight visible
// cells are drawn. Also the scroll bar beside the cells (shared with the preset
// lists). Both editors use these records and functions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editors/edit_screen/screen_limits.h"
#include "engine/util/bmp_image.h"

// One offered part: fifteen signed 32-bit integers (60 bytes).
struct PartListEntry {
  int32_t valid;              // 1 for built entries, 0 in the default entry
  int32_t worn;               // 1 while the character wears it
  int32_t slot;               // character slot the list was built for
  int32_t category;
  int32_t part;               // 999 in the default entry
  int32_t colour;             // colour variation worn (costume-type entries)
  int32_t costumeType;        // 1 for categories 12 and above and in the default entry
  int32_t priority;           // the record's thumbnail display priority
  int32_t colourCount;        // 1..10 for categories 12 and above, else 0
  int32_t priorityMark;       // 1 when the priority is exactly 1000
  int32_t ownCharacter;       // 1 when the record's character category is the character's
  int32_t characterCategory;
  int32_t partCategoryBits;
  int32_t group;              // requirement group 1..999 of a dependent accessory, else 0
  int32_t satisfied;          // 1 when the part a dependent accessory needs is worn
};
static_assert(sizeof(PartListEntry) == 60);

struct RequirementTriple {
  int32_t slot, category, part;
};

// The variants of one dependent-accessory group met while building.
struct RequirementGroup {
  int32_t taken = 0;       // 1 once an entry of the group is in the list
  int32_t satisfied = -1;  // -1 none, else the satisfied variants met so far - 1
  std::vector<RequirementTriple> triples;
};

struct PartList {
  std::array<RequirementGroup, kRequirementGroups> groups;
  std::vector<PartListEntry> entries;  // display order
  CBmpImage canvas;                 // 512 x 512 x 32, made at the first scroll
  int rows = kListRows;                // visible rows
  int firstRow = 0;
  int slot = 0;
  int category = 0;
  int columns = kListColumns;
  int texture = 0;                     // engine texture slot of the canvas = the category
  // The canvas as last uploaded: a hash of its file image and the serial of
  // the texture made from it (0: nothing known, upload again).
  uint64_t uploadedCanvasHash = 0;
  uint64_t uploadedTextureSerial = 0;
  // How many accessories of the category can be worn together (0..5; 1 below
  // the accessory categories), counted when the list is built.
  int accessoryLimit = 0;
};

// The entry every position without an entry gives.
PartListEntry DefaultPartEntry(int slot, int category);

// Rebuilds one list from the parts database (see part_list_build.cpp); false,
// list left empty, for a slot outside 0..2 or a category outside 3..32.
bool BuildPartList(PartList& list, int slot, int category, bool loadThumbnails);
// The accessory limit of a built list: entries without part category bits
// count one each, single bits one per distinct bit, and an entry with several
// bits one when it shares none with those taken before; dependent entries
// count only when their group has a satisfied variant. At most 5.
int ComputeAccessoryLimit(const PartList& list);
// Empties the entries and resets all 1000 groups.
void ResetRequirementGroups(PartList& list);
PartListEntry GetPartListEntry(const PartList& list, int n);
// The entry shown in visible cell k (0..7).
PartListEntry GetPagePartEntry(const PartList& list, int k);
// The character's default part of the category: accessories (23..28) the
// index-th entry with priority mark and own-character flag; other categories
// the first such entry for index 0 only. The default entry when there is none.
PartListEntry GetDefaultPartEntry(const PartList& list, int index);
// The first entry of a group, or null.
const PartListEntry* FindEntryByGroup(const PartList& list, int group);
PartListEntry* FindEntryByGroup(PartList& list, int group);
int GetEntryCount(const PartList& list);
int GetRowCount(const PartList& list);
// Sets the worn and colour fields from the character.
void MarkWornEntries(PartList& list);

// Scrolls to a row (clamped to 0 .. rows - 4), copies the visible thumbnails
// into the canvas, uploads it as the category's texture and registers the
// category's cells; the new first row.
int ScrollPartList(PartList& list, int row);
// Shows the visible cells, their worn frames and the scroll bar.
void RefreshPartCells(PartList& list);
// The list on screen scrolls by delta rows (0 only refreshes); nothing when no
// list is on screen.
void ScrollCurrentPartList(int delta);

// Lists of a character slot: face (3..11, 29..32, with thumbnails, marked,
// scrolled to the top), costume (12..15, 20..28, without thumbnails) and all
// (0..32, thumbnails for the face categories, each marked). The costume
// editor's screen swaps the roles: costume lists with thumbnails, marked and
// scrolled to the top; face lists plain and unmarked; all with thumbnails for
// every category but the face ones.
void RebuildFacePartLists(int slot);
void RebuildCostumePartLists(int slot);
void RebuildAllPartLists(int slot);

// [SECTION] Scroll bar (elements 30..34)

struct ScrollThumbGeometry {
  int x, y, width, length;  // screen rectangle of the thumb
  int centreY;
};
ScrollThumbGeometry GetScrollThumbGeometry(int firstRow, int rows, int visibleRows);
// Sets the scroll flags and places and shows the thumb; the thumb's centre y.
int ConfigureScrollBar(int visibleRows, int firstRow, int rows);
// ConfigureScrollBar, then the frame, thumb and grip shown and their hit
// areas painted into the current layer; the thumb's centre y.
int ShowScrollBar(int rows, int firstRow, int visibleRows);
// Hides the frame, thumb and grip.
void ClearUiElementStates();
// Moves the thumb of the list on screen to a new top y while its grip is dragged.
void DragListThumb(int y);
