// The preview device that cannot start (after its multisample check and the
// preview sizes): the editor shows the error's name and ends with a non-zero
// code, and nothing of the device stays behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/graphics/device.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/preview_link.h"
#include "korvel/shell/preview_start_settings.h"
#include "platform/gfx/present_target.h"
#include "platform/os/paths.h"
#include "tests/korvel/shell/fake_shell_windows.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::shell {
namespace {

class BlankWindow : public gfx::PresentTarget {
 public:
  void ShowFrame(const gfx::Image&) override {}
  uint32_t ClientWidth() const override { return 64; }
  uint32_t ClientHeight() const override { return 36; }
};

TEST(PreviewDeviceFailure, ADeviceThatCannotStartNamesItsErrorAndEndsTheEditorWithANonZeroCode) {
  testsupport::TempHome home;
  // An application folder without the engine's effect files: the device
  // cannot finish its start.
  testsupport::TempDir folder;
  os::SetAppFolderForTesting(folder.Path());
  testsupport::MessageBoxScript boxes;
  std::vector<int> exits;
  SetPreviewFailureExit([&](int code) { exits.push_back(code); });

  SetBackBufferSize(64, 36);
  SetRenderSize(64, 36);
  BlankWindow window;
  ShellServices services;
  services.mountPackages = [] {};
  AddPreviewServices(services, [&] { return static_cast<ViewWindow>(&window); });
  testing::FakeShellWindows windows;
  CTevoraKorvelApp app(windows, services);

  EXPECT_FALSE(app.StartPreviewDevice());
  EXPECT_EQ(exits, std::vector<int>{kPreviewStartFailureExitCode});
  EXPECT_NE(kPreviewStartFailureExitCode, 0);
  ASSERT_GE(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "D3DERR_NOTAVAILABLE");
  EXPECT_EQ(boxes.Last().TitleUtf8(), "");
  EXPECT_EQ(GetD3DDevice(), nullptr);
  EXPECT_EQ(IsMultiSampleSupported(0), 1) << "the multisample types were checked before the device";
  EXPECT_EQ(GetBackBufferWidth(), 720);
  EXPECT_EQ(GetRenderHeight(), 406);

  SetPreviewFailureExit([](int code) { std::exit(code); });
}

}  // namespace
}  // namespace korvel::shell
