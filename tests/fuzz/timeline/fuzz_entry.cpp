/*
 * Feeds raw bytes to the readers of timeline blocks, project files, item boxes and wave headers.
 * Input a reader refuses ends that check quietly; accepted blocks and item boxes are put into
 * panels, collected and encoded, and the result must load and save again to the same bytes. The
 * wave check instead compares the answer given for bytes in memory with the one for the same bytes
 * in a file. Broken rules abort.
 */
#include "tests/fuzz/timeline/fuzz_entry.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/files/project_payload.h"
#include "korvel/timeline/tracks/play_item_convert.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"

using namespace korvel::timeline;

namespace {

// Each call builds its own panels, so nothing from an earlier save can reach the bytes. The text
// serial is passed on from the block to the collector.
std::vector<uint8_t> SaveAgain(const TimelineBlock& block) {
  testing::Panels panels;
  ApplyTimelineBlock(panels.model, block);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeTimelineBlock(CollectTimelineBlock(panels.model, block.nextTextSerial), testing::TwoFaces{}, bytes,
                           error)) {
    std::abort();  // a block that was read must be writable
  }
  return bytes;
}

}  // namespace

void FuzzTimelineBlock(const uint8_t* data, size_t size) {
  TimelineBlock block;
  std::size_t consumed = 0;
  std::string error;
  if (!DecodeTimelineBlock({data, size}, testing::TwoFaces{}, block, consumed, error)) return;
  // The block may end before the input does, but the reader must not claim more bytes than it was
  // given.
  if (consumed > size) std::abort();
  // Saving a loaded block settles what the reader recomputes; after that a
  // load and a save change nothing.
  const std::vector<uint8_t> once = SaveAgain(block);
  TimelineBlock again;
  if (!DecodeTimelineBlock(once, testing::TwoFaces{}, again, consumed, error)) std::abort();
  // Compares the first save with the second, not with the input, which may differ from both.
  if (SaveAgain(again) != once) std::abort();
}

void FuzzProjectPayload(const uint8_t* data, size_t size) {
  ProjectPayload payload;
  std::string error;
  if (!DecodeProjectPayload({data, size}, payload, error)) return;
  // Runs before the whole file is decoded, so the inner block is checked even when that decode
  // refuses the file.
  FuzzTimelineBlock(payload.timelineBlock.data(), payload.timelineBlock.size());
  // A named object because the context keeps its address, which must stay valid through the decode
  // below.
  const testing::TwoFaces faces;
  ProjectReadContext context;
  context.faces = &faces;
  ProjectFileImage image;
  ProjectReadError readError;
  if (!DecodeProjectFile({data, size}, context, image, readError)) return;
  // An imported old block is normalised as it is put in place; the panels
  // must then save as any other.
  testing::Panels panels;
  // The version picks the way in: only a payload at kProjectVersionInBeats is normalised, others
  // are applied as saved.
  ApplyTimelineBlock(panels.model, image.block,
                     image.payload.version == kProjectVersionInBeats ? BlockApply::kNormalized : BlockApply::kAsSaved);
  std::vector<uint8_t> bytes;
  if (!EncodeTimelineBlock(CollectTimelineBlock(panels.model, 0), faces, bytes, error)) std::abort();
}

namespace {

// The item box counterpart of SaveAgain, again with new panels for each call.
std::vector<uint8_t> SaveItemBoxAgain(const ItemBoxBlock& block) {
  testing::Panels panels;
  ApplyItemBoxBlock(panels.model, block);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeItemBoxPayload(CollectItemBoxBlock(panels.model), testing::TwoFaces{}, bytes, error)) {
    std::abort();  // an item box that was read must be writable
  }
  return bytes;
}

}  // namespace

void FuzzItemBoxPayload(const uint8_t* data, size_t size) {
  ItemBoxBlock block;
  ProjectReadError error;
  if (!DecodeItemBoxPayload({data, size}, testing::TwoFaces{}, block, error)) return;
  const std::vector<uint8_t> once = SaveItemBoxAgain(block);
  ItemBoxBlock again;
  if (!DecodeItemBoxPayload(once, testing::TwoFaces{}, again, error)) std::abort();
  if (SaveItemBoxAgain(again) != once) std::abort();
}

void FuzzWaveHeader(const uint8_t* data, size_t size) {
  const bool image = IsWaveImage(data, size);
  // The sum is 38, so accepting an image of 37 bytes or fewer aborts.
  if (image && size < 12 + 8 + 18) std::abort();
  // Built once per process; the process id keeps fuzzers running side by side from overwriting
  // each other's file.
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("tevora_wave_fuzz_" + std::to_string(getpid()) + ".wav")).string();
  {
    // The inner block closes the stream, so the bytes are flushed before the file is read.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return;  // no room for the file: the memory walk stands alone
  }
  const bool file = IsWaveFile(path);
  std::filesystem::remove(path);
  if (file != image) std::abort();
}
