// The main frame's window logic: the close question, the stored placement,
// docking and the sound on activation.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graphics/render_settings.h"
#include "engine/util/registry.h"
#include "korvel/shell/form_view.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/message_box.h"
#include "tests/korvel/shell/frame_fixture.h"

namespace korvel::shell::testing {
namespace {

constexpr const char* kSaveBeforeClose = "閉じる前に現在の作業データの変更を保存しますか？";
constexpr const char* kExitQuestion = "終了しますか？";

int Stored(const char* name) {
  uint32_t v = 0xDEAD;
  ReadRegDword(kEditorKeyPath, name, &v);
  return static_cast<int>(v);
}

using MainFrame = FrameTest;

TEST_F(MainFrame, TheCloseQuestionAsksAboutSavingOnlyWhenSomethingChanged) {
  struct Case {
    int saveConfirm;
    int unsaved;  // history steps since the last save
    int dirty;
    int answer;
    bool saveAsSucceeds;
    const char* question;
    bool saveDialog;
    bool closed;
  };
  const Case cases[] = {
      // Not changed: "終了しますか？", Yes closes, No stays.
      {0, 0, 0, os::IDYES, true, kExitQuestion, false, true},
      {0, 0, 0, os::IDNO, true, kExitQuestion, false, false},
      // The save option with nothing changed since the last save: an untouched project.
      {1, 0, 0, os::IDYES, true, kExitQuestion, false, true},
      // The option without steps to save, or steps without the option, ask nothing about saving.
      {0, 3, 0, os::IDYES, true, kExitQuestion, false, true},
      // Changed (the option with unsaved steps, or the flag): Yes saves first, No closes
      // without saving, Cancel stays.
      {1, 2, 0, os::IDYES, true, kSaveBeforeClose, true, true},
      {0, 0, 1, os::IDYES, true, kSaveBeforeClose, true, true},
      {0, 0, 1, os::IDYES, false, kSaveBeforeClose, true, false},  // Save As cancelled: the window stays
      {0, 0, 1, os::IDNO, true, kSaveBeforeClose, false, true},
      {1, 0, 1, os::IDCANCEL, true, kSaveBeforeClose, false, false},
  };
  int mark = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.saveConfirm << c.unsaved << c.dirty << " answer " << c.answer);
    edit.saveConfirm = c.saveConfirm;
    edit.unsavedChanges = c.unsaved;
    app->ProjectDirty = c.dirty;
    host.closed = false;
    host.saveDialogNames.clear();
    if (c.saveAsSucceeds) host.saveAnswers = {PathInHome("kept.edf")};
    const int stored = Stored("MainWndX");
    host.frame.left = ++mark;
    const size_t before = boxes.Count();
    boxes.Answer(c.answer);
    EXPECT_EQ(frame->OnClose(), c.closed);
    ASSERT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Last().TextUtf8(), c.question);
    EXPECT_EQ(host.saveDialogNames.size(), c.saveDialog ? 1u : 0u);
    EXPECT_EQ(host.closed, c.closed);
    // The placement is written exactly when the window closes.
    EXPECT_EQ(Stored("MainWndX"), c.closed ? mark : stored);
    host.saveAnswers.clear();
  }
}

TEST_F(MainFrame, AFailedSaveDuringCloseKeepsTheWindowAndTheChanges) {
  app->ProjectDirty = 1;
  edit.savesWork = false;
  host.saveAnswers = {PathInHome("broken.edf")};
  boxes.Answer(os::IDYES);
  EXPECT_FALSE(frame->OnClose());
  EXPECT_FALSE(host.closed);
  EXPECT_EQ(app->ProjectDirty, 1);
}

TEST_F(MainFrame, ThePlacementStoresEdgesAndEditorWindowsRelativeToTheView) {
  host.maximized = true;
  host.windows[1] = {760, 10, 1260, 560};
  frame->SaveWindowPlacement(kEditorKeyPath);
  uint32_t max = 0;
  ReadRegDword(kEditorKeyPath, "MainWndMax", &max);
  EXPECT_EQ(max, 1u);
  EXPECT_EQ(Stored("MainWndX"), 100);
  EXPECT_EQ(Stored("MainWndY"), 50);
  EXPECT_EQ(Stored("MainWndW"), 1388);  // the right edge
  EXPECT_EQ(Stored("MainWndH"), 1006);  // the bottom edge
  EXPECT_EQ(Stored("SubWnd1X"), 760);
  EXPECT_EQ(Stored("SubWnd1Y"), 10);
  EXPECT_EQ(Stored("SubWnd1W"), 500);
  EXPECT_EQ(Stored("SubWnd1H"), 550);

  // The view reads back what the frame stored.
  SubWindowPlacement placement;
  ASSERT_TRUE(ReadSubWindowPlacement(kEditorKeyPath, EditorWindow::kProperty, &placement));
  EXPECT_EQ(placement, (SubWindowPlacement{760, 10, 500, 550}));
}

