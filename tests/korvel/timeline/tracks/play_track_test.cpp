// The runtime track lists: the mappings, the full build from a small project
// with items on every kind of row, and the conversion of single items (dance
// blends, custom cameras, image paths, sound copies, captions).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/scene/custom_camera_motion.h"
#include "korvel/timeline/tracks/character_buffers.h"
#include "korvel/timeline/tracks/play_track_build.h"
#include "korvel/timeline/tracks/play_track_lookup.h"
#include "korvel/timeline/tracks/play_voice_track.h"
#include "korvel/media/voice_segments.h"
#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline {
namespace {

// Appends an item to the row and fills in what a loaded project would carry. Start and source
// length are in ticks; at speed 1 the item is as long as its source, so 240 ticks make 60 frames
// at 4 ticks a frame. Row index and panel flag are taken from the row itself, because the choice
// of play list depends on that flag. The pointer is kept by tests that change the item further
// before the build.
DragItem* Place(CCusCtrlTimeline& row, int contentId, int start, int sourceLength) {
  DragItem* item = row.InsertNewItemAt(row.GetItemCount());
  item->m_Kind = row.GetKind();
  item->m_ContentId = contentId;
  item->m_Start = start;
  item->m_Speed = 1.0f;
  item->m_SourceLength = sourceLength;
  item->m_RowIndex = row.GetRowIndex();
  item->m_Flags = PanelFlagOf(row.GetCategory());
  return item;
}

// The entry goes into a table outside the fixture, so it outlives the test body until
// ClearContentTables runs. A failed ASSERT_TRUE leaves this helper alone; the calling test
// continues.
void PutDance(int number, int endType, int startType, const std::string& path) {
  DanceTableEntry entry{};
  entry.number = number;
  entry.endType = endType;
  entry.startType = startType;
  ASSERT_TRUE(SetDanceTableEntry(number, entry, path));
}

// Writes the preload requests into one list in call order, so a test can check that the old
// motions are dropped before new ones are asked for, and not just which names were asked for.
class RecordingMotions : public MotionPreloadPort {
 public:
  void RemoveAllMotions() override { calls.push_back("remove all"); }
  void PreloadMotion(const std::string& name) override { calls.push_back(name); }
  std::vector<std::string> calls;
};

// Fixture around an empty timeline model and its play tables. The dance table filled by PutDance
// is shared by the whole process, so the destructor empties it; otherwise one test's dances would
// be visible to the next.
class PlayTrackTest : public ::testing::Test {
 protected:
  ~PlayTrackTest() override { ClearContentTables(); }

  // Builds with live preview on and with no custom cameras, sound source or sound cache. Tests
  // that need one of those call ConvertPlayItem directly with their own context.
  bool Build() { return BuildPlayTracks(m_model, m_tables, {{&m_time, nullptr, nullptr, nullptr}, true, &m_motions}); }
  const std::vector<PlayTrackItem>& List(int j) const { return m_tables.List(j); }

