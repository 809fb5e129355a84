// The timeline block of project files: a project with every item kind and
// every event type is saved, loaded into fresh panels and saved again to the
// same bytes; the records have their stored sizes; the reader's recomputed
// values; and damaged blocks are refused without reading past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "platform/os/cp932.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"

namespace korvel::timeline {
namespace {

using testing::EventOfType;
using testing::FillEveryKind;
using testing::Panels;
using testing::TwoFaces;

// The item count stands 4 bytes into the header, so the first dance row, whose header starts at
// offset 4, has its count at offset 8.
constexpr std::size_t kRowHeaderBytes = 1036;
// A block whose panels each hold one empty row.
constexpr std::size_t kEmptyBlockBytes = 4 + 9 * kRowHeaderBytes + 3 * (4 + kRowHeaderBytes) + 4 + kRowHeaderBytes;
// Where the first record of a row starts in an otherwise empty block.
constexpr std::size_t kFirstDanceAt = 4 + kRowHeaderBytes;
// The dance rows of all three characters come before the first face row. That puts four headers,
// three for dances and one for the face row itself, ahead of the first face record.
constexpr std::size_t kFirstFaceAt = 4 + 4 * kRowHeaderBytes;
// The effect, camera and text panels follow the nine character rows, each with a row count of 4
// bytes before its headers. The event rows have their count at offset 0 instead.
constexpr std::size_t kEffectCountAt = 4 + 9 * kRowHeaderBytes;
constexpr std::size_t kFirstTextAt = kEffectCountAt + 3 * (4 + kRowHeaderBytes);
// The event rows end the block, so the first event record starts exactly where an empty block
// stops, at 13488. Records in earlier rows push it back by their size.
constexpr std::size_t kFirstEventAt = kEmptyBlockBytes;

// Saves by way of the collected copy, not straight from the panels. A failed save is reported
// here, but the bytes are still returned, since a function with a result cannot use ASSERT.
std::vector<uint8_t> Encode(TimelineModel& model, int nextTextSerial = 4) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(EncodeTimelineBlock(CollectTimelineBlock(model, nextTextSerial), TwoFaces{}, bytes, error)) << error;
  return bytes;
}

// Besides decoding, checks that a block that was accepted was consumed to its last byte, so a
// reader that stops early fails here. A refusal is only returned, because some tests expect it.
bool Decode(const std::vector<uint8_t>& bytes, TimelineBlock& block, std::string& error) {
  std::size_t consumed = 0;
  const bool ok = DecodeTimelineBlock(bytes, TwoFaces{}, block, consumed, error);
  if (ok) { EXPECT_EQ(consumed, bytes.size()); }
  return ok;
}

// Overwrites 4 bytes in place and never grows the buffer, so at + 4 must lie within it. Copying
// with memcpy matters because fields are packed: the dance's lead-in, for one, stands at the odd
// offset 1081.
void PutI32(std::vector<uint8_t>& bytes, std::size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); }
void PutF32(std::vector<uint8_t>& bytes, std::size_t at, float value) { std::memcpy(&bytes[at], &value, 4); }

