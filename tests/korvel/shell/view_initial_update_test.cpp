// The view's initial update: the editor windows in their stored places, and a
// settings store that can neither be read nor written still gives every
// window (at its default place) and the pages their content.
#include "korvel/shell/form_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvel/shell/korvel_app.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/registry.h"
#include "tests/korvel/shell/fake_shell_windows.h"
#include "tests/support/temp_home.h"

namespace korvel::shell::testing {
namespace {

class RecordingViewHost : public ViewHost {
 public:
  bool CreateEditorWindow(EditorWindow window, std::string_view) override {
    calls.push_back("create " + std::to_string(static_cast<int>(window)));
    return true;
  }
  void PlaceAndShowEditorWindow(EditorWindow window, const SubWindowPlacement& p) override {
    calls.push_back("place " + std::to_string(static_cast<int>(window)));
    placements.push_back(p);
  }
  void SetPreviewViewSize(int, int) override {}
  void FillContentPages() override { calls.push_back("fill"); }
  void CreateHistoryWindow() override {}
  void StartTimelineWindow() override { calls.push_back("timeline"); }
  void SetScrollSize(int, int) override {}
  std::vector<std::string> calls;
  std::vector<SubWindowPlacement> placements;
};

TEST(ViewInitialUpdate, AnUnwritableSettingsStoreGivesDefaultPlacesAndTheRestOfTheViewStillComes) {
  testsupport::TempHome home;
  // A folder where the settings file belongs: nothing can be read or written.
  std::filesystem::create_directories(os::RegistryFile(os::kHkeyCurrentUser));
  SubWindowPlacement read;
  ASSERT_FALSE(ReadSubWindowPlacement(kEditorKeyPath, EditorWindow::kProperty, &read));
  FakeShellWindows windows;
  ShellServices services;
  CTevoraKorvelApp app(windows, services);
  RecordingViewHost host;
  EXPECT_TRUE(RunViewInitialUpdate(app, host, kEditorKeyPath));
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"create 0", "place 0", "create 1", "place 1", "fill", "timeline"}));
  ASSERT_EQ(host.placements.size(), 2u);
  EXPECT_EQ(host.placements[0], DefaultSubWindowPlacement(EditorWindow::kPreview));
  EXPECT_EQ(host.placements[1], (SubWindowPlacement{753, 0, 504, 575}));
}

}  // namespace
}  // namespace korvel::shell::testing
