// Writes the seed corpus of the timeline block fuzz target: an empty block and
// a block with every item kind and every event type, a project payload
// holding the latter and a version-127 project (in payload/) and an item-box payload with the same items
// (in itembox/).
//   timeline_fuzz_corpus <folder>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_limits.h"
#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/files/project_payload.h"
#include "tests/korvel/timeline/files/old_block_writer.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"

using namespace korvel::timeline;

namespace {

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<uint8_t> Block(testing::Panels& panels) {
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeTimelineBlock(CollectTimelineBlock(panels.model, 4), testing::TwoFaces{}, bytes, error);
  return bytes;
}

std::vector<uint8_t> Payload(std::vector<uint8_t> block) {
  ProjectPayload payload;
  payload.characterInUse = {1, 0, 0};
  payload.slots[0].characterPath = "chara\\a.chr";
  payload.settings = {0, 0, 0, 3600, 120, 4, 8, 30, 0};
  payload.bgmPath = "bgm\\song.ogg";
  payload.userItems = std::vector<UserItemEntry>(kUserItemTableEntries);
  payload.timelineBlock = std::move(block);
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeProjectPayload(payload, bytes, error);
  return bytes;
}

// A version-127 project with a dance, a face, two effects, a linked camera and a text.
std::vector<uint8_t> OldProject() {
  using testing::Rec;
  testing::OldBlockWriter b;
  b.Row(0, {Rec(3, 100), Rec(3, 150, 2, item_flags::kBlendIn)});
  b.Row(0, {});
  b.Row(0, {});
  testing::OldRecord face = Rec(7, 10, 3);
  face.name = "smile";
  b.Row(1, {face});
  b.Row(1, {});
  b.Row(1, {});
  b.Row(2, {Rec(2, 0, 1)});
  b.Row(2, {});
  b.Row(2, {});
  b.Count(1);
  b.Row(3, {Rec(5, 0), Rec(5, 10)});
  testing::OldRecord camera = Rec(12, 0);
  camera.partnerRow = camera.partnerPosition = 0;
  b.Count(1);
  b.Row(4, {camera});
  testing::OldRecord text = Rec(1, 20);
  text.name = "caption";
  text.displayLength = 41;
  b.Count(1);
  b.Row(5, {text});
  b.Count(2);
  return testing::OldPayload(b.Bytes());
}

// The every-kind items parked in two item-box rows.
std::vector<uint8_t> ItemBox(testing::Panels& full) {
  testing::Panels box;
  box.model.ItemBoxPanel().AddLines(1);
  for (int p = 0; p <= panel::kEvent; ++p) {
    TimelinePanel& panel = *full.model.GetTimelinePanel(p);
    for (int r = 0; r < panel.GetLineCount(); ++r) {
      std::vector<std::unique_ptr<DragItem>> copies;
      for (DragItem* item : panel.GetAllItems(r)) {
        copies.push_back(std::make_unique<DragItem>(*item));
        for (FadeLink& link : copies.back()->m_FadeLinks) link.pTarget = nullptr;
      }
      box.model.ItemBoxPanel().GetLine(p < panel::kCamera ? 0 : 1)->AdoptItems(std::move(copies));
    }
  }
  std::vector<uint8_t> bytes;
  std::string error;
  EncodeItemBoxPayload(CollectItemBoxBlock(box.model), testing::TwoFaces{}, bytes, error);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: timeline_fuzz_corpus <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  testing::Panels empty;
  testing::Panels full;
  testing::FillEveryKind(full.model);
  if (!WriteBytes(folder + "/block/empty.block", Block(empty)) ||
      !WriteBytes(folder + "/block/every_kind.block", Block(full)) ||
      !WriteBytes(folder + "/payload/every_kind.edp", Payload(Block(full))) ||
      !WriteBytes(folder + "/itembox/every_kind.idp", ItemBox(full)) ||
      !WriteBytes(folder + "/payload/old.edp", OldProject())) {
    std::cerr << "cannot write the corpus in " << folder << "\n";
    return 1;
  }
  return 0;
}