  // Declared ahead of m_model, as is m_project: members are initialised in declaration order and
  // the model's constructor is handed both.
  TimeBase m_time;  // 30 fps: 4 ticks a frame
  RowHost m_project;
  TimelineModel m_model{m_time, m_project, {}};
  PlayTrackTables m_tables;
  RecordingMotions m_motions;
};

// Pins down the numbering that the build, the lookups and the panels have to share. Lists 1 to 3
// are dances, 4 to 6 faces and 7 to 9 lips, one for each of three characters; 10 to 13 are
// effects, cameras, texts and events.
TEST(PlayTrackMapping, RowKeysItemsTrackKindsListsAndPanelsAgree) {
  struct Case {
    int key, kind, list;
  };
  // For the character panels the tens digit is the character and the units digit the row: key 21
  // is character index 2, row 1, so list 1 + 2 + 3 * 1 = 6. Keys 3 and -5 have no track kind and
  // return -1, yet their list is 7, which is also a real lip list. An unknown key can therefore be
  // recognised by its kind but not by its list.
  const Case cases[] = {{0, kTrackDance, 1},  {1, kTrackFace, 4},    {2, kTrackLip, 7},   {10, kTrackDance, 2},
                        {21, kTrackFace, 6},  {22, kTrackLip, 9},    {35, kTrackEffect, 10}, {49, kTrackCamera, 11},
                        {52, kTrackText, 12}, {60, kTrackEvent, 13}, {3, -1, 7},         {-5, -1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(LineKeyToTrackKind(c.key), c.kind);
    EXPECT_EQ(LineKeyToPlayTrackList(c.key), c.list);
  }
  // An item's list: its character by the first panel flag of 4, 8, 16, or kind + 7.
  struct ItemCase {
    int kind;
    uint32_t flags;
    int list;
  };
  // With two character flags set the lower one decides, so flags 2 and 3 together give list 2.
  // Effects ignore the character flags, since they have one list for the whole project.
  const ItemCase items[] = {{kKindDance, item_flags::kCharacter1Panel, 1},
                            {kKindDance, item_flags::kCharacter2Panel | item_flags::kCharacter3Panel, 2},
                            {kKindFace, item_flags::kCharacter3Panel, 6},
                            {kKindLip, item_flags::kCharacter2Panel, 8},
                            {kKindFace, 0, kKindFace + 7},
                            {kKindEffect, item_flags::kCharacter1Panel, kEffectList},
                            {kKindCamera, 0, kCameraList},
                            {kKindText, 0, kTextList},
                            {kKindEvent, 0, kEventList}};
  for (const ItemCase& c : items) {
    DragItem item;
    item.m_Kind = c.kind;
    item.m_Flags = c.flags;
    EXPECT_EQ(DragItemPlayTrackList(item), c.list) << c.kind << " " << c.flags;
  }

  // Indexed by list number, so entry 0 is a filler that the loop skips. Lists 1 to 9 give back the
  // character index, 10 to 13 the panels 3 to 6.
  const int panels[] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2, 3, 4, 5, 6};
  for (int list = 1; list <= 13; ++list) EXPECT_EQ(PlayTrackListToPanel(list), panels[list]) << list;

  // This lookup answers 0 when a character kind comes without a character flag or when the kind is
  // unknown, unlike DragItemPlayTrackList, which falls back to kind + 7. The two cannot be
  // exchanged where flags may be absent.
  EXPECT_EQ(PlayTrackListOf(kTrackDance, item_flags::kCharacter2Panel | item_flags::kCharacter3Panel), 2);
  EXPECT_EQ(PlayTrackListOf(kTrackLip, item_flags::kCharacter3Panel), 9);
  EXPECT_EQ(PlayTrackListOf(kTrackFace, 0), 0);
  EXPECT_EQ(PlayTrackListOf(kTrackCamera, 0), kCameraList);
  EXPECT_EQ(PlayTrackListOf(5, item_flags::kCharacter1Panel), 0);
}

// Two lists are given a leftover record first. The build must clear the one in list 0, or a second
// build would add to the first, but must leave the voice list alone because BuildVoiceSegmentTrack
// fills that one.
TEST_F(PlayTrackTest, AnEmptyProjectGivesEmptyListsAndOnlyTheHandOverlays) {
  m_tables.List(0).emplace_back();
  m_tables.List(kFirstVoiceList).emplace_back();
  ASSERT_TRUE(Build());
  for (int j = 0; j < kFirstVoiceList; ++j) EXPECT_TRUE(List(j).empty()) << j;
  for (int count : m_tables.counts) EXPECT_EQ(count, 0);
  EXPECT_EQ(List(kFirstVoiceList).size(), 1u) << "the voice segments are not the build's";
  // A value no lookup would give here, to show that a failed range lookup returns -1 and leaves
  // both outputs as they were. Callers have to test the return value before they use the outputs.
  int first = 7, last = 7;
  EXPECT_EQ(PlayTrackRange(m_tables, kTrackCamera, 0, &first, &last), -1);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(last, 7);
  // One removal and six hand overlays: the overlays are preloaded even when no dance asks for
  // them.
  ASSERT_EQ(m_motions.calls.size(), 7u);
  EXPECT_EQ(m_motions.calls[0], "remove all");
  EXPECT_EQ(m_motions.calls[6], "data/mot/variation_v2_mr_052.anm");
}

// A refused build returns false before it touches anything: the placed camera reaches no list, and
// the motions already loaded are not removed. The busy mark and the live preview setting are tried
// one at a time, so each is shown to refuse the build by itself.
TEST_F(PlayTrackTest, ABuildIsRefusedWhileBusyOrWithoutLivePreview) {
  Place(*m_model.GetTimelineLine(4, 0), 1, 0, 240);
  m_tables.buildBusy = true;
  EXPECT_FALSE(Build());
  m_tables.buildBusy = false;
  EXPECT_FALSE(BuildPlayTracks(m_model, m_tables, {{&m_time, nullptr, nullptr, nullptr}, false, &m_motions}));
  EXPECT_TRUE(List(kCameraList).empty());
  EXPECT_TRUE(m_motions.calls.empty());
}

// One build across the panels, with rows deliberately filled out of time order. It shows that
// sorting comes before whatever depends on a record's position: the indices written back to the
// items, the fade partners and the captions' text records.
TEST_F(PlayTrackTest, ASmallProjectBuildsSortedListsWithCaptionsAndCameraPartners) {
  PutDance(5, 0x12, 3, "data/mot/d_005.anm");
  PutDance(6, 1, 1, "data/mot/d_006.anm");
  // Character 1's dances, the later one first in the row.
  CCusCtrlTimeline& dances = *m_model.GetTimelineLine(0, 0);
  // Ticks 400 and 200 become frame 100 and a length of 50. Being second in time, this dance is not
  // the one that loses its blend-in, and its mirror mark changes the motion name that is
  // preloaded.
  DragItem* late = Place(dances, 6, 400, 200);
  late->m_Mirror = 1;
  late->m_BlendStyle = 0x26;  // ref bone 2, hold, attribute 2
  // Starts at tick 0, so it is the earliest dance although it was placed second. Its blend-in of
  // 40 ticks has no earlier dance to blend from.
  DragItem* early = Place(dances, 5, 0, 400);
  early->m_BlendIn = 40;
  early->m_BlendInSource = 40;
  Place(*m_model.GetTimelineLine(1, 1), 9, 80, 120);  // a face of character 2

  CTimelineEffect& effect = m_model.Effect();
  effect.AddLine();
  Place(*effect.GetLine(0), 3, 40, 80);
  Place(*effect.GetLine(1), 4, 0, 80);

  CTimelineCamera& camera = m_model.Camera();
  camera.AddLine();
  DragItem* before = Place(*camera.GetLine(0), 1, 0, 240);
  DragItem* after = Place(*camera.GetLine(1), 2, 200, 240);
  // The link names its partner by item pointer. The build turns that into the partner's index in
  // the camera list, here 0, and converts 20 and 40 ticks to 5.0 and 10.0 frames.
  after->m_FadeLinks[0] = {3, 20, 40, 0, before, 0, 0, 1};

  CCusCtrlTimeline& texts = *m_model.GetTimelineLine(5, 0);
  // The later caption is placed first. If the text records were filled in row order instead of
  // after the sort, "late" would land in texts[0] and the content ids would point at the wrong
  // words.
  for (auto [start, words] : {std::pair{400, "late"}, std::pair{0, "early"}}) {
    DragItem* text = Place(texts, 0, start, 120);
    text->m_Text = std::make_unique<DragItemTextData>();
    text->m_Text->m_String = words;
    text->m_Text->m_DisplayLength = 120;
    text->m_Text->m_X = 70000;  // beyond the caption's 16 bits
  }
  // Lasts 40 ticks, so 10 frames. Its path needs 11 points because both the first and the last
  // frame have one, and the record's position is found at point 10.
  DragItem* event = Place(*m_model.GetTimelineLine(6, 0), 0, 8, 40);
  event->m_Event = std::make_unique<DragItemEventData>();
  event->m_Event->m_Chara = EventCharaRecord{};
  event->m_Event->m_Chara->character = 1;
  event->m_Event->m_Chara->position[0] = 2.5f;

  ASSERT_TRUE(Build());

  // The earliest dance lost its blend-in; the list is in time order.
  EXPECT_EQ(early->m_BlendIn, 0);
  // Cleared in the project item itself, not just in the play record. The record's length of 400 /
  // 4 = 100 full frames shows that the blend-in was gone before the item was converted.
  EXPECT_EQ(early->m_BlendInSource, 0);
  ASSERT_EQ(List(1).size(), 2u);
  EXPECT_EQ(List(1)[0].item, early);
  EXPECT_EQ(List(1)[0].startFrame, 0);
  EXPECT_EQ(List(1)[0].lengthFrames, 100);
  // The start type 3 ends up in the upper four bits, and the lower four hold 2, the low part of
  // end type 0x12.
  EXPECT_EQ(List(1)[0].danceCatalogBits, 0x32);
  EXPECT_EQ(List(1)[1].item, late);
  EXPECT_EQ(List(1)[1].startFrame, 100);
  EXPECT_EQ(List(1)[1].lengthFrames, 50);
  // The row number shares this byte with other bits: 0x20 comes from the blend style and the row
  // is 0. Code that wants the row has to go through Line() instead of comparing lineBits.
  EXPECT_EQ(List(1)[1].lineBits, 0x20 | line_bits::kHold);
  EXPECT_EQ(List(1)[1].danceAttr, 2);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(List(1)[static_cast<std::size_t>(j)].ownIndex, j);
    // The build writes the index back into the item, so record and item can find each other after
    // sorting. The index holds until the next build reorders the list.
    EXPECT_EQ(List(1)[static_cast<std::size_t>(j)].item->m_TrackIndex, j);
  }
  ASSERT_EQ(List(5).size(), 1u);
  EXPECT_EQ(List(5)[0].startFrame, 20);
  EXPECT_EQ(List(5)[0].lengthFrames, 30);
  EXPECT_EQ(List(5)[0].trackKind, kTrackFace);
  EXPECT_EQ(List(5)[0].flags, item_flags::kCharacter2Panel);

