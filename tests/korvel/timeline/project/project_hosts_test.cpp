/*
 * Connects a CEditData to the scene code and the editor windows through adapters and checks what
 * arrives on the other side. Two tests wrap the data in a scene host, and one of these installs it
 * globally so that free functions can find it. The other two hand their adapters to SetResetPorts
 * first, because resetting or opening a project is what drives them.
 */
#include "korvel/timeline/project/project_hosts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/scene_host.h"
#include "korvel/shell/editor_access.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

namespace fs = std::filesystem;

class ProjectHostsTest : public ::testing::Test {
 protected:
  // The installed host is a local of the test body and is already destroyed here, so the global
  // pointer must not outlive it into the next test.
  void TearDown() override { korvel::SetSceneHost(nullptr); }
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
};

TEST_F(ProjectHostsTest, the_scene_logic_reads_a_user_face_through_the_project_blocks) {
  ContentCatalog catalog;
  FaceRecord face{};
  face.number = 130;
  // All eight values are non-zero (11 to 88), so the 0 expected from Parameter(6) shows that the
  // seventh value, 77, was left behind.
  for (int i = 0; i < 8; ++i) face.expression[i] = 11 * (i + 1);
  catalog.faces.push_back(face);
  CEditData data(&catalog);
  EditDataSceneHost host(data);
  korvel::SetSceneHost(&host);

  const korvel::ExpressionSlot slot = korvel::GetExpressionSlot(0, 130);
  ASSERT_FALSE(slot.IsNull());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(slot.Parameter(i), 11 * (i + 1)) << i;
  EXPECT_EQ(slot.Parameter(6), 0) << "only six values are the face's";
  EXPECT_EQ(slot.Weight(0), 0.0f);
  EXPECT_TRUE(korvel::GetExpressionSlot(0, 255).Bytes() != nullptr);
  EXPECT_EQ(host.UserFaceEntry(128), nullptr);
}

TEST_F(ProjectHostsTest, the_scene_host_answers_the_project_and_clearing_the_music_path_empties_it) {
  CEditData data;
  EditDataSceneHost host(data);
  data.SetHeaderValue(1, 1);
  data.SetTempo(96);
  host.SetBgmPath("song.ogg");
  EXPECT_FALSE(host.IsCharacterInUse(0));
  EXPECT_TRUE(host.IsCharacterInUse(1));
  EXPECT_FALSE(host.IsCharacterInUse(3));
  EXPECT_EQ(host.Tempo(), 96.0);
  EXPECT_EQ(data.GetBgmPath(), "song.ogg");
  host.ClearBgmPath();
  EXPECT_EQ(host.BgmPath(), "");
  EXPECT_EQ(host.OpenBgm(), 0) << "no music: nothing to open";
}

struct RecordingWindows : korvel::shell::EditorWindowsAccess {
  std::vector<std::string> calls;
  void ClearTimelines() override { calls.push_back("clear timelines"); }
  void OnProjectReplaced(int dirty) override { calls.push_back("replaced " + std::to_string(dirty)); }
  void SelectTab() override { calls.push_back("select tab"); }
};

TEST_F(ProjectHostsTest, a_new_project_clears_the_timeline_window_and_shows_its_first_tab) {
  RecordingWindows windows;
  EditorWindowsPagesPort pages(windows);
  CEditData data;
  data.SetResetPorts(&pages, nullptr);
  data.ResetProject(0);
  // Comparing the whole vector checks the order as well as the calls: the old timelines go before
  // the replacement is announced, and the tab is chosen last.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"clear timelines", "replaced 0", "select tab"}));
}

TEST_F(ProjectHostsTest, a_loaded_project_places_the_characters_in_the_scene) {
  AppScenePort scene;
  CEditData data;
  data.SetResetPorts(nullptr, &scene);
  const fs::path file = fs::path(home.Path()) / "placed.edf";
  // The height 9 is stored on purpose: the scene must still report y as 0, while x and z come
  // through unchanged.
  data.SetInitialPosition(1, 0, 25.0f);
  data.SetInitialPosition(1, 1, 9.0f);
  data.SetInitialPosition(1, 2, -5.0f);
  ASSERT_TRUE(data.SaveProject(testsupport::EnginePath(file)));
  ASSERT_EQ(data.OpenProjectFile(testsupport::EnginePath(file)), 0);
  d3dx::Vector3 place{};
  GetCharacterPosition(&place, 1);
  EXPECT_EQ(place.x, 25.0f);
  EXPECT_EQ(place.y, 0.0f) << "characters start on the ground";
  EXPECT_EQ(place.z, -5.0f);
}

}  // namespace
}  // namespace korvel::timeline