// Compares twice, as each check sees what the other misses. Equal bytes alone would not reveal a
// field that the writer leaves out, since both saves would lack it; the field comparison below
// finds it and names the item.
TEST(TimelineBlockTest, AProjectWithEveryKindLoadsIntoFreshPanelsAndSavesToTheSameBytes) {
  Panels saved;
  FillEveryKind(saved.model);
  const std::vector<uint8_t> bytes = Encode(saved.model);

  TimelineBlock block;
  std::string error;
  ASSERT_TRUE(Decode(bytes, block, error)) << error;
  Panels loaded;
  ApplyTimelineBlock(loaded.model, block);
  EXPECT_EQ(Encode(loaded.model), bytes);

  // Every panel row and item compares field by field (events' names are not stored).
  for (int p = panel::kCharacter1; p <= panel::kEvent; ++p) {
    TimelinePanel& a = *saved.model.GetTimelinePanel(p);
    TimelinePanel& b = *loaded.model.GetTimelinePanel(p);
    // The counts are asserted, not just expected, because the loops below use the saved model's
    // counts to index the loaded one.
    ASSERT_EQ(a.GetLineCount(), b.GetLineCount()) << p;
    for (int r = 0; r < a.GetLineCount(); ++r) {
      EXPECT_EQ(a.GetLine(r)->IsFavorite(), b.GetLine(r)->IsFavorite()) << p << " " << r;
      EXPECT_EQ(a.GetLine(r)->IsDisabled(), b.GetLine(r)->IsDisabled()) << p << " " << r;
      ASSERT_EQ(a.GetItemCount(r), b.GetItemCount(r)) << p << " " << r;
      for (int n = 0; n < a.GetItemCount(r); ++n) {
        const DragItem& x = *a.GetItemAt(r, n);
        const DragItem& y = *b.GetItemAt(r, n);
        SCOPED_TRACE(::testing::Message() << "panel " << p << " row " << r << " item " << n);
        EXPECT_EQ(y.m_Kind, x.m_Kind);
        EXPECT_EQ(y.m_ContentId, x.m_ContentId);
        EXPECT_EQ(y.m_Start, x.m_Start);
        EXPECT_EQ(y.m_LengthAdjust, x.m_LengthAdjust);
        EXPECT_EQ(y.m_Flags, x.m_Flags);
        EXPECT_EQ(y.m_Speed, x.m_Speed);
        EXPECT_EQ(y.m_SourceLength, x.m_SourceLength);
        EXPECT_EQ(y.m_Tempo, x.m_Tempo);
        EXPECT_EQ(y.m_RowIndex, x.m_RowIndex);
        EXPECT_EQ(y.m_TrimIn, x.m_TrimIn);
        EXPECT_EQ(y.m_TrimOut, x.m_TrimOut);
        EXPECT_EQ(y.m_BlendIn, x.m_BlendIn);
        EXPECT_EQ(y.m_BlendOut, x.m_BlendOut);
        EXPECT_EQ(y.m_BlendInSource, x.m_BlendInSource);
        EXPECT_EQ(y.m_BlendOutSource, x.m_BlendOutSource);
        EXPECT_EQ(y.m_BlendStyle, x.m_BlendStyle);
        EXPECT_EQ(y.m_Mirror, x.m_Mirror);
        EXPECT_EQ(y.m_Reverse, x.m_Reverse);
        EXPECT_EQ(y.m_LeftHand, x.m_LeftHand);
        EXPECT_EQ(y.m_RightHand, x.m_RightHand);
        EXPECT_EQ(y.m_MouthSize, x.m_MouthSize);
        EXPECT_EQ(y.m_LookAtPart, x.m_LookAtPart);
        if (p != panel::kEvent) { EXPECT_EQ(y.m_Name, x.m_Name); }
        for (int k = 0; k < 2; ++k) {
          EXPECT_EQ(y.m_FadeLinks[k].fadeType, x.m_FadeLinks[k].fadeType);
          EXPECT_EQ(y.m_FadeLinks[k].fadeStart, x.m_FadeLinks[k].fadeStart);
          EXPECT_EQ(y.m_FadeLinks[k].fadeEnd, x.m_FadeLinks[k].fadeEnd);
          EXPECT_EQ(y.m_FadeLinks[k].partnerTrack, x.m_FadeLinks[k].partnerTrack);
          // Only whether a partner exists can be compared here, as each model owns its own items
          // and the addresses differ. That the pointers lead to the right cameras is checked after
          // the loops.
          EXPECT_EQ(y.m_FadeLinks[k].pTarget != nullptr, x.m_FadeLinks[k].pTarget != nullptr);
        }
        EXPECT_EQ(y.m_Text != nullptr, x.m_Text != nullptr);
        // The objects are compared by value, and only if both exist: a missing one has already
        // failed the line above and must not be dereferenced.
        if (x.m_Text && y.m_Text) { EXPECT_EQ(*y.m_Text, *x.m_Text); }
        EXPECT_EQ(y.m_Event != nullptr, x.m_Event != nullptr);
        if (x.m_Event && y.m_Event) { EXPECT_EQ(*y.m_Event, *x.m_Event); }
      }
    }
  }
  // The camera partners point at the loaded items, with their rows and positions.
  DragItem* first = loaded.model.Camera().GetItemAt(0, 0);
  DragItem* second = loaded.model.Camera().GetItemAt(1, 0);
  EXPECT_EQ(first->m_FadeLinks[1].pTarget, second);
  EXPECT_EQ(second->m_FadeLinks[0].pTarget, first);
  // The saved links never had a row or position filled in by the fixture. The 0 and 0 come from
  // the partner itself, which is item 0 of camera row 0.
  EXPECT_EQ(second->m_FadeLinks[0].targetRow, 0);
  EXPECT_EQ(second->m_FadeLinks[0].targetIndex, 0);
  EXPECT_EQ(first->m_FadeLinks[0].pTarget, nullptr);
  EXPECT_EQ(block.nextTextSerial, 4);
  // Event labels are not stored: they come from the event data.
  EXPECT_EQ(os::Cp932ToUtf8(loaded.model.Event().GetItemAt(0, 3)->m_Name), "BGM変更 song.ogg");
  // Loading leaves no pending undo record.
  EXPECT_TRUE(loaded.model.Camera().GetChangeList(0).empty());
}