  ASSERT_EQ(List(kEffectList).size(), 2u);
  EXPECT_EQ(List(kEffectList)[0].Line(), 1);
  EXPECT_EQ(List(kEffectList)[1].Line(), 0);
  EXPECT_EQ(List(kEffectList)[1].startFrame, 10);

  // The ranges: the whole list of the kind, a character's by its flag.
  int first = -1, last = -1;
  EXPECT_EQ(PlayTrackRange(m_tables, kTrackCamera, 0, &first, &last), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  // Either output may be null when the caller needs just one end of the range. Character 2 has a
  // face but no dance, so the same flag gives -1 for dances and 0 for faces.
  EXPECT_EQ(PlayTrackRange(m_tables, kTrackDance, item_flags::kCharacter1Panel, nullptr, &last), 0);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(PlayTrackRange(m_tables, kTrackDance, item_flags::kCharacter2Panel, &first, &last), -1);
  EXPECT_EQ(PlayTrackRange(m_tables, kTrackFace, item_flags::kCharacter2Panel, &first, &last), 0);
  EXPECT_EQ(last, 0);

  // The camera after the fade finds its partner's record and keeps the kind.
  ASSERT_EQ(List(kCameraList).size(), 2u);
  const PlayTrackItem& faded = List(kCameraList)[1];
  EXPECT_EQ(faded.item, after);
  EXPECT_EQ(faded.camFade[0].partnerTrack, 0);
  EXPECT_EQ(before->m_FadeLinks[0].partnerTrack, 0);
  EXPECT_EQ(faded.camFade[0].fadeType, 3);
  EXPECT_DOUBLE_EQ(faded.camFade[0].fadeStart, 5.0);
  EXPECT_DOUBLE_EQ(faded.camFade[0].fadeEnd, 10.0);
  // A fade slot without a link holds -1, since 0 is a valid partner index.
  EXPECT_EQ(faded.camFade[1].partnerTrack, -1);
  EXPECT_EQ(faded.param0, 40);
  EXPECT_EQ(after->m_RowIndex, 1);

  // Captions follow the sorted text records.
  ASSERT_EQ(List(kTextList).size(), 2u);
  ASSERT_EQ(m_tables.texts.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(List(kTextList)[static_cast<std::size_t>(i)].contentId, i);
  EXPECT_EQ(m_tables.texts[0].text, "early");
  EXPECT_EQ(m_tables.texts[1].text, "late");
  EXPECT_EQ(m_tables.texts[0].displayLength, 30);
  // A text item's content id is its index in the texts table, and its record takes its length from
  // the display length, 120 ticks or 30 frames.
  EXPECT_EQ(List(kTextList)[0].lengthFrames, 30);
  // 70000 does not fit in 16 bits. It is held at 32767; a plain cast would wrap it to 4464 and put
  // the caption somewhere else.
  EXPECT_EQ(m_tables.texts[0].x, INT16_MAX);

  ASSERT_EQ(List(kEventList).size(), 1u);
  const PlayTrackItem& chara = List(kEventList)[0];
  EXPECT_EQ(chara.lengthFrames, 10);
  EXPECT_EQ(chara.param0, 1);
  ASSERT_TRUE(chara.framePath);
  ASSERT_EQ(chara.framePath->size(), 11u);
  EXPECT_FLOAT_EQ((*chara.framePath)[10].x, 2.5f);

  // Indexed by list number: two dances in list 1, one face in list 5, two each of effects, cameras
  // and texts in 10 to 12, one event in 13. The last entry stays 0.
  const int counts[] = {0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 2, 2, 2, 1, 0};
  for (int j = 0; j < kPlayTrackCountEntries; ++j) EXPECT_EQ(m_tables.counts[static_cast<std::size_t>(j)], counts[j]) << j;

  // The dances' motions, the mirrored one by its mirrored name, then the
  // overlays once.
  ASSERT_EQ(m_motions.calls.size(), 9u);
  EXPECT_EQ(m_motions.calls[1], "data/mot/d_005.anm");
  EXPECT_EQ(m_motions.calls[2], "data/mot/d_mr_006.anm");
  EXPECT_EQ(m_motions.calls[3], kHandOverlayMotions[0]);
}

// The search for the earliest dance keeps the first one it meets on a tie. Replacing it on an
// equal start would strip the second dance instead and change how existing projects play.
TEST_F(PlayTrackTest, OfTwoDancesWithOneStartTheFirstInRowOrderLosesItsBlendIn) {
  CCusCtrlTimeline& dances = *m_model.GetTimelineLine(1, 0);
  DragItem* first = Place(dances, 1, 0, 400);
  DragItem* second = Place(dances, 2, 0, 400);
  first->m_BlendIn = second->m_BlendIn = 40;
  ASSERT_TRUE(Build());
  EXPECT_EQ(first->m_BlendIn, 0);
  EXPECT_EQ(second->m_BlendIn, 40);
}

// The blends are taken out of a dance's length, which can leave nothing between them. A record of
// length 0 would have no frame to play, so one frame is moved over from a blend, the lead-in being
// tried first.
TEST_F(PlayTrackTest, ADanceOfNoVisibleFramesPlaysOneFrameTakenFromABlend) {
  struct Case {
    int blendIn, blendOut, source, leadIn, leadOut;
  };
  // 8 ticks are 2 frames. With 4 ticks of blend on each side there is one lead-in and one lead-out
  // frame, and the lead-in is given up: 0 and 1. With no lead-in, the two lead-out frames drop to
  // 1. With no length and no blends the record still gets one frame, and neither lead goes
  // negative.
  const Case cases[] = {{4, 4, 8, 0, 1}, {0, 8, 8, 0, 1}, {0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    DragItem dance;
    dance.m_Speed = 1.0f;
    dance.m_Start = 1000;
    dance.m_SourceLength = c.source;
    dance.m_BlendIn = c.blendIn;
    dance.m_BlendOut = c.blendOut;
    PlayTrackTables tables;
    // ConvertPlayItem fills a record that is already there and does not add one, so the list must
    // have its entry before the call.
    tables.List(1).emplace_back();
    ConvertPlayItem(dance, 0, kTrackDance, tables, 1, 0, {&m_time, nullptr, nullptr, nullptr});
    const PlayTrackItem& r = tables.List(1)[0];
    EXPECT_EQ(r.lengthFrames, 1);
    EXPECT_EQ(r.leadInFrames, c.leadIn);
    EXPECT_EQ(r.leadOutFrames, c.leadOut);
  }
}

// A content id of -1 marks the record as missing but still converts it. The rate is the reciprocal
// of the stretch, so stretch 2 plays at 0.5; a stretch of 0 has no reciprocal and falls back to
// rate 1.
TEST_F(PlayTrackTest, AnItemWithoutContentOrWithABadStretchIsStillSafe) {
  DragItem face;
  face.m_ContentId = -1;
  face.m_Speed = 0.0f;
  face.m_SourceLength = 40;
  PlayTrackTables tables;
  tables.List(4).emplace_back();
  ConvertPlayItem(face, 0, kTrackFace, tables, 4, 0, {&m_time, nullptr, nullptr, nullptr});
  EXPECT_TRUE(tables.List(4)[0].IsContentMissing());
  EXPECT_FLOAT_EQ(tables.List(4)[0].rate, 1.0f);
  EXPECT_FLOAT_EQ(PlayRateOf(2.0f), 0.5f);
}

TEST_F(PlayTrackTest, CustomCamerasGetAPathPerFrameAndUnknownOnesAreMissing) {
  // The generator is a process-wide hook through which the conversion gets its camera paths. It is
  // set back to null at the end of the test so that later tests start without it.
  SetCustomCameraMotionGenerator(&GenerateCustomCameraMotion);
  CustomCameraTable cameras;
  cameras.cameras.resize(1);
  CustomCameraFile& file = cameras.cameras[0].file;
  // The middle point falls on the same time as the end point. The last path entry must then be the
  // end eye, 3, and not the middle eye, 2.
  file.middleTime = 40;
  file.endTime = 40;
  file.startEye[0] = 1;
  file.middleEye[0] = 2;
  file.endEye[0] = 3;
  file.endTarget[2] = 7;
  file.fieldOfView = 55.9;

  struct Case {
    int contentId;
    bool path, missing;
  };
  // Custom cameras are numbered from 10000 by their place in the table, which has one entry here.
  // 10000 finds it; 10001 is past the end and counts as missing; 9999 is below the custom range,
  // so it gets no path and is not reported missing either.
  for (const Case& c : {Case{10000, true, false}, Case{9999, false, false}, Case{10001, false, true}}) {
    SCOPED_TRACE(c.contentId);
    DragItem item;
    item.m_ContentId = c.contentId;
    item.m_Speed = 1.0f;
    item.m_SourceLength = 80;
    PlayTrackTables tables;
    tables.List(kCameraList).emplace_back();
    ConvertPlayItem(item, 0, kTrackCamera, tables, kCameraList, 2, {&m_time, &cameras, nullptr, nullptr});
    const PlayTrackItem& r = tables.List(kCameraList)[0];
    EXPECT_EQ(r.lengthFrames, 20);
    EXPECT_EQ(r.customCamera, c.path ? 1 : 0);
    EXPECT_EQ(r.IsContentMissing(), c.missing);
    EXPECT_EQ(item.m_RowIndex, 2);
    if (!c.path) {
      EXPECT_FALSE(r.framePath);
      continue;
    }
    ASSERT_TRUE(r.framePath && r.frameAux);
    ASSERT_EQ(r.framePath->size(), 21u);
    // The eye positions go into framePath and the targets into frameAux, at the same index for the
    // same frame. 80 ticks are 20 frames, so both ends of the path are points 0 and 20.
    EXPECT_FLOAT_EQ((*r.framePath)[0].x, 1.0f);
    EXPECT_FLOAT_EQ((*r.framePath)[20].x, 3.0f);
    EXPECT_FLOAT_EQ((*r.frameAux)[20].z, 7.0f);
    // The field of view is cut to a whole number, not rounded: 55.9 becomes 55.
    EXPECT_EQ(r.param0, 55);
  }
  SetCustomCameraMotionGenerator(nullptr);
}

// The fades are clipped to the event's 10 frames, the fade-in first and the fade-out to what
// remains. Fades of 8 and 8 become 8 and 2; a fade-in of 20 becomes 10 and leaves 0.
TEST_F(PlayTrackTest, AnImageEventHoldsItsStartThroughTheFadeInAndItsEndThroughTheFadeOut) {
  struct Case {
    int fadeIn, fadeOut, a, b;
  };
  for (const Case& c : {Case{3, 2, 3, 2}, Case{8, 8, 8, 2}, Case{20, 0, 10, 0}}) {
    SCOPED_TRACE(c.fadeIn);
    DragItem item;
    item.m_Speed = 1.0f;
    item.m_SourceLength = 40;  // 10 frames
    item.m_Event = std::make_unique<DragItemEventData>();
    // The event type selects which record of the event data is read: 6 reads the image record, 4
    // the sound record.
    item.m_Event->m_Type = 6;
    EventImageRecord& image = item.m_Event->m_Image.emplace();
    image.length = 40;
    image.fadeInFrames = c.fadeIn;
    image.fadeOutFrames = c.fadeOut;
    image.pictureNumber = 4;
    image.startState[0] = 0.5;  // first colour value
    image.endState[4] = 90;     // x
    image.endState[6] = 45;     // width
    PlayTrackTables tables;
    tables.List(kEventList).emplace_back();
    ConvertPlayItem(item, 0, kTrackEvent, tables, kEventList, 0, {&m_time, nullptr, nullptr, nullptr});
    const PlayTrackItem& r = tables.List(kEventList)[0];
    EXPECT_EQ(r.axis[1], c.a);
    EXPECT_EQ(r.axis[3], c.b);
    EXPECT_EQ(r.param0, 4);
    EXPECT_FLOAT_EQ(r.colour[0], 0.5f);
    ASSERT_EQ(r.framePath->size(), 11u);
    // This comes to 11 - b. The fraction counts from frame 0, not from the end of the fade-in.
    // With fades 3 and 2, n is 9: frames 0 to 2 stay at x 0, frame 3 is at 3/9, or 30, frame 8 at
    // 80, and frames 9 and 10 at 90. With a fade-in of 10, n is 11 and the last frame stands at
    // 10/11 of the way.
    const int n = 10 - c.a - c.b + 1 + c.a;
    for (int j = 0; j <= 10; ++j) {
      const double fraction = j < c.a ? 0.0 : j < n ? static_cast<double>(j) / n : 1.0;
      EXPECT_FLOAT_EQ((*r.framePath)[static_cast<std::size_t>(j)].x, static_cast<float>(90 * fraction)) << j;
      EXPECT_FLOAT_EQ((*r.frameAux)[static_cast<std::size_t>(j)].x, static_cast<float>(45 * fraction)) << j;
    }
  }
}

// Stands in for the disk, the converter and the error message, and counts the calls, so that tests
// can tell a cached answer from repeated work.
class FakeSounds : public PlaySoundSource {
 public:
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  // The count is checked first because operator[] would insert an unknown path, and Exists would
  // then report that file as present.
  bool IsWave(const std::string& path) override { return files.count(path) && files[path]; }
  // The call is noted before the outcome is decided, so failed attempts count too. An empty result
  // is how a failed conversion is reported.
  std::vector<uint8_t> ConvertToWav(const std::string& path) override {
    conversions.push_back(path);
    return convertible ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{};
  }
  void ShowConvertFailure(const std::string& path) override { errors.push_back(path); }
  std::map<std::string, bool> files;  // path -> holds a WAVE image
  bool convertible = true;
  std::vector<std::string> conversions;
  std::vector<std::string> errors;
};

// Converts one sound event and returns a copy of its record, as the tables end with this call. The
// cache and the item belong to the caller: sharing the cache between calls shows what is reused,
// and the item shows the missing mark written back.
PlayTrackItem ConvertSound(const std::string& path, int mode, FakeSounds& sounds, ConvertedSoundCache& cache,
                           DragItem& item, const TimeBase& time) {
  item.m_Speed = 1.0f;
  item.m_SourceLength = 40;
  item.m_Event = std::make_unique<DragItemEventData>();
  item.m_Event->m_Type = 4;
  item.m_Event->m_Sound = EventSoundRecord{path, {}, mode};
  PlayTrackTables tables;
  tables.List(kEventList).emplace_back();
  ConvertPlayItem(item, 0, kTrackEvent, tables, kEventList, 3, {&time, nullptr, &sounds, &cache});
  return tables.List(kEventList)[0];
}

TEST_F(PlayTrackTest, SoundEventsNeedACopyByExtensionModeAndContent) {
  FakeSounds sounds;
  sounds.files = {{"a.wav", true}, {"b.mp3", true}, {"c.ogg", false}, {"d.wav", false}};
  struct Case {
    std::string path;
    int mode;
    int needsCopy;
    bool missing;
  };
  // The mode is the music flag. A sound needs a copy if its content is not WAVE, as with c.ogg and
  // d.wav, or if it is a sound effect whose name does not end in .wav, as with b.mp3 in mode 0.
  // The same b.mp3 as music plays from the file itself. A missing file asks for no copy, as there
  // is nothing to convert.
  const Case cases[] = {{"a.wav", 0, 0, false}, {"b.mp3", 0, 1, false}, {"b.mp3", 1, 0, false},
                        {"c.ogg", 1, 1, false}, {"d.wav", 0, 1, false}, {"gone.wav", 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.mode));
    ConvertedSoundCache cache;
    DragItem item;
    // The item starts with the opposite of the mark it should end with, so the conversion has to
    // both set and clear it for the cases to pass.
    item.m_Flags = c.missing ? 0 : item_flags::kContentMissing;  // the reader's mark is cleared when found
    const PlayTrackItem r = ConvertSound(c.path, c.mode, sounds, cache, item, m_time);
    // For sound events the field cameraValue holds whether a converted copy is needed.
    EXPECT_EQ(r.cameraValue, c.needsCopy);
    EXPECT_EQ(r.IsContentMissing(), c.missing);
    EXPECT_EQ((item.m_Flags & item_flags::kContentMissing) != 0, c.missing);
    EXPECT_EQ(r.param0, c.mode);
    EXPECT_EQ(r.names[0], c.path);
    EXPECT_EQ(cache.size(), static_cast<std::size_t>(c.needsCopy));
  }
}

// Failures are remembered as well as results. A failed file keeps a cache entry with null data, so
// the next event that uses it neither converts again nor shows the message a second time. Users of
// the cache must expect null data.
TEST_F(PlayTrackTest, ASoundIsConvertedOnceAndAFailedConversionIsToldOnce) {
  FakeSounds sounds;
  sounds.files = {{"song.mp3", false}};
  ConvertedSoundCache cache;
  DragItem first, second;
  ConvertSound("song.mp3", 0, sounds, cache, first, m_time);
  ConvertSound("song.mp3", 0, sounds, cache, second, m_time);
  EXPECT_EQ(sounds.conversions.size(), 1u);
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache[0].data->size(), 3u);

  sounds.files = {{"bad.m4a", false}};
  sounds.convertible = false;
  ConvertSound("bad.m4a", 0, sounds, cache, first, m_time);
  ConvertSound("bad.m4a", 0, sounds, cache, second, m_time);
  EXPECT_EQ(sounds.errors, std::vector<std::string>{"bad.m4a"});
  // One conversion for the song and one for the bad file; the second use of either was answered
  // from the cache.
  EXPECT_EQ(sounds.conversions.size(), 2u);
  ASSERT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache[1].name, "bad.m4a");
  EXPECT_EQ(cache[1].data, nullptr);
}