TEST_F(MainFrame, TheFirstStartPlacesTheEditorWindowsByDefaultAndStoresThat) {
  SubWindowPlacement preview, property;
  ASSERT_TRUE(ReadSubWindowPlacement(kEditorKeyPath, EditorWindow::kPreview, &preview));
  ASSERT_TRUE(ReadSubWindowPlacement(kEditorKeyPath, EditorWindow::kProperty, &property));
  EXPECT_EQ(preview, (SubWindowPlacement{0, 0, 753, 575}));
  EXPECT_EQ(property, (SubWindowPlacement{753, 0, 504, 575}));
  EXPECT_EQ(Stored("SubWnd0W"), 753);
  EXPECT_EQ(Stored("SubWnd1X"), 753);
}

TEST_F(MainFrame, DockingTwiceBringsEachWindowBackWhereItWas) {
  host.windows = {{{30, 40, 783, 595}, {800, 20, 1304, 575}, {10, 600, 1267, 880}}};
  const auto before = host.windows;
  frame->ToggleDocking();
  EXPECT_TRUE(frame->IsDocked());
  EXPECT_TRUE(host.IsMenuChecked(kCmdDockWindows));
  EXPECT_EQ(host.windows[0].left, 0);
  EXPECT_EQ(host.windows[1].left, 755);
  EXPECT_EQ(host.windows[2].top, 557);
  EXPECT_TRUE(host.docked[2]);
  // The default layout is grayed and does nothing while docked.
  EXPECT_FALSE(host.menuEnabled[kCmdDefaultLayout]);
  EXPECT_FALSE(frame->IsCommandEnabled(kCmdDefaultLayout));
  const auto docked = host.windows;
  frame->OnCommand(kCmdDefaultLayout);
  EXPECT_EQ(host.windows, docked);

  frame->ToggleDocking();
  EXPECT_FALSE(frame->IsDocked());
  EXPECT_FALSE(host.IsMenuChecked(kCmdDockWindows));
  EXPECT_EQ(host.windows, before);
  EXPECT_TRUE(host.menuEnabled[kCmdDefaultLayout]);
  frame->OnCommand(kCmdDefaultLayout);
  EXPECT_EQ(host.windows[2], (WindowRect{0, 575, 1257, 875}));
}

// The docked layout outlives the run: the frame stores it with the window
// placement, and with it the places the windows floated at, where undocking
// after the next start puts them.
TEST_F(MainFrame, TheDockedLayoutIsStoredWithTheFloatingPlacesAndComesBackAtTheNextStart) {
  const auto floating = decltype(host.windows){{{30, 40, 783, 595}, {800, 20, 1304, 575}, {10, 600, 1267, 900}}};
  host.windows = floating;
  frame->SaveWindowPlacement(kEditorKeyPath);
  EXPECT_EQ(Stored("WndDocked"), 0);
  frame->ToggleDocking();
  frame->SaveWindowPlacement(kEditorKeyPath);
  EXPECT_EQ(Stored("WndDocked"), 1);
  EXPECT_EQ(Stored("SubWnd2X"), 10);
  EXPECT_EQ(Stored("SubWnd2Y"), 600);
  EXPECT_EQ(Stored("SubWnd2W"), 1257);
  EXPECT_EQ(Stored("SubWnd2H"), 300);

  // The next run: a new frame over windows the view put at their stored places.
  const auto nextStart = [&] {
    host.windows = floating;
    frame = std::make_unique<CMainFrame>(host, *app, edit, windows);
    frame->RestoreDocking(kEditorKeyPath);
  };
  nextStart();
  EXPECT_TRUE(frame->IsDocked());
  EXPECT_TRUE(host.IsMenuChecked(kCmdDockWindows));
  EXPECT_EQ(host.windows[2].top, 557);
  frame->ToggleDocking();
  EXPECT_EQ(host.windows, floating);

  // Floating at the exit: the next start stays floating.
  frame->SaveWindowPlacement(kEditorKeyPath);
  nextStart();
  EXPECT_FALSE(frame->IsDocked());
}

TEST_F(MainFrame, DeactivationSilencesTheSoundAndActivationRestoresTheProjectVolume) {
  frame->OnActivate(false, false);
  EXPECT_EQ(windows.musicVolume, 0);
  for (float v : windows.slotVolumes) EXPECT_EQ(v, 0.0f);

  frame->OnActivate(true, false);
  EXPECT_EQ(windows.musicVolume, 80);
  for (float v : windows.slotVolumes) EXPECT_FLOAT_EQ(v, 0.8f);

  // The preview's mute box keeps it silent.
  windows.muted = true;
  frame->OnActivate(true, false);
  EXPECT_EQ(windows.musicVolume, 0);
  // Without the view's update flag nothing changes.
  windows.muted = false;
  windows.updateEnabled = false;
  frame->OnActivate(true, false);
  EXPECT_EQ(windows.musicVolume, 0);
}

TEST_F(MainFrame, DestroyingTheFrameStopsPlaybackFirst) {
  frame->OnDestroy();
  EXPECT_EQ(windows.log, std::vector<std::string>{"StopPlayback"});
}

}  // namespace
}  // namespace korvel::shell::testing