// Puts values into the saved model that disagree with the rest of their item, and expects the
// loaded ones to be derived afresh. A stored number that is wrong must therefore not reach the
// panels.
TEST(TimelineBlockTest, TheReaderRecomputesWhatTheFileDoesNotDecide) {
  Panels saved;
  CCusCtrlTimeline& dances = *saved.model.Character(0).GetLine(0);
  DragItem* dance = dances.AddItem(3, 0, 0, 0, 0.5f, nullptr, nullptr, 0, {}, 480);
  dance->m_BlendIn = 30;
  dance->m_BlendInSource = 999;  // not what 30 ticks at half speed come to
  // The catalogue calls face 9 "NoData" when saving and cannot find that name when loading, so the
  // item stays in its row with content id -1.
  saved.model.Character(0).GetLine(1)->AddItem(9, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 120);  // no such face
  DragItem* effect = saved.model.Effect().GetLine(0)->AddItem(5, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 120);
  // Source length 120 at speed 1 plus 1 makes 121 ticks. Loading rounds up to 124, the next
  // multiple of 4, which turns the adjustment from 1 into 4 and leaves the source length alone.
  effect->m_LengthAdjust = 1;  // 121 ticks: not a whole frame
  DragItemTextData text;
  text.m_String = "t";
  // A text's length is not taken from its source length, so the 77 is expected to come back as 0.
  saved.model.Text().GetLine(0)->AddItem(1, 0, 0, 0, 1.0f, &text, nullptr, 0, {}, 0)->m_SourceLength = 77;
  for (int n = 0; n < 3; ++n) {
    // The ids 40, 41 and 42 must become 0, 1 and 2. All three events start at 0, so the new
    // numbers can only follow their order in the row.
    DragItem* event = saved.model.Event().GetLine(0)->AddItem(40 + n, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40);
    event->m_Event = std::make_unique<DragItemEventData>(EventOfType(2));
  }

  TimelineBlock block;
  std::string error;
  ASSERT_TRUE(Decode(Encode(saved.model), block, error)) << error;
  Panels loaded;
  ApplyTimelineBlock(loaded.model, block);

  EXPECT_EQ(loaded.model.Character(0).GetItemAt(0, 0)->m_BlendInSource, 60);
  EXPECT_EQ(loaded.model.Character(0).GetItemAt(1, 0)->m_ContentId, -1);
  EXPECT_EQ(loaded.model.Effect().GetItemAt(0, 0)->m_LengthAdjust, 4);  // up to the next frame
  EXPECT_EQ(loaded.model.Text().GetItemAt(0, 0)->m_SourceLength, 0);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(loaded.model.Event().GetItemAt(0, n)->m_ContentId, n);
}