// A voice segment as the play lists hold it: a lip record with no timeline item behind it.
PlayTrackItem Segment(int start, int length) {
  PlayTrackItem s;
  s.startFrame = start;
  s.lengthFrames = length;
  s.trackKind = kTrackLip;
  return s;
}

// Follows a chain from its cursor and collects the start frames. A reference holds a list and an
// index, so one chain can pass from the lip list to the voice list and back. The limit of 20 ends
// the walk if the links should form a loop, which then shows as a failed comparison instead of a
// hang.
std::vector<int> ChainStarts(PlayTrackTables& tables, PlayTrackRef ref) {
  std::vector<int> starts;
  for (; ref.IsSet() && starts.size() < 20; ref = tables.List(ref.list)[static_cast<std::size_t>(ref.index)].activeNext) {
    starts.push_back(tables.List(ref.list)[static_cast<std::size_t>(ref.index)].startFrame);
  }
  return starts;
}

TEST_F(PlayTrackTest, ASeekChainsTheActiveRecordsWithTheVoiceSegmentsInTimeOrder) {
  CCusCtrlTimeline& lips = *m_model.GetTimelineLine(0, 2);
  Place(lips, 1, 40, 40);   // frames 10..20
  Place(lips, 2, 160, 40);  // frames 40..50
  Place(*m_model.GetTimelineLine(0, 1), 3, 0, 40);  // a face of frames 0..10
  Place(*m_model.GetTimelineLine(1, 0), 4, 0, 400);  // a dance on a row switched off
  m_model.GetTimelineLine(1, 0)->SetDisabled(true);
  DragItem* missing = Place(*m_model.GetTimelineLine(2, 1), 5, 0, 400);
  missing->m_Flags |= item_flags::kContentMissing;
  ASSERT_TRUE(Build());
  // Set after the build, with gaps that fall between the lip items, so the merged chain has to
  // switch lists at each step: 0 voice, 10 lip, 25 voice, 40 lip, 60 voice.
  m_tables.List(kFirstVoiceList) = {Segment(0, 5), Segment(25, 5), Segment(60, 10)};

  PlayTrackCursors cursors;
  // The chain holds records still to come as well as the one playing, so at frame 3 it reaches as
  // far as the segment at 60. What is left out is what has already ended.
  SeekPlayTrackCursors(m_model, m_tables, 3, cursors);
  EXPECT_EQ(ChainStarts(m_tables, cursors[kFirstLipList]), (std::vector<int>{0, 10, 25, 40, 60}));
  EXPECT_EQ(ChainStarts(m_tables, cursors[kFirstFaceList]), (std::vector<int>{0}));
  EXPECT_FALSE(cursors[2].IsSet()) << "a switched-off row";
  EXPECT_FALSE(cursors[6].IsSet()) << "missing content";
  const PlayTrackItem& second = m_tables.List(kFirstLipList)[1];
  // The links run both ways across the two lists: before the lip item at frame 40 comes the voice
  // segment at 25, which is index 1 in its list.
  EXPECT_EQ(second.activePrev, (PlayTrackRef{kFirstVoiceList, 1}));

  // At frame 45 the segments ending at 5 and 30 and the lip item ending at 20 are over, which
  // leaves 40 and 60.
  SeekPlayTrackCursors(m_model, m_tables, 45, cursors);
  EXPECT_EQ(ChainStarts(m_tables, cursors[kFirstLipList]), (std::vector<int>{40, 60}));
  EXPECT_FALSE(cursors[kFirstFaceList].IsSet()) << "after every end";
  EXPECT_FALSE(m_tables.List(kFirstLipList)[0].activeNext.IsSet()) << "chains are rebuilt, not kept";
}

