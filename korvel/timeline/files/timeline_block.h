#pragma once
// The timeline block of project files: every row of the seven editing panels
// with its flags and items. Saving collects the panels into a TimelineBlock
// and encodes it; loading decodes the bytes into a TimelineBlock first, with
// every count, length and value checked, and only a block that decoded whole
// is applied to the panels, so a damaged file changes nothing.
//
// Block order: the event-row count, the nine character rows (dance rows of
// characters 1-3, then face rows, then lip rows) without counts, the effect,
// camera and text rows each after their count, the next text serial, and the
// event rows last.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/timeline/items/drag_item.h"

namespace korvel::timeline {

class TimelineModel;

inline constexpr int kMaxBlockRows = 10;  // rows a panel holds at most

// What the block needs of the face catalogue: faces are stored by name.
class BlockFaceCatalog {
 public:
  virtual ~BlockFaceCatalog() = default;
  // The name of the first face record with the number, "NoData" for none.
  virtual std::string FaceName(int faceNumber) const = 0;
  // The number of the first face whose name equals the bytes exactly, -1 for none.
  virtual int FindFaceByName(std::string_view name) const = 0;
};

// One row: its flags and its items in list order. A camera item's links name
// their partner by targetRow and targetIndex (row and list position in the
// camera panel, -1 for none); pTarget is not used here.
struct BlockRow {
  bool favorite = false;
  bool disabled = false;
  std::vector<DragItem> items;
};

struct TimelineBlock {
  std::array<std::array<BlockRow, 3>, 3> characters;  // [character][0 dance, 1 face, 2 lip]
  std::vector<BlockRow> effects;
  std::vector<BlockRow> cameras;
  std::vector<BlockRow> texts;
  std::vector<BlockRow> events;
  int32_t nextTextSerial = 0;
};

// A block of a new project: the nine character rows and one row in each of
// the other panels, all empty.
TimelineBlock EmptyTimelineBlock();

// The rows of the model's panels 0..6, items copied with their camera links
// turned into row and list position.
TimelineBlock CollectTimelineBlock(TimelineModel& model, int32_t nextTextSerial);
// The rows of one panel (0..6, or the item box), collected the same way.
std::vector<BlockRow> CollectPanelRows(TimelineModel& model, int panelIndex);

// The block's bytes. Strings longer than a record can carry are an error
// (false, with the reason in error); nothing is written then.
bool EncodeTimelineBlock(const TimelineBlock& block, const BlockFaceCatalog& faces, std::vector<uint8_t>& out,
                         std::string& error);
// The bytes EncodeTimelineBlock appends for CollectTimelineBlock(model,
// nextTextSerial), written straight from the panels without copying their
// items: what a save and an automatic backup take on the editing thread.
bool EncodeTimelineRows(TimelineModel& model, int32_t nextTextSerial, const BlockFaceCatalog& faces,
                        std::vector<uint8_t>& out, std::string& error);

// Reads a block from the front of bytes into block and sets consumed to its
// size. False, with the reason in error, when anything is out of range: a
// row or item count, a string length, a speed that is not finite and above 0,
// a time that is not a number, a camera fade kind, or a record past the end;
// block is left as it was then. What the reader recomputes is recomputed here:
// a dance's blend lengths in content ticks, a face's number from its name, a
// text's source length (0), the event numbers (0, 1, ... in file order) and
// labels; camera links whose row and position name no item are dropped.
// remapDance, when given, maps every saved dance number to the current one.
bool DecodeTimelineBlock(std::span<const uint8_t> bytes, const BlockFaceCatalog& faces, TimelineBlock& block,
                         std::size_t& consumed, std::string& error,
                         const std::function<int32_t(int32_t)>& remapDance = {});

// Puts a decoded block into panels that hold one empty row each (the
// character panels their three): rows added, items added through the rows
// (the panel's category bit or'ed in, effect and event lengths rounded up to
// whole frames), camera partners linked, and every change list emptied.
// kNormalized also normalises the rows as items are added, as an imported
// old block needs: each character row once after its items, every other row
// after each item. Camera partners are then found at the saved row and list
// position of the rows as they stand.
enum class BlockApply { kAsSaved, kNormalized };
void ApplyTimelineBlock(TimelineModel& model, const TimelineBlock& block, BlockApply mode = BlockApply::kAsSaved);

// The item box's rows: items of every kind, each stored after its kind, in
// the records of the timeline block. Camera links name their partner by row
// and position in the camera panel, as the timeline block does.
struct ItemBoxBlock {
  std::vector<BlockRow> rows;
};

ItemBoxBlock CollectItemBoxBlock(TimelineModel& model);
// False, with the reason, for more rows than the item box holds or an item of
// no known kind.
bool EncodeItemBoxBlock(const ItemBoxBlock& block, const BlockFaceCatalog& faces, std::vector<uint8_t>& out,
                        std::string& error);
// Reads an item-box block with the checks of DecodeTimelineBlock, and each
// item's kind (0..6). The reader mirrors the writer: faces are found again by
// name and blends in content ticks recomputed as in the timeline block, but
// events keep their numbers and no item is rounded to frames. Camera partners
// are dropped, as the item box links to no camera item.
bool DecodeItemBoxBlock(std::span<const uint8_t> bytes, const BlockFaceCatalog& faces, ItemBoxBlock& block,
                        std::size_t& consumed, std::string& error);
// Replaces the item box's rows and items with the block's, each item as read.
void ApplyItemBoxBlock(TimelineModel& model, const ItemBoxBlock& block);

// Brings panels 0..6 back to what ApplyTimelineBlock expects: every item
// removed, the panels other than the character panels down to their first
// row, every row's flags cleared and every change list emptied.
void ClearTimelinePanels(TimelineModel& model);

}  // namespace korvel::timeline