// Measures each record as the growth of the block when one item is added to an empty project. A
// changed size means that blocks written before the change no longer line up with the reader.
TEST(TimelineBlockTest, RecordsHaveTheirStoredSizes) {
  // An empty project is the row headers, the counts and the text serial.
  {
    Panels empty;
    EXPECT_EQ(Encode(empty.model).size(), kEmptyBlockBytes);
  }
  struct Case {
    const char* what;
    std::function<void(TimelineModel&)> add;
    std::size_t bytes;
  };
  // Returns a function that holds its own copy of the type, so the table below can keep it after
  // this call has ended.
  auto addEvent = [](int type) {
    return [type](TimelineModel& m) {
      m.Event().GetLine(0)->AddItem(0, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40)->m_Event =
          std::make_unique<DragItemEventData>(EventOfType(type));
    };
  };
  // The sums spell out the variable parts: a string takes 4 bytes for its length, its characters
  // and a zero byte. The change event, for example, has 4 + 14 + 1 + 12 for its first file and 4 +
  // 13 + 1 + 4 for its costume, 53 bytes on top of the 156 that every event has.
  const std::vector<Case> cases = {
      {"dance", [](TimelineModel& m) { m.Character(0).GetLine(0)->AddItem(1, 0, 0, 0, 1, nullptr, nullptr, 0, {}, 40); },
       153},
      {"face", [](TimelineModel& m) { m.Character(0).GetLine(1)->AddItem(7, 0, 0, 0, 1, nullptr, nullptr, 0, {}, 40); },
       156 + 6},  // "smile" and its zero byte
      {"lip", [](TimelineModel& m) { m.Character(1).GetLine(2)->AddItem(1, 0, 0, 0, 1, nullptr, nullptr, 0, {}, 40); },
       152},
      {"effect", [](TimelineModel& m) { m.Effect().GetLine(0)->AddItem(1, 0, 0, 0, 1, nullptr, nullptr, 0, {}, 40); },
       152},
      {"camera", [](TimelineModel& m) { m.Camera().GetLine(0)->AddItem(1, 0, 0, 0, 1, nullptr, nullptr, 0, {}, 40); },
       210},
      {"custom camera",
       [](TimelineModel& m) {
         // Camera 10000 stores its file name while camera 1 above does not: 210 bytes, 5 more for
         // length and zero byte, and 5 for "a.cam".
         m.Camera().GetLine(0)->AddItem(10000, 0, 0, 0, 1, nullptr, nullptr, 0, {}, 40)->m_Name = "a.cam";
       },
       215 + 5},
      {"text",
       [](TimelineModel& m) {
         DragItemTextData text;
         text.m_String = "abc";
         m.Text().GetLine(0)->AddItem(1, 0, 0, 0, 1, &text, nullptr, 0, {}, 0);
       },
       309 + 3},
      {"character event", addEvent(0), 156 + 64 + (4 + 4 + 1 + 4) + (4 + 0 + 1 + 4)},
      {"change event", addEvent(1), 156 + (4 + 14 + 1 + 12) + (4 + 13 + 1 + 4)},
      {"plain event", addEvent(2), 156},
      {"music event", addEvent(3), 156 + (4 + 12 + 1 + 8)},
      {"sound event", addEvent(4), 156 + (4 + 11 + 1 + 16)},
      {"weather event", addEvent(5), 156 + 20},
      {"image event", addEvent(6), 156 + (4 + 12 + 1) + 172},
  };
  for (const Case& c : cases) {
    // A fresh set of panels for each case, as records left over from the case before would be
    // counted too.
    Panels panels;
    c.add(panels.model);
    EXPECT_EQ(Encode(panels.model).size() - kEmptyBlockBytes, c.bytes) << c.what;
  }
}