// The search returns 1 for a fade between two cameras, 0 for a single camera and -1 for none.
// Higher lines go first, and a fade is tied to the line of the item that holds the link.
TEST_F(PlayTrackTest, TheCameraAtAPositionIsAFadeOnItsOwnLineAndAnItemAboveIt) {
  CTimelineCamera& camera = m_model.Camera();
  camera.AddLine();
  camera.AddLine();
  DragItem* a = Place(*camera.GetLine(0), 1, 0, 240);    // frames 0..60
  DragItem* b = Place(*camera.GetLine(1), 2, 200, 240);  // frames 50..110
  b->m_FadeLinks[0] = {2, -20, 40, 0, a, 0, 0, 1};       // window 55..60
  ASSERT_TRUE(Build());
  const int bIndex = 1;

  int item = -1;
  CameraFadeHit hit;
  // Frame 57 lies inside the window, 57 - 55 = 2 frames after its start. The hit names both
  // cameras by their index in the list.
  EXPECT_EQ(FindCameraAtPosition(m_model, m_tables, 57, &item, hit, false), 1);
  EXPECT_EQ(hit.half[0].found, 1);
  EXPECT_EQ(hit.half[0].itemIndex, bIndex);
  EXPECT_EQ(hit.half[0].distance, 2);
  EXPECT_EQ(hit.half[0].windowStart, 55);
  EXPECT_EQ(hit.half[0].windowEnd, 60);
  EXPECT_EQ(hit.half[0].partnerIndex, 0);
  EXPECT_EQ(hit.half[0].kind, 2);
  // Both cameras cover frame 55. With the fade not yet begun, b wins because its line is higher.
  EXPECT_EQ(FindCameraAtPosition(m_model, m_tables, 55, &item, hit, false), 0) << "the window's start is outside";
  EXPECT_EQ(item, bIndex);
  EXPECT_EQ(FindCameraAtPosition(m_model, m_tables, 200, &item, hit, false), -1);

  // A partner on a switched-off row hides the fade.
  camera.GetLine(0)->SetDisabled(true);
  // The switched-off row is read from the model at the time of the search, so no rebuild is needed
  // here. Adding an item does need one, because items are searched in the built tables.
  EXPECT_EQ(FindCameraAtPosition(m_model, m_tables, 57, &item, hit, false), 0);
  camera.GetLine(0)->SetDisabled(false);

  // An item on a higher line wins over the fade.
  Place(*camera.GetLine(2), 3, 200, 40);  // frames 50..60
  ASSERT_TRUE(Build());
  EXPECT_EQ(FindCameraAtPosition(m_model, m_tables, 57, &item, hit, false), 0);
  EXPECT_EQ(m_tables.List(kCameraList)[static_cast<std::size_t>(item)].Line(), 2);

  // A partner index outside the list is no partner.
  for (PlayTrackItem& r : m_tables.List(kCameraList)) {
    // The slots that hold -1 are left as they are; just the real link is given an index beyond the
    // three records. It must be rejected before it is used to read the list.
    if (r.camFade[0].partnerTrack != -1) r.camFade[0].partnerTrack = 99;
  }
  CameraFadeHit none;
  EXPECT_FALSE(FindCameraFadeAtLine(m_model, m_tables, 57, 1, none, true));
}

