// The program's playback port over the real scene state: faces found in the
// catalogue and written into the live expression as pairs, the blend and the
// look-at flag, the mouth blend of a lip item; and the device-thread calls a
// playback step hands its device work to.
#include "korvel/timeline/playback/engine_playback_port.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/character/character_slots.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/morph_blend.h"
#include "korvel/scene/render_state.h"
#include "korvel/timeline/scene/device_thread_calls.h"

namespace korvel::timeline {
namespace {

// Values past the end of the list stay zero because f is value-initialised. The loop has no bound
// check, so the list must not be longer than the expression array.
FaceRecord Face(int number, std::initializer_list<int32_t> expression, int32_t flags = 0) {
  FaceRecord f{};
  f.number = number;
  int i = 0;
  for (int32_t v : expression) f.expression[i++] = v;
  f.flags = flags;
  return f;
}

// Character slots, blends and render state live outside the fixture, so they are reset around each
// test. Otherwise a face or blend left by one test would show up in the next.
class EnginePlaybackPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCharacterSlots();
    ResetExpressionBlends();
    ResetMorphBlends();
    ResetRenderState();
    // Face 0 is stored with nines, so zeros read back for it cannot have come from its record.
    m_catalog.faces = {Face(0, {9, 9, 9, 9, 9, 9, 9, 9}), Face(3, {1, 2, 3, 4, 5, 6, 7, 8}),
                       Face(5, {11, 12, 0, 0, 0, 0, 0, 0}, kFaceInstantSwitch)};
    m_port.SetCatalog(&m_catalog);
  }
  void TearDown() override { SetUp(); }

  // Declared before the port, which is handed its address, so the catalogue is destroyed after the
  // port.
  ContentCatalog m_catalog;
  EnginePlaybackPort m_port;
};

TEST_F(EnginePlaybackPortTest, FacesComeFromTheCatalogueAsPairsAndFaceZeroIsNeutral) {
  FaceParts face;
  ASSERT_TRUE(m_port.FindFace(3, &face));
  // Pair n takes expression values 2n and 2n + 1, so pair 3 is values 6 and 7 of the record, here
  // 7 and 8.
  EXPECT_EQ(face.pairs[0][0], 1);
  EXPECT_EQ(face.pairs[0][1], 2);
  EXPECT_EQ(face.pairs[3][0], 7);
  EXPECT_EQ(face.pairs[3][1], 8);
  EXPECT_FALSE(face.instantSwitch);
  ASSERT_TRUE(m_port.FindFace(0, &face));
  // The OR is zero only when both halves of the pair are zero.
  for (const auto& pair : face.pairs) EXPECT_EQ(pair[0] | pair[1], 0) << "face number 0 clears every part";
  ASSERT_TRUE(m_port.FindFace(5, &face));
  EXPECT_TRUE(face.instantSwitch);
  EXPECT_FALSE(m_port.FindFace(4, &face)) << "not in the catalogue";
  EnginePlaybackPort withoutCatalog;
  EXPECT_FALSE(withoutCatalog.FindFace(3, &face));
}

TEST_F(EnginePlaybackPortTest, PairsBlendAndLookAtReachTheCharactersLiveExpression) {
  m_port.SetExpressionPair(1, 0, 249, 249);
  // Pair 2 lands in parameters 4 and 5, the same two-per-pair layout that FindFace reads.
  m_port.SetExpressionPair(1, 2, 5, 6);
  m_port.SetExpressionPair(1, 4, 77, 77);  // no fifth pair: nothing written
  // Fetched once and read again after the blend calls below, so the slot has to show the live
  // state and not a snapshot.
  const ExpressionSlot live = GetLiveExpressionSlot(1);
  EXPECT_EQ(live.Parameter(0), 249);
  EXPECT_EQ(live.Parameter(1), 249);
  EXPECT_EQ(live.Parameter(4), 5);
  EXPECT_EQ(live.Parameter(5), 6);
  EXPECT_EQ(GetLiveExpressionSlot(0).Parameter(4), 0) << "another character keeps its face";

  m_port.StartExpressionBlend(1, 0.5);
  EXPECT_DOUBLE_EQ(GetExpressionBlendRemaining(1), 0.5);
  EXPECT_EQ(live.Weight(0), 0.0f) << "the blend starts from the old face";
  // Advancing by the whole remaining 0.5 finishes the blend in one call and takes the weight from
  // 0 to 1.
  UpdateExpressionBlend(1, 0.5);
  EXPECT_EQ(live.Weight(0), 1.0f);

  m_port.SetFaceLookAtCamera(2, true);
  EXPECT_EQ(GetCharacterLookAtFlag(2), 1);
  m_port.SetFaceLookAtCamera(2, false);
  EXPECT_EQ(GetCharacterLookAtFlag(2), 0);
}

TEST_F(EnginePlaybackPortTest, ALipItemSetsTheMouthSizeAndWhetherItIsFixed) {
  m_port.StartMouthBlend(0, 4, 1.0, 0.75f, true);
  // 0.75 is exact in binary, so widening the float to double loses nothing and the comparison
  // holds.
  EXPECT_DOUBLE_EQ(GetCharacterMorphBlendBlock(0).base, 0.75);
  EXPECT_EQ(GetCharacterMorphBlendBlock(0).mode, 1);
  m_port.StartMouthBlend(0, 4, 1.0, 0.5f, false);
  EXPECT_EQ(GetCharacterMorphBlendBlock(0).mode, 0) << "the mouth follows the voice";
}

// [SECTION] device-thread calls

TEST(DeviceThreadCalls, TheOwnerRunsAtOnceAnotherThreadQueuesInOrderAndAPauseDropsTheQueue) {
  // A plain vector needs no lock here, since each posting thread is joined before the test reads
  // the queue. It is also declared before the calls object whose poster refers to it.
  std::vector<DeviceThreadCalls::Work> queue;
  std::vector<std::string> ran;
  DeviceThreadCalls calls;
  calls.SetPoster([&](DeviceThreadCalls::Work w) { queue.push_back(std::move(w)); }, nullptr);

  calls.Run([&] { ran.push_back("owner"); });
  EXPECT_EQ(ran, std::vector<std::string>{"owner"});
  EXPECT_TRUE(queue.empty());

  std::thread([&] {
    calls.Run([&] { ran.push_back("load"); });
    calls.Run([&] { ran.push_back("pose"); });
  }).join();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(ran.size(), 1u) << "nothing runs on the step's thread";
  // The test's thread plays the device thread and carries out the posted work in posting order.
  for (auto& w : queue) w();
  EXPECT_EQ(ran, (std::vector<std::string>{"owner", "load", "pose"}));

  queue.clear();
  std::thread([&] { calls.Run([&] { ran.push_back("late"); }); }).join();
  // Invalidate leaves the posted entries in the queue. They are still called below, but must find
  // themselves outdated and do nothing.
  calls.Invalidate();
  for (auto& w : queue) w();
  EXPECT_EQ(ran.size(), 3u) << "work queued before a pause or stop stays undone";

  queue.clear();
  {
    // The object dies at the end of this block while its work is still queued, so that work must
    // be able to tell without touching the dead object.
    DeviceThreadCalls gone;
    gone.SetPoster([&](DeviceThreadCalls::Work w) { queue.push_back(std::move(w)); }, nullptr);
    std::thread([&] { gone.Run([&] { ran.push_back("after"); }); }).join();
  }
  for (auto& w : queue) w();
  EXPECT_EQ(ran.size(), 3u) << "work that outlives its calls object does nothing";
}

}  // namespace
}  // namespace korvel::timeline
