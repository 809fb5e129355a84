// The sample projects. "data/database/sample_01.edf", the one to open first:
// the three preset dancers on the wooden stage dancing to the first piece of
// music, with blends and transition motions between the dances, faces, a sung
// chorus on the first dancer's lips, a camera that changes its move every
// eight seconds, effects, captions with a reading, sound effects, an evening
// that falls gradually and the side dancers walking in and out.
// "data/database/sample_02.edf", shorter: the dancers on the town square at
// 90 BPM, the dances timed for 120 BPM slowed to its beat. Both are written
// with the dance editor's own project writers (the timeline block, the
// payload and the save container), stamped with a fixed date so that every
// build gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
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
#include "tools/mkdata/world/sample_events.h"
#include "tools/mkdata/world/sample_formations.h"

namespace mkdata {

namespace {

using korvel::timeline::BlockRow;
using korvel::timeline::DragItem;
using korvel::timeline::DragItemTextData;
using korvel::timeline::ProjectPayload;
using korvel::timeline::TimelineBlock;

// A project's tempo: ticks of 1/120 s a beat and a bar of four.
struct Tempo {
  int bpm;
  int Beat() const { return 120 * 60 / bpm; }
  int Bar() const { return 4 * Beat(); }
};

// The captions' colours (0x00BBGGRR).
constexpr uint32_t kCaptionInk = 0x00500A14;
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
DragItem Item(const Tempo& tempo, int content, int start, int sourceLength, int length, float speed = 1.0f,
              uint32_t flags = 0) {
  DragItem item;
  item.m_ContentId = content;
  item.m_Start = start;
  item.m_SourceLength = sourceLength;
  item.m_Speed = speed;
  item.m_LengthAdjust = length - int(float(sourceLength) * speed);
  item.m_Tempo = tempo.bpm;
  item.m_Flags = flags;
  return item;
}

// The ending dances: the finishing pose and the bow.
constexpr int kFinishPose = 11, kBow = 12;

// The dances one after another, each over its beats at the project's tempo
// (a dance timed for another tempo plays at the speed that fits it), the
// last ending on the project's last beat (the dancer holds its last frame
// only past the end), mirrored when asked. Each blends into the next over
// its last half beat: a cross-fade where one ends in the pose type the next
// starts in, else through the transition motion between the two types.
BlockRow DanceRow(const Tempo& tempo, const std::vector<int>& order, bool mirrored) {
  const std::vector<SampleDance>& dances = SampleDances();
  BlockRow row;
  int at = 0;
  for (int n : order) {
    const SampleDance& d = dances[size_t(n)];
    const int length = d.beats * tempo.Beat();
    const float speed = float(d.bpm) / float(tempo.bpm);
    DragItem item = Item(tempo, n, at, DanceTicks(d), length, speed);
    item.m_Mirror = mirrored ? 1 : 0;
    row.items.push_back(std::move(item));
    at += length;
  }
  const int blend = tempo.Beat() / 2;
  for (size_t k = 0; k + 1 < row.items.size(); ++k) {
    DragItem& from = row.items[k];
    DragItem& to = row.items[k + 1];
    const bool samePose = dances[size_t(from.m_ContentId)].endType == dances[size_t(to.m_ContentId)].startType;
    from.m_Flags |= korvel::timeline::item_flags::kBlendOut;
    if (samePose) from.m_Flags |= korvel::timeline::item_flags::kDirectTransition;
    from.m_BlendOut = blend;
    from.m_BlendOutSource = int(float(blend) / from.m_Speed);
    to.m_Flags |= korvel::timeline::item_flags::kBlendIn;
  }
  return row;
}

// The dances of the first project: eight beats each, then both ending dances.
// The middle dancer bows first and ends in the finishing pose; the others
// finish with the bow.
std::vector<int> FirstProjectDances(bool finishLast) {
  const int a = finishLast ? kBow : kFinishPose, b = finishLast ? kFinishPose : kBow;
  return {6, 0, 1, 5, 3, 0, 4, 2, 6, 1, 5, 3, 4, 2, 1, a, b};
}

// The second project's: the two slow dances timed for its own tempo among
// dances timed for 120 BPM, then both ending dances.
std::vector<int> SecondProjectDances(bool finishLast) {
  const int a = finishLast ? kBow : kFinishPose, b = finishLast ? kFinishPose : kBow;
  return {7, 6, 8, 0, 7, 3, 8, a, b};
}

// A face every `bars` bars, blinking, each held until the next; `count` faces.
BlockRow FaceRow(const Tempo& tempo, int dancer, int count, int bars) {
  const char* faces[] = {"ほほえみ", "笑顔", "ウインク", "にっこり", "驚き", "笑顔", "ガッツ", "にっこり", "ウインク"};
  BlockRow row;
  for (int k = 0; k < count; ++k) {
    // The dancers change faces a beat apart.
    const int start = k * bars * tempo.Bar() + dancer * tempo.Beat();
    const int next = (k + 1) * bars * tempo.Bar() + dancer * tempo.Beat();
    const char* face = faces[size_t(k + dancer) % std::size(faces)];
    DragItem item = Item(tempo, FaceNumber(face), start, 120, next - start, 1.0f,
                         korvel::timeline::item_flags::kBlink);
    item.m_Name = os::Utf8ToCp932(face);
    row.items.push_back(std::move(item));
  }
  return row;
}

// The first dancer sings the first chorus: a lip item per note of its melody.
BlockRow LipRow(const Tempo& tempo, unsigned seed) {
  BlockRow row;
  const SampleSong& song = SampleSongs()[0];
  const int eighth = tempo.Beat() / 2;
  int k = 0, chorusEnd = -1;
  for (const MelodyNote& n : SongMelody(song, seed)) {
    const int bar = n.start / 8;
    if (chorusEnd < 0) chorusEnd = bar + 8;
    if (bar >= chorusEnd) break;
    row.items.push_back(Item(tempo, SongSyllable(k++).mouth, n.start * eighth, 12, n.eighths * eighth));
  }
  return row;
}

// Captions stand over the lit floors: deep navy letters, large and bold,
// with a white shadow that edges them where they cross a dark backdrop. A
// reading in the text page's markup ("[base,reading]") stands over its base.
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

struct CaptionPlan {
  const char* text;
  int startBar, bars;
};

void AddCaptions(const Tempo& tempo, TimelineBlock& block, std::initializer_list<CaptionPlan> captions) {
  BlockRow& texts = block.texts.at(0);
  int serial = 0;
  for (const CaptionPlan& c : captions) {
    const int length = c.bars * tempo.Bar();
    DragItem item = Item(tempo, serial++, c.startBar * tempo.Bar(), 0, length);
    item.m_LengthAdjust = 0;
    item.m_Text = std::make_unique<DragItemTextData>(Caption(c.text, length));
    texts.items.push_back(std::move(item));
  }
  block.nextTextSerial = serial;
}

// A camera move every four bars, each four-second move played over them;
// `first` is the stage's first camera number.
void AddCameras(const Tempo& tempo, TimelineBlock& block, int first, std::initializer_list<int> cameras) {
  BlockRow& row = block.cameras.at(0);
  int k = 0;
  for (int c : cameras) {
    const int length = 4 * tempo.Bar();
    row.items.push_back(Item(tempo, first + c, k++ * length, 480, length, float(length) / 480.0f));
  }
}

// Each dancer's dances (the middle one finishing in the finishing pose) and
// `faces` faces, one every four bars; the right one dances the mirrored
// twins, facing the left one across the middle.
void AddDancerRows(const Tempo& tempo, TimelineBlock& block, std::vector<int> (*dances)(bool finishLast),
                   int faces) {
  for (int c = 0; c < 3; ++c) {
    block.characters[size_t(c)][0] = DanceRow(tempo, dances(c == 0), c == 2);
    block.characters[size_t(c)][1] = FaceRow(tempo, c, faces, 4);
  }
}

// The first project: 120 BPM, the wooden stage, 32 bars of the first song.
TimelineBlock FirstBlock(unsigned seed) {
  const Tempo tempo{120};
  const int bar = tempo.Bar();
  TimelineBlock block = korvel::timeline::EmptyTimelineBlock();
  AddDancerRows(tempo, block, FirstProjectDances, 9);
  block.characters[0][2] = LipRow(tempo, seed);

  // Effects of the wooden stage's group (numbers 0..): the ring as they
  // start, sparkles over the first chorus, stars, confetti at the end.
  BlockRow& effects = block.effects.at(0);
  effects.items.push_back(Item(tempo, 0, 0, 240, 4 * bar));
  effects.items.push_back(Item(tempo, 3, 12 * bar, 240, 8 * bar));
  effects.items.push_back(Item(tempo, 1, 28 * bar, 240, 4 * bar));
  effects.items.push_back(Item(tempo, 4, 60 * bar / 2, 240, 4 * bar));

  AddCameras(tempo, block, 0, {0, 2, 3, 0, 4, 2, 3, 0});
  AddCaptions(tempo, block,
              {{"Tevora サンプル「キラキラ」", 0, 2}, {"みんなで[踊,おど]ろう！", 12, 2}, {"ありがとう！", 31, 1}});
  block.events = SampleEventRows();
  return block;
}

// The second, shorter project: 90 BPM, the town square, the first 16 bars
// of the slow song.
TimelineBlock SecondBlock() {
  const Tempo tempo{90};
  const int bar = tempo.Bar();
  TimelineBlock block = korvel::timeline::EmptyTimelineBlock();
  AddDancerRows(tempo, block, SecondProjectDances, 4);
  // The town square's effects (group 1, numbers 16..): hearts, then petals
  // of light as they end.
  BlockRow& effects = block.effects.at(0);
  effects.items.push_back(Item(tempo, 16 + 5, 4 * bar, 240, 4 * bar));
  effects.items.push_back(Item(tempo, 16 + 3, 12 * bar, 240, 4 * bar));
  // The town square's cameras (set 1, numbers 5..).
  AddCameras(tempo, block, 5, {0, 3, 2, 4});
  AddCaptions(tempo, block, {{"[広場,ひろば]でゆったり", 0, 2}, {"またね！", 15, 1}});
  return block;
}

struct ProjectPlan {
  const char* file;  // below data/database/
  int song;
  int stage;
  int bars;          // from the song's start; the project ends there, on a beat
};

bool WriteProject(const std::filesystem::path& data, const ProjectPlan& plan, const TimelineBlock& block,
                  std::string* error) {
  const SampleSong& song = SampleSongs()[size_t(plan.song)];
  ProjectPayload p;
  // The wedge of the first initial-position preset, each dancer facing front.
  const float* places = kSampleFormations[kSampleProjectFormation];
  for (int c = 0; c < 3; ++c) {
    p.characterInUse[size_t(c)] = 1;
    p.slots[size_t(c)].characterPath = os::Utf8ToCp932(kDancers[c]);
    p.slots[size_t(c)].costumePath = os::Utf8ToCp932(kDancers[c]);
    for (int k = 0; k < 3; ++k) p.slots[size_t(c)].position[k] = places[3 * c + k];
  }
  const Tempo tempo{song.bpm};
  p.settings = {0, plan.stage, 0, plan.bars * tempo.Bar(), song.bpm, 4, plan.bars, 30, 0x00FF0000};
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
  if (!korvel::timeline::EncodeTimelineBlock(block, faces, p.timelineBlock, why) ||
      !korvel::timeline::EncodeProjectPayload(p, payload, why)) {
    *error = std::string(plan.file) + ": " + why;
    return false;
  }
  // The save container records the time of the save: a fixed one here.
  static const TimeCounterDate kFixedDate{2026, 1, 1, 0, 0, 0};
  SetTimeCounterDateForTesting(&kFixedDate);
  std::vector<uint8_t> idData(kIdDataBytes);
  InitIdData(idData.data());
  std::error_code ec;
  std::filesystem::create_directories(data / "database", ec);
  const std::filesystem::path file = std::filesystem::absolute(data / "database" / plan.file);
  const bool written = korvel::timeline::WriteEditDataFile(os::Utf8ToCp932Path(file.string()), payload, idData.data());
  SetTimeCounterDateForTesting(nullptr);
  if (!written) *error = "cannot write " + file.string();
  return written;
}

}  // namespace

bool GenerateSampleProject(const std::filesystem::path& data, unsigned seed, std::string* error) {
  // The first ends with its song, on the last beat (32 bars at 120 BPM).
  return WriteProject(data, {"sample_01.edf", 0, 0, 32}, FirstBlock(seed), error) &&
         WriteProject(data, {"sample_02.edf", 1, 1, 16}, SecondBlock(), error) &&
         WriteSampleScreenPicture(data, error);
}

}  // namespace mkdata