// Lip items take precedence over automatic voice segments. Merely touching counts as reaching:
// with a lip item on frames 10 to 20, a segment stays if it ends before 10 or starts after 20, so
// one ending at exactly 10 or starting at exactly 20 is dropped.
TEST_F(PlayTrackTest, VoiceSegmentsThatALipItemReachesAreDropped) {
  Place(*m_model.GetTimelineLine(1, 2), 1, 40, 40);  // character 2's lip, frames 10..20
  ASSERT_TRUE(Build());
  VoiceSegment segments[] = {
      {0, 10, 1.0f, 2, 0},   // ends exactly where the lip starts
      {0, 9, 1.0f, 3, 0},    // ends before it
      {20, 5, 1.0f, 4, 0},   // starts where the lip ends
      {21, 5, 1.0f, 5, 0},   // after it
  };
  VoiceSegmentTable voice{4, segments};
  // Returns the number of segments kept. It also rewrites the active mark in the caller's own
  // segment array, so the marks describe the character built last and are checked before the next
  // build.
  EXPECT_EQ(BuildVoiceSegmentTrack(m_tables, voice, 1), 2);
  const auto& track = m_tables.List(kFirstVoiceList + 1);
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[0].contentId, 3);
  EXPECT_EQ(track[1].contentId, 5);
  EXPECT_EQ(track[1].startFrame, 21);
  EXPECT_EQ(track[1].flags, item_flags::kCharacter2Panel);
  EXPECT_EQ(track[1].trackKind, kTrackLip);
  EXPECT_EQ(track[1].item, nullptr);
  const uint8_t kept[] = {0, 1, 0, 1};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(segments[n].active, kept[n]) << n;

  // Another character without lips keeps every segment.
  EXPECT_EQ(BuildVoiceSegmentTrack(m_tables, voice, 0), 4);
  // There are three characters, so index 3 is outside the range and yields no segments.
  EXPECT_EQ(BuildVoiceSegmentTrack(m_tables, voice, 3), 0);
}

