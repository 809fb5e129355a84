// long-project: writes a project stretched to a length of its own, for trying
// exports and playback on a dance as long as a whole song.
//
//   long-project <source.edf> <out.edf> <seconds> <music file> [<voice file>]
//
// Every row's items (dances, faces, lips, effects, camera moves, sound and
// character events) are laid again after the source's end, as many times as
// the length takes, and cut at it; captions stay where they are. The project
// plays the music file given and, when one is given, drives the first
// dancer's lips from the voice file. The source is read and the result
// written with the dance editor's own project reader and writer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/limits.h"
#include "engine/package/id_data.h"
#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/files/project_payload.h"
#include "korvel/timeline/files/timeline_block.h"
#include "platform/os/cp932.h"

namespace {

using namespace korvel::timeline;

// Faces by name as the source names them, numbered in the order first met,
// so that every face is written back under its own name.
class RoundTripFaces : public BlockFaceCatalog {
 public:
  std::string FaceName(int n) const override {
    return n >= 0 && size_t(n) < m_names.size() ? m_names[size_t(n)] : "NoData";
  }
  int FindFaceByName(std::string_view name) const override {
    for (size_t n = 0; n < m_names.size(); ++n)
      if (m_names[n] == name) return int(n);
    m_names.emplace_back(name);
    return int(m_names.size() - 1);
  }

 private:
  mutable std::vector<std::string> m_names;
};

// The row's items laid again every `period` ticks up to `length`, and cut there.
void Stretch(BlockRow& row, int period, int length) {
  const std::vector<DragItem> once = row.items;
  for (int at = period; at < length; at += period)
    for (const DragItem& item : once) {
      if (item.m_Start + at >= length) continue;
      DragItem copy(item);
      copy.m_Start += at;
      row.items.push_back(std::move(copy));
    }
}

// A path named on the command line in the engine's form: the engine takes a
// relative path from the programs' folder, the command line from the folder
// it was typed in, so it is made whole first.
std::string EnginePathOf(const char* argument) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(argument, error);
  return os::Utf8ToCp932Path(error ? std::string(argument) : whole.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: long-project <source.edf> <out.edf> <seconds> <music file> [<voice file>]\n");
    return 2;
  }
  const int seconds = std::atoi(argv[3]);
  if (seconds < 1 || seconds > 3600) {
    std::fprintf(stderr, "long-project: the length is 1 to 3600 seconds\n");
    return 2;
  }
  RoundTripFaces faces;
  ProjectReadContext context;
  context.faces = &faces;
  ProjectFileImage image;
  ProjectReadError readError;
  if (!ReadProjectFile(EnginePathOf(argv[1]), context, image, readError)) {
    std::fprintf(stderr, "long-project: %s: %s\n", argv[1], readError.textUtf8.c_str());
    return 1;
  }
  ProjectPayload& p = image.payload;
  const int period = p.settings.length;  // ticks of 1/120 s
  const int length = seconds * 120;
  if (period <= 0) {
    std::fprintf(stderr, "long-project: %s has no length\n", argv[1]);
    return 1;
  }
  TimelineBlock& block = image.block;
  for (auto& character : block.characters)
    for (BlockRow& row : character) Stretch(row, period, length);
  for (std::vector<BlockRow>* panel : {&block.effects, &block.cameras, &block.events})
    for (BlockRow& row : *panel) Stretch(row, period, length);
  // The bars follow the length at the project's tempo and beats.
  const int barTicks = p.settings.tempo > 0 ? 120 * 60 / p.settings.tempo * p.settings.beatsPerBar : 0;
  p.settings.length = length;
  if (barTicks > 0) p.settings.barCount = (length + barTicks - 1) / barTicks;
  p.bgmPath = EnginePathOf(argv[4]);
  p.tail.bgmStartTime = 0;
  if (argc == 6) {
    p.voicePath = EnginePathOf(argv[5]);
    p.tail.lipSyncOff = 0;
  }
  std::string why;
  std::vector<uint8_t> payload;
  if (!EncodeTimelineBlock(block, faces, p.timelineBlock, why) || !EncodeProjectPayload(p, payload, why)) {
    std::fprintf(stderr, "long-project: %s\n", why.c_str());
    return 1;
  }
  std::vector<uint8_t> idData = image.idData;
  if (idData.size() != size_t(kIdDataBytes)) {
    idData.assign(kIdDataBytes, 0);
    InitIdData(idData.data());
  }
  if (!WriteEditDataFile(EnginePathOf(argv[2]), payload, idData.data())) {
    std::fprintf(stderr, "long-project: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %d s, %d bars\n", argv[2], seconds, p.settings.barCount);
  return 0;
}