// The round trip would still pass if writer and reader moved a field together. Here the bytes are
// read at fixed offsets, which pins the layout itself.
TEST(TimelineBlockTest, FieldsStandWhereTheLayoutPutsThem) {
  Panels panels;
  panels.model.Event().AddLines(2);
  // Each argument that is looked up below has a value of its own, so a match at the wrong field is
  // unlikely.
  panels.model.Character(0).GetLine(0)->AddItem(42, 100, 0, 0, 0.5f, nullptr, nullptr, 0x13, {}, 800);
  const std::vector<uint8_t> bytes = Encode(panels.model);
  auto i32 = [&](std::size_t at) {
    int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  EXPECT_EQ(i32(0), 3);  // the event rows are counted first
  EXPECT_EQ(i32(4 + 4), 1);  // the first dance row holds one item
  EXPECT_EQ(i32(kFirstDanceAt), 42);
  EXPECT_EQ(i32(kFirstDanceAt + 4), 100);
  EXPECT_EQ(bytes[kFirstDanceAt + 20], 0x13);
  EXPECT_EQ(i32(kFirstDanceAt + 21), 800);
  // The effect count has moved back by the 153 bytes of the dance record, which stands in a row
  // before it. The count is 1, for the row that the panel starts with.
  EXPECT_EQ(i32(kEffectCountAt + 153), 1);
  // The event rows come last: three headers after the text serial.
  EXPECT_EQ(bytes.size(), kEmptyBlockBytes + 153 + 2 * kRowHeaderBytes);
}

// Tries every length from 0 to one byte short of the whole, so the end falls within each field and
// between all records in turn.
TEST(TimelineBlockTest, ABlockCutShortAnywhereIsRefused) {
  Panels panels;
  FillEveryKind(panels.model);
  const std::vector<uint8_t> bytes = Encode(panels.model);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    // Each cut is a buffer of its own size, so a read past it is caught by the sanitizers.
    const auto cut = std::make_unique<uint8_t[]>(size + 1);
    std::memcpy(cut.get(), bytes.data(), size);
    TimelineBlock block;
    // No decoded block would hold this serial by chance, since the saved one is 4. If it is still
    // -77 after the refusal, the reader did not write its partial result into the target.
    block.nextTextSerial = -77;
    std::size_t consumed = 0;
    std::string error;
    ASSERT_FALSE(DecodeTimelineBlock({cut.get(), size}, TwoFaces{}, block, consumed, error)) << size;
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(block.nextTextSerial, -77) << "a refused block leaves the target as it was";
  }
}