// A character needs one buffer for fading in, numbered by its index, and one for fading out,
// numbered index + 3. A buffer counts as unused until some character event calls for it.
TEST_F(PlayTrackTest, OnlyTheCharacterEventsFadingACharacterInOrOutNeedItsLayerBuffer) {
  CTimelineEvent& events = m_model.Event();
  events.AddLine();
  // Adds a character event on the given row, its start shifted by 2 frames a row. A shown value of
  // 0 hides the character, 1 shows it.
  const auto characterEvent = [&](int row, int character, int shown) {
    DragItem* event = Place(*events.GetLine(row), 0, 8 * row, 40);
    event->m_Event = std::make_unique<DragItemEventData>();
    event->m_Event->m_Chara = EventCharaRecord{};
    event->m_Event->m_Chara->character = character;
    event->m_Event->m_Chara->shown = shown;
  };
  for (int n = 0; n < 6; ++n) EXPECT_TRUE(IsCharacterBufferUnused(m_model, n)) << n;
  // Character 1 hidden (fading out: buffer 3), character 3 shown (fading in:
  // buffer 2) on a row switched off; a sound event with a character record
  // left in it names no character.
  characterEvent(0, 0, 0);
  characterEvent(1, 2, 1);
  // Switching the row off does not release buffer 2: it is still reported as used below, so the
  // answer stays the same when the row is turned on again.
  events.GetLine(1)->SetDisabled(true);
  DragItem* sound = Place(*events.GetLine(0), 0, 100, 40);
  sound->m_Event = std::make_unique<DragItemEventData>();
  sound->m_Event->m_Type = 4;
  sound->m_Event->m_Chara = EventCharaRecord{};
  sound->m_Event->m_Chara->character = 1;
  // Buffers 1 and 4 would belong to character index 1, which is named just by the leftover record
  // in the sound event. They stay unused because the event's type decides whether that record
  // counts.
  const bool unused[] = {true, true, false, false, true, true};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(IsCharacterBufferUnused(m_model, n), unused[n]) << n;
  // Numbers outside 0 to 5 are reported as unused, so a caller need not check the range first.
  for (int n : {-1, 6}) EXPECT_TRUE(IsCharacterBufferUnused(m_model, n)) << n;
}

