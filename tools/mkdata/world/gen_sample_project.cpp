// The sample project "data/database/sample_01.edf", the one to open first:
// the three preset dancers on the wooden stage dancing to the first piece of
// music, with faces, a sung chorus on the first dancer's lips, a camera that
// changes its move every eight seconds, effects and captions. It is written
// with the dance editor's own project writers (the timeline block, the
// payload and the save container), stamped with a fixed date so that every
// build gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/limits.h"
#include "engine/package/id_data.h"
#include "engine/package/time_counter.h"
#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/files/project_payload.h"
#include "korvel/timeline/files/timeline_block.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "tools/mkdata/dancers/sample_faces.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/motions/dance_moves.h"
#include "tools/mkdata/sound/sample_songs.h"

namespace mkdata {

namespace {

using korvel::timeline::BlockRow;
using korvel::timeline::DragItem;
using korvel::timeline::DragItemTextData;
using korvel::timeline::ProjectPayload;
using korvel::timeline::TimelineBlock;

constexpr int kTicksPerBeat = 60;  // at 120 BPM, 120 ticks a second
constexpr int kBar = 4 * kTicksPerBeat;

// The captions' colours (0x00BBGGRR).
constexpr uint32_t kCaptionInk = 0x00781C28;
constexpr uint32_t kCaptionShadow = 0x00FFFFFF;

// The preset dancers by the names the project stores them under (a database
// character is kept by its name, its costume with it).
const char* const kDancers[3] = {"サンプルダンサーA", "サンプルダンサーB", "サンプルダンサーC"};

// Faces are stored by name.
class SampleFaceNames : public korvel::timeline::BlockFaceCatalog {
 public:
  std::string FaceName(int n) const override {
    return n >= 0 && n < int(std::size(kNamedFaces)) ? os::Utf8ToCp932(kNamedFaces[n].name) : "NoData";
  }
  int FindFaceByName(std::string_view name) const override {
    for (int n = 0; n < int(std::size(kNamedFaces)); ++n)
      if (name == os::Utf8ToCp932(kNamedFaces[n].name)) return n;
    return -1;
  }
};

int FaceNumber(const char* utf8) {
  for (int n = 0; n < int(std::size(kNamedFaces)); ++n)
    if (std::string_view(kNamedFaces[n].name) == utf8) return n;
  return 0;
}

// An item of `length` ticks at `start` whose content lasts `sourceLength`
// ticks at speed 1: the content plays at `speed` and the rest of the length
// is padding (a face or effect holds, a lip item keeps its shape).
DragItem Item(int content, int start, int sourceLength, int length, float speed = 1.0f, uint32_t flags = 0) {
  DragItem item;
  item.m_ContentId = content;
  item.m_Start = start;
  item.m_SourceLength = sourceLength;
  item.m_Speed = speed;
  item.m_LengthAdjust = length - int(float(sourceLength) * speed);
  item.m_Tempo = 120;
  item.m_Flags = flags;
  return item;
}

// How long a dance blends into the next: half a beat.
constexpr int kBlendTicks = kTicksPerBeat / 2;

// The ending dances: the finishing pose and the bow.
constexpr int kFinishPose = 11, kBow = 12;

// The dances one after another, eight beats each, then the two ending dances
// of four beats, the last ending on the song's last beat (the dancer holds
// its last frame only past the end), mirrored when asked. The middle dancer
// bows first and ends in the finishing pose; the others finish with the bow.
BlockRow DanceRow(bool mirrored, bool finishLast) {
  const int a = finishLast ? kBow : kFinishPose, b = finishLast ? kFinishPose : kBow;
  const int order[] = {6, 0, 1, 5, 3, 0, 4, 2, 6, 1, 5, 3, 4, 2, 1, a, b};
  const std::vector<SampleDance>& dances = SampleDances();
  BlockRow row;
  int at = 0;
  for (int n : order) {
    const int length = DanceTicks(dances[size_t(n)]);
    DragItem item = Item(n, at, length, length);
    item.m_Mirror = mirrored ? 1 : 0;
    row.items.push_back(std::move(item));
    at += length;
  }
  // Each dance blends into the next over its last half beat: a cross-fade
  // where one ends in the pose type the next starts in, else through the
  // transition motion between the two types.
  for (size_t k = 0; k + 1 < row.items.size(); ++k) {
    DragItem& from = row.items[k];
    DragItem& to = row.items[k + 1];
    const bool samePose = dances[size_t(from.m_ContentId)].endType == dances[size_t(to.m_ContentId)].startType;
    from.m_Flags |= korvel::timeline::item_flags::kBlendOut;
    if (samePose) from.m_Flags |= korvel::timeline::item_flags::kDirectTransition;
    from.m_BlendOut = from.m_BlendOutSource = kBlendTicks;
    to.m_Flags |= korvel::timeline::item_flags::kBlendIn;
  }
  return row;
}

// A face every two bars, blinking, each held until the next.
BlockRow FaceRow(int dancer) {
  const char* faces[] = {"ほほえみ", "笑顔", "ウインク", "にっこり", "驚き", "笑顔", "ガッツ", "にっこり", "ウインク"};
  BlockRow row;
  for (int k = 0; k < int(std::size(faces)); ++k) {
    // The dancers change faces a beat apart.
    const int start = k * 4 * kBar + dancer * kTicksPerBeat;
    const int next = (k + 1) * 4 * kBar + dancer * kTicksPerBeat;
    DragItem item = Item(FaceNumber(faces[(k + dancer) % std::size(faces)]), start, 120, next - start, 1.0f,
                         korvel::timeline::item_flags::kBlink);
    item.m_Name = os::Utf8ToCp932(faces[(k + dancer) % std::size(faces)]);
    row.items.push_back(std::move(item));
  }
  return row;
}

// The first dancer sings the first chorus: a lip item per note of its melody.
BlockRow LipRow(unsigned seed) {
  BlockRow row;
  const SampleSong& song = SampleSongs()[0];
  const int eighth = 30;  // ticks
  int k = 0, chorusEnd = -1;
  for (const MelodyNote& n : SongMelody(song, seed)) {
    const int bar = n.start / 8;
    if (chorusEnd < 0) chorusEnd = bar + 8;
    if (bar >= chorusEnd) break;
    row.items.push_back(Item(SongSyllable(k++).mouth, n.start * eighth, 12, n.eighths * eighth));
  }
  return row;
}

// Captions stand over the light wooden floor: deep indigo letters, large and
// bold, with a white shadow that edges them where they cross a dark backdrop.
DragItemTextData Caption(const char* utf8, int length) {
  DragItemTextData t;
  t.m_String = os::Utf8ToCp932(utf8);
  t.m_TextColor = kCaptionInk;
  t.m_RubyColor = kCaptionInk;
  t.m_TextShadowColor = kCaptionShadow;
  t.m_RubyShadowColor = kCaptionShadow;
  for (korvel::timeline::FontDesc* f : {&t.m_TextFont, &t.m_RubyFont}) {
    f->height = f == &t.m_TextFont ? -42 : -22;
    f->weight = 700;
    f->charSet = 128;
    f->outPrecision = 2;
    f->quality = 1;
    f->pitchAndFamily = 0x22;
    f->faceName = "MS UI Gothic";
  }
  // The bottom centre of the 720 x 406 picture, a little above the edge.
  t.m_Anchor = 7;
  t.m_X = 360;
  t.m_Y = 376;
  t.m_DisplayLength = length;
  return t;
}

TimelineBlock SampleBlock(unsigned seed) {
  TimelineBlock block = korvel::timeline::EmptyTimelineBlock();
  for (int c = 0; c < 3; ++c) {
    // The dances carry a dancer a little way as they follow one another; the
    // right one's mirrored twins carry it the other way, away from the middle.
    block.characters[size_t(c)][0] = DanceRow(c == 2, c == 0);
    block.characters[size_t(c)][1] = FaceRow(c);
  }
  block.characters[0][2] = LipRow(seed);

  // Effects of the wooden stage's group (numbers 0..): the ring as they
  // start, sparkles over the first chorus, stars, confetti at the end.
  BlockRow& effects = block.effects.at(0);
  effects.items.push_back(Item(0, 0, 240, 4 * kBar));
  effects.items.push_back(Item(3, 12 * kBar, 240, 8 * kBar));
  effects.items.push_back(Item(1, 28 * kBar, 240, 4 * kBar));
  effects.items.push_back(Item(4, 60 * kBar / 2, 240, 4 * kBar));

  // A camera move every four bars, each four-second move played over eight.
  const int cameras[] = {0, 2, 3, 0, 4, 2, 3, 0};
  BlockRow& cameraRow = block.cameras.at(0);
  for (int k = 0; k < int(std::size(cameras)); ++k)
    cameraRow.items.push_back(Item(cameras[k], k * 4 * kBar, 480, 4 * kBar, 2.0f));

  BlockRow& texts = block.texts.at(0);
  const struct {
    const char* text;
    int start, length;
  } captions[] = {{"Tevora サンプル「キラキラ」", 0, 2 * kBar}, {"みんなでおどろう！", 12 * kBar, 2 * kBar},
                  {"ありがとう！", 31 * kBar, kBar}};
  int serial = 0;
  for (const auto& c : captions) {
    DragItem item = Item(serial++, c.start, 0, c.length);
    item.m_LengthAdjust = 0;
    item.m_Text = std::make_unique<DragItemTextData>(Caption(c.text, c.length));
    texts.items.push_back(std::move(item));
  }
  block.nextTextSerial = serial;
  return block;
}

}  // namespace

bool GenerateSampleProject(const std::filesystem::path& data, unsigned seed, std::string* error) {
  const SampleSong& song = SampleSongs()[0];
  ProjectPayload p;
  // The wedge of the first initial-position preset, each dancer facing front.
  const float places[3][3] = {{0, 0, 0}, {-12, 0, -4}, {12, 0, -4}};
  for (int c = 0; c < 3; ++c) {
    p.characterInUse[size_t(c)] = 1;
    p.slots[size_t(c)].characterPath = os::Utf8ToCp932(kDancers[c]);
    p.slots[size_t(c)].costumePath = os::Utf8ToCp932(kDancers[c]);
    for (int k = 0; k < 3; ++k) p.slots[size_t(c)].position[k] = places[c][k];
  }
  // The project ends with the song, on its last beat.
  const int seconds = int(SongSeconds(song));
  p.settings = {0, 0, 0, seconds * 120, song.bpm, 4, song.bpm * seconds / 60, 30, 0x00FF0000};
  p.bgmPath = std::string("data/sound/") + song.file;
  p.tail.volume = 100;
  p.tail.waveScale = 0;
  p.tail.interpolationLength[0] = 0;
  p.tail.interpolationLength[1] = 15;
  p.tail.lipSyncOff = 1;
  p.userItems.assign(kUserItemTableEntries, UserItemEntry{});

  const SampleFaceNames faces;
  std::string why;
  std::vector<uint8_t> payload;
  if (!korvel::timeline::EncodeTimelineBlock(SampleBlock(seed), faces, p.timelineBlock, why) ||
      !korvel::timeline::EncodeProjectPayload(p, payload, why)) {
    *error = "sample project: " + why;
    return false;
  }
  // The save container records the time of the save: a fixed one here.
  static const TimeCounterDate kFixedDate{2026, 1, 1, 0, 0, 0};
  SetTimeCounterDateForTesting(&kFixedDate);
  std::vector<uint8_t> idData(kIdDataBytes);
  InitIdData(idData.data());
  std::error_code ec;
  std::filesystem::create_directories(data / "database", ec);
  const std::string path = os::Utf8ToCp932(std::filesystem::absolute(data / "database" / "sample_01.edf").string());
  const bool written = korvel::timeline::WriteEditDataFile(path, payload, idData.data());
  SetTimeCounterDateForTesting(nullptr);
  if (!written) *error = "cannot write " + path;
  return written;
}

}  // namespace mkdata