// Starts from a block that loads and damages one field at a time, so each refusal can be put down
// to that field.
TEST(TimelineBlockTest, OutOfRangeValuesAreRefusedWithAReason) {
  Panels panels;
  panels.model.Character(0).GetLine(0)->AddItem(1, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40);
  panels.model.Character(0).GetLine(1)->AddItem(7, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40);
  DragItemTextData text;
  text.m_String = "abc";
  panels.model.Text().GetLine(0)->AddItem(1, 0, 0, 0, 1.0f, &text, nullptr, 0, {}, 0);
  panels.model.Event().GetLine(0)->AddItem(0, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40)->m_Event =
      std::make_unique<DragItemEventData>(EventOfType(2));
  const std::vector<uint8_t> good = Encode(panels.model);
  // Offsets behind the dance and the face shift by their records.
  const std::size_t faceAt = kFirstFaceAt + 153;
  // The dance (153 bytes) and the face (156 + 6 = 162) both come before the text row; the event
  // row lies behind the text record as well, which adds 309 + 3 = 312.
  const std::size_t textAt = kFirstTextAt + 153 + 162;
  const std::size_t eventAt = kFirstEventAt + 153 + 162 + 312;  // the event record
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"no event rows", [](auto& b) { PutI32(b, 0, 0); }},
      {"eleven event rows", [](auto& b) { PutI32(b, 0, 11); }},
      {"negative event rows", [](auto& b) { PutI32(b, 0, -1); }},
      {"eleven effect rows", [&](auto& b) { PutI32(b, kEffectCountAt + 153 + 162, 11); }},
      {"huge item count", [](auto& b) { PutI32(b, 8, 0x7fffffff); }},
      {"negative item count", [](auto& b) { PutI32(b, 8, -1); }},
      {"zero speed", [](auto& b) { PutF32(b, kFirstDanceAt + 16, 0); }},
      {"negative speed", [](auto& b) { PutF32(b, kFirstDanceAt + 16, -1); }},
      {"speed not a number", [](auto& b) { PutF32(b, kFirstDanceAt + 16, kNaN); }},
      {"a blend over a speed too small to divide by", [](auto& b) {
         // The speed is above zero and so passes the plain check; it is the division that fails. A
         // lead-in of 1000 over 1e-30 comes to about 1e33 content ticks, far more than a 32-bit
         // number holds.
         PutF32(b, kFirstDanceAt + 16, 1e-30f);
         PutI32(b, kFirstDanceAt + 41, 1000);  // the dance's lead-in
       }},
      {"face name longer than the block", [&](auto& b) { PutI32(b, faceAt + 20, 5000); }},
      {"negative face name length", [&](auto& b) { PutI32(b, faceAt + 20, -5); }},
      {"face name length zero", [&](auto& b) { PutI32(b, faceAt + 20, 0); }},
      {"negative text length", [&](auto& b) { PutI32(b, textAt + 20, -5); }},
      {"text longer than the block", [&](auto& b) { PutI32(b, textAt + 20, 0x7ffffff0); }},
      {"event speed zero", [&](auto& b) { PutF32(b, eventAt + 20, 0); }},
  };
  for (const Case& c : cases) {
    // Works on a copy, so the damage of one case does not carry over into the next.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    TimelineBlock block;
    std::string error;
    EXPECT_FALSE(Decode(bytes, block, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The undamaged block must load. Otherwise every case above could be refused for a reason that
  // has nothing to do with its damage.
  TimelineBlock block;
  std::string error;
  EXPECT_TRUE(Decode(good, block, error)) << error;
}

TEST(TimelineBlockTest, ACameraLinkToAMissingPartnerIsDroppedAndTheRestLoads) {
  Panels panels;
  FadeLink fades[2];
  fades[0].fadeType = 1;
  panels.model.Camera().GetLine(0)->AddItem(1, 0, 0, 0, 1.0f, nullptr, fades, 0, {}, 40);
  std::vector<uint8_t> bytes = Encode(panels.model);
  // Skips the effect count with its one header and the camera count with its own header, which
  // leads to the first camera record, as no record stands before it.
  const std::size_t cameraAt = kEffectCountAt + 4 + kRowHeaderBytes + 4 + kRowHeaderBytes;
  // Pairs of row and position. The panel has one row with one camera, so {0, 5} names a position
  // past the end, {3, 0} and {70000, 0} rows that do not exist, and the other two are negative.
  const int32_t partners[][2] = {{0, 5}, {3, 0}, {-7, 0}, {0, -2}, {70000, 0}};
  for (const auto& p : partners) {
    // Within the camera record the partner's row stands at 41 and its position at 45. Both are
    // overwritten in every round, so one buffer serves all pairs.
    PutI32(bytes, cameraAt + 20 + 21, p[0]);
    PutI32(bytes, cameraAt + 20 + 25, p[1]);
    TimelineBlock block;
    std::string error;
    ASSERT_TRUE(Decode(bytes, block, error)) << error;
    const FadeLink& link = block.cameras[0].items[0].m_FadeLinks[0];
    EXPECT_EQ(link.targetRow, -1) << p[0] << " " << p[1];
    EXPECT_EQ(link.targetIndex, -1) << p[0] << " " << p[1];
    // Only the partner is dropped: the fade keeps its type, and the camera stays in its row.
    EXPECT_EQ(link.fadeType, 1);
  }
}

// A save writes the panels straight into the block's bytes: for a large
// project of every kind, with rows flagged, a hundred cameras linked across
// the two camera rows and links whose partner stands in no row they name,
// the bytes are those of the items' collected copies, byte for byte.
TEST(TimelineBlockTest, ALargeProjectWrittenStraightFromThePanelsHasTheBytesOfItsCollectedCopy) {
  Panels panels;
  TimelineModel& model = panels.model;
  FillEveryKind(model);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      for (int n = 0; n < 400; ++n)
        model.Character(c).GetLine(r)->AddItem(n % 20, 1000 + n * 30, n % 7, 0, 1.0f + 0.25f * (n % 3), nullptr,
                                               nullptr, 0, r == 1 ? "smile" : "", 30);
  for (int n = 0; n < 300; ++n) model.Effect().GetLine(n % 3)->AddItem(n, 1000 + n * 40, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 30);
  // Keeps the new cameras by row, so they can be linked in pairs once all of them exist.
  std::vector<DragItem*> cameras[2];
  for (int n = 0; n < 100; ++n)
    for (int r = 0; r < 2; ++r)
      cameras[r].push_back(
          model.Camera().GetLine(r)->AddItem(n, 1000 + n * 50 + r * 20, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40));
  for (int n = 0; n < 100; ++n) {
    DragItem* a = cameras[0][static_cast<std::size_t>(n)];
    DragItem* b = cameras[1][static_cast<std::size_t>(n)];
    // Row and position are left at -1, so the writers have to find them from the pointer. The fade
    // type runs from 1 to 11 and starts again.
    a->m_FadeLinks[1] = {static_cast<uint8_t>(1 + n % 11), 1.5, 2, n, b, -1, -1, 1};
    b->m_FadeLinks[0] = {static_cast<uint8_t>(1 + n % 11), 1.5, 2, n, a, -1, -1, 1};
  }
  // A partner that names a row it is not in, and one in a row the panel lacks.
  DragItem stray;
  // This item belongs to no panel, and the camera panel has just two rows, so there is no row 7 to
  // search. It must outlive both saves below, as a link points at it.
  stray.m_RowIndex = 7;
  cameras[0][5]->m_FadeLinks[0].pTarget = cameras[1][9];
  // The camera really stands in row 1. With its row number changed to 0, a search of the row it
  // names does not find it.
  cameras[1][9]->m_RowIndex = 0;
  cameras[0][6]->m_FadeLinks[0].pTarget = &stray;
  DragItemTextData text;
  text.m_String = "caption";
  for (int n = 0; n < 50; ++n) model.Text().GetLine(0)->AddItem(n, 5000 + n * 60, 0, 0, 1.0f, &text, nullptr, 0, {}, 0);
  for (int n = 0; n < 70; ++n) {
    DragItem* event = model.Event().GetLine(n % 2)->AddItem(n, 5000 + n * 60, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 60);
    event->m_Event = std::make_unique<DragItemEventData>(EventOfType(n % 7));
  }
  model.Camera().GetLine(1)->SetDisabled(true);
  model.Text().GetLine(0)->SetFavorite(true);

  const std::vector<uint8_t> collected = Encode(model, 9);
  // Two bytes stand in the buffer beforehand, to show that the direct writer appends and does not
  // clear or overwrite what is there.
  std::vector<uint8_t> straight = {0xab, 0xcd};  // appended to what the buffer holds
  std::string error;
  ASSERT_TRUE(EncodeTimelineRows(model, 9, TwoFaces{}, straight, error)) << error;
  // Must hold before the comparison below, since std::equal reads as many bytes from the second
  // buffer as the first one has.
  ASSERT_EQ(straight.size(), collected.size() + 2);
  EXPECT_EQ(straight[0], 0xab);
  EXPECT_TRUE(std::equal(collected.begin(), collected.end(), straight.begin() + 2));
  TimelineBlock block;
  ASSERT_TRUE(Decode(collected, block, error)) << error;
  // Row 1 starts with the camera that FillEveryKind put there.
  EXPECT_EQ(block.cameras[1].items[43].m_FadeLinks[0].targetRow, 0);
  // Both camera rows begin with one camera from the fixture, so pair 42 of the loop stands at
  // position 43 in each row.
  EXPECT_EQ(block.cameras[1].items[43].m_FadeLinks[0].targetIndex, 43);
  EXPECT_EQ(block.cameras[0].items[5].m_FadeLinks[0].targetRow, -1);
  EXPECT_EQ(block.cameras[0].items[6].m_FadeLinks[0].targetRow, -1);
}

}  // namespace
}  // namespace korvel::timeline
