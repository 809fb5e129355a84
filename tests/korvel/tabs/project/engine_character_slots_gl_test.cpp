// The project page's engine calls on the sample content: a character put on
// stage as the page puts one (the scene's load, then the idle motion) stands
// in the idle pose and then takes the dance laid for it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device_holder.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/tabs/project/engine_character_slots.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/scene/engine_motion_pose.h"
#include "korvel/timeline/scene/motion_time.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "tests/support/gfx_device.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

using timeline::kCharacterBodySlots;

// Puts one character on stage from the sample packages and compares where a few of its bones stand
// in the world. The fixture sets the device, the data tables, the catalog and the scene up in that
// order, and TearDown takes them away again with the device last. The test reads the bones after
// the load, after the idle motion and at two positions of a dance, and expects each pair it
// compares to differ by more than a small threshold.
class PageCharacterOnStage : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    // The mount is a member, so it was already made before SetUp ran; a package that failed to
    // mount stops the test here and the body does not run.
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    host.catalog = &m_catalog;
    ResetCharacterScene();
  }
  void TearDown() override {
    UnloadCharacter(0);
    ResetCharacterScene();
    ClearAllDataTables();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  // World positions of a few bones that every pose moves.
  static std::vector<float> Bones() {
    std::vector<float> out;
    for (const char* bone : {"DanceBiped_Head", "DanceBiped_LeftHand", "DanceBiped_RightHand", "DanceBiped_LeftToe"}) {
      // Zeroed, so a lookup that writes nothing gives the same point each time and adds no
      // distance.
      float v[3] = {};
      GetInstanceFrameWorldPosition(v, kCharacterBodySlots[0], bone);
      out.insert(out.end(), v, v + 3);
    }
    return out;
  }
  static float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0;
    // Sums the absolute differences over all coordinates, so one hand moved by 0.2 along one axis
    // already passes the 0.1 threshold. Both lists must be equally long, as two results of Bones
    // are with four bones of three floats.
    for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
    return d;
  }

  // Declared before m_app, whose initializer takes its path, and therefore also destroyed after
  // it.
  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
  korvel::testing::FakePreviewHost host;
};

TEST_F(PageCharacterOnStage, StandsInTheIdlePoseAndThenTakesItsDance) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(0, &record);
  EngineCharacterSlotEngine page;
  ASSERT_TRUE(page.LoadCharacterEditData(0));
  const int body = kCharacterBodySlots[0];
  InstanceFrameFixed(body, 0.0);
  const std::vector<float> built = Bones();

  page.SetUpIdleMotion(0, true);
  d3dx::AnimationController* controller = GetMeshInstance(body)->GetController();
  ASSERT_NE(controller, nullptr);
  d3dx::KeyframedAnimationSet* onTrack = nullptr;
  ASSERT_EQ(controller->GetTrackAnimationSet(0, &onTrack), S_OK);
  EXPECT_STREQ(onTrack->GetName(), "taiki_mo");
  // The controller hands the set out with a reference of its own, which is given back once the
  // name has been read.
  onTrack->Release();
  const std::vector<float> idle = Bones();
  EXPECT_GT(Distance(idle, built), 0.1f) << "the idle pose is not the pose the body was built in";

  DanceTableEntry entry{};
  entry.movementScale = 1.0f;
  // Put at number 1, the number the dance record below is made with.
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));
  timeline::TimeBase time;
  timeline::RowHost rows;
  timeline::TimelineModel model(time, rows, {});
  timeline::PlayTrackTables tables;
  tables.List(timeline::kFirstDanceList) = {timeline::testing_records::Dance(1, 0, 120)};
  timeline::EngineMotionSources sources;
  sources.inMemoryMotions = false;
  sources.characterInUse = [](int c) { return c == 0; };
  timeline::EngineMotionPose pose(sources);
  timeline::CharacterMotion motion(model, tables, time, pose);
  ASSERT_EQ(motion.EvaluateCharacterMotion(0, 30), 0);
  // Bones reads the pose the body has at the moment, so this copy must be taken before the next
  // evaluation moves it.
  const std::vector<float> early = Bones();
  ASSERT_EQ(motion.EvaluateCharacterMotion(0, 270), 0);
  EXPECT_GT(Distance(Bones(), early), 0.1f) << "two positions of the dance give two poses";
}

}  // namespace
}  // namespace korvel::tabs