// "_mr" goes in front of the last usual '_' of the name, and the text from there on is replaced
// wherever it occurs. In "p_01.x_01.x" the tail is "_01.x", found twice, so both places change.
// The name is scanned as CP932, where the second byte of a character may equal '_'. The split
// literals keep the hex escape from taking in the digits after it.
TEST(PlayTrackNames, MirroredMotionNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"mot/d_012.anm", "mot/d_mr_012.anm"},
      {"a_b_h01.anm", "a_mr_b_h01.anm"},       // '_' before 'h' is passed over
      {"mot/dance.anm", "mot/dance.anm"},      // no '_': unchanged
      {"p_01.x_01.x", "p_mr_01.x_mr_01.x"},    // every occurrence of the tail
      {"\x83\x5F" "01.anm", "\x83\x5F" "01.anm"},  // a trail byte is not '_'
      {"_a", "_a"},
  };
  for (const auto& [path, mirrored] : cases) EXPECT_EQ(MirroredMotionName(path), mirrored) << path;
}

// The limit is in bytes, and a CP932 character can take two. Cutting "a" plus a two-byte character
// at 2 would leave half a character, so the whole of it goes; at 3 it fits.
TEST(PlayTrackNames, CaptionTextIsCutAtACharacterBoundary) {
  EXPECT_EQ(TruncateCp932("abc", 2), "ab");
  EXPECT_EQ(TruncateCp932("a\x82\xA0", 2), "a");
  EXPECT_EQ(TruncateCp932("a\x82\xA0", 3), "a\x82\xA0");
  EXPECT_EQ(TruncateCp932("a\x82", 5), "a") << "a lone lead byte at the end is dropped";
  EXPECT_EQ(TruncateCp932(std::string(300, 'x'), kTextDisplayMaxBytes).size(), kTextDisplayMaxBytes);
}

// Assembles a RIFF image in memory. Sizes are written low byte first, and a chunk's size leaves
// out its padding byte. A form size of 0 asks for the true one, the image length less the 8 bytes
// of the leading id and size; another value is written as given, to make a damaged header.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                          uint32_t formSize = 0) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& [id, body] : chunks) {
    out.insert(out.end(), id.begin(), id.end());
    const uint32_t n = static_cast<uint32_t>(body.size());
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(n >> (8 * k)));
    out.insert(out.end(), body.begin(), body.end());
    if (n & 1) out.push_back(0);  // chunks are padded to even sizes
  }
  const uint32_t size = formSize ? formSize : static_cast<uint32_t>(out.size() - 8);
  // Filled in last, over the four zero bytes left at the start, because the total is not known
  // until the chunks are in.
  for (int k = 0; k < 4; ++k) out[4 + static_cast<std::size_t>(k)] = static_cast<uint8_t>(size >> (8 * k));
  return out;
}

// The check wants 18 bytes from the start of the format chunk's body, whatever size the chunk
// states. A 16-byte format passes if another chunk follows, since the missing two bytes come from
// that chunk's header, and fails if the image ends there.
TEST(PlayTrackWave, TheRiffWalkerFindsEighteenFormatBytes) {
  const std::vector<uint8_t> fmt16(16), fmt18(18), data(4);
  std::vector<uint8_t> badId = Riff({{"fmt ", fmt18}});
  // Offset 8 is the 'W' of the WAVE form type.
  badId[8] = 'X';
  std::vector<uint8_t> hugeChunk = Riff({{"LIST", {}}});
  // The first chunk's id is at offsets 12 to 15, so its size is at 16 to 19. The walker must stop
  // at a size that leads past the end and not add it to its position.
  hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xFF;
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    bool wave;
  };
  // The LIST chunk of three bytes checks that the padding byte is stepped over; without that the
  // walker would look for "fmt " one byte too early. A form size far beyond the data must not make
  // the walker believe that more bytes exist.
  const Case cases[] = {
      {"fmt of 18", Riff({{"fmt ", fmt18}, {"data", data}}), true},
      {"fmt of 16 with data after it", Riff({{"fmt ", fmt16}, {"data", data}}), true},
      {"fmt of 16 at the end", Riff({{"fmt ", fmt16}}), false},
      {"fmt behind another chunk", Riff({{"LIST", {1, 2, 3}}, {"fmt ", fmt18}}), true},
      {"no fmt", Riff({{"data", data}}), false},
      {"not WAVE", badId, false},
      {"a chunk size past the end", hugeChunk, false},
      {"form size past the data", Riff({{"fmt ", fmt16}}, 0xFFFFFFF0u), false},
      {"header only", std::vector<uint8_t>{'R', 'I', 'F', 'F'}, false},
  };
  // The same images go through the memory check and the file check, which have to agree. The
  // temporary stream closes at the end of its statement, so the bytes are on disk before
  // IsWaveFile opens the path.
  for (const Case& c : cases) {
    EXPECT_EQ(IsWaveImage(c.image.data(), c.image.size()), c.wave) << c.name;
    const std::string path = ::testing::TempDir() + "play_track_wave.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.image.data()),
                                                static_cast<std::streamsize>(c.image.size()));
    EXPECT_EQ(IsWaveFile(path), c.wave) << c.name << " (file)";
    std::remove(path.c_str());
  }
  // A file that cannot be opened is reported as not WAVE.
  EXPECT_FALSE(IsWaveFile(::testing::TempDir() + "no_such_file.wav"));
}

}  // namespace
}  // namespace korvel::timeline
