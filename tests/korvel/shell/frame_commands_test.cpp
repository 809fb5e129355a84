// The main frame's command table: frame stepping, the history jump, the insert
// question, the enabling rules, the toggles and the removed menu entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/util/folders.h"
#include "korvel/shell/question_box.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/korvel/shell/frame_fixture.h"

namespace korvel::shell::testing {
namespace {

using FrameCommands = FrameTest;

TEST_F(FrameCommands, TheArrowKeysStepByTheZoomAndStopAtTheEnds) {
  struct Case {
    int zoom;
    int fps;
    int position;
    int command;
    int expected;
    bool scrolled;
  };
  const Case cases[] = {
      {600, 30, 1000, kCmdStepForward, 1120, true},  // 60 frames of 4 ticks, halved
      {100, 30, 1000, kCmdStepForward, 1040, true},
      {100, 30, 1000, kCmdStepBack, 960, true},
      {100, 60, 1000, kCmdStepForward, 1020, true},
      {100, 30, 0, kCmdStepBack, 0, true},          // at the start: no move, the view comes to it
      {100, 30, 36000, kCmdStepForward, 36000, true},  // at the end: no move, the view comes to it
      {100, 30, 20, kCmdStepBack, 20, true},  // a negative target is ignored, the view still scrolls
      {100, 30, 35990, kCmdStepForward, 36000, true},  // clamped to the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " at " << c.position);
    windows.zoom = c.zoom;
    edit.fps = c.fps;
    windows.position = c.position;
    windows.log.clear();
    frame->OnCommand(c.command);
    EXPECT_EQ(windows.position, c.expected);
    EXPECT_EQ(windows.log == std::vector<std::string>{"KeepVisible"}, c.scrolled);
  }
}

TEST_F(FrameCommands, TheHistoryJumpStepsOneByOneAndRefreshesOnlyAfterTheLast) {
  edit.historyPosition = 5;
  windows.historyRow = 2;
  frame->OnHistoryJump();
  EXPECT_EQ(windows.log, (std::vector<std::string>{"Undo 0", "Undo 0", "Undo 1"}));

  windows.log.clear();
  edit.historyPosition = 1;
  windows.historyRow = 3;
  frame->OnHistoryJump();
  EXPECT_EQ(windows.log, (std::vector<std::string>{"Redo 0", "Redo 1"}));

  // No selected row: no steps.
  windows.log.clear();
  windows.historyRow = -1;
  frame->OnHistoryJump();
  EXPECT_TRUE(windows.log.empty());
}

TEST_F(FrameCommands, TheInsertQuestionAnswersByMode) {
  host.questionAnswers = {1, 0};
  EXPECT_EQ(frame->OnInsertQuestion(0), 1);
  EXPECT_EQ(frame->OnInsertQuestion(2), 0);
  EXPECT_EQ(host.questions, (std::vector<std::string>{"挿入したアイテム以降が後へずれます。続行しますか？",
                                                      "終端より後のオブジェクトは再生されません。続行しますか？"}));
  EXPECT_EQ(frame->OnInsertQuestion(1), 2);  // closed

  boxes.Answer(os::IDOK);
  EXPECT_EQ(frame->OnInsertQuestion(3), 1);
  EXPECT_EQ(boxes.Last().flags, os::MB_OKCANCEL | os::MB_ICONWARNING);
  boxes.Answer(os::IDCANCEL);
  EXPECT_EQ(frame->OnInsertQuestion(4), 2);
  EXPECT_EQ(boxes.Last().flags, os::MB_OKCANCEL | os::MB_ICONQUESTION);
  EXPECT_EQ(frame->OnInsertQuestion(7), 2);
  EXPECT_EQ(boxes.Count(), 2u);

  // Asked plain (a lip row's drop), the shift questions are OK/Cancel boxes
  // with the same text and no 収縮させる: OK shifts, Cancel cancels.
  host.questions.clear();
  boxes.Answer(os::IDOK);
  EXPECT_EQ(frame->OnInsertQuestion(0, true), 1);
  EXPECT_EQ(boxes.Last().TextUtf8(), "挿入したアイテム以降が後へずれます。続行しますか？");
  EXPECT_EQ(boxes.Last().flags, os::MB_OKCANCEL | os::MB_ICONWARNING);
  boxes.Answer(os::IDCANCEL);
  EXPECT_EQ(frame->OnInsertQuestion(2, true), 2);
  EXPECT_EQ(boxes.Last().TextUtf8(), "終端より後のオブジェクトは再生されません。続行しますか？");
  EXPECT_TRUE(host.questions.empty()) << "the three-way box was not shown";
}

TEST(QuestionBox, TheFirstButtonSaysOkOnlyWhenTheMessageSpeaksOfTheEnd) {
  EXPECT_STREQ(QuestionFirstButtonText("終端より後のオブジェクトは再生されません。続行しますか？"), "OK");
  EXPECT_STREQ(QuestionFirstButtonText("挿入したアイテム以降が後へずれます。続行しますか？"), "以降をずらす");
}

TEST_F(FrameCommands, AddingAndDeletingRowsFollowTheTabAndThePanel) {
  struct Case {
    int tab;
    int shownPanel;
    bool selectedRow;
    int rows;
    bool add;
    bool remove;
  };
  const Case cases[] = {
      {0, -1, true, 3, false, false},  // character tabs never
      {3, -1, true, 1, true, false},   // one row cannot be deleted
      {4, -1, true, 10, false, true},  // ten rows are the most
      {5, -1, false, 4, false, false}, // nothing selected
      {7, 2, true, 4, false, false},   // the all tab showing a character panel
      {7, 6, false, 4, false, true},   // showing the event panel: delete needs no selection
      {8, 4, true, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tab " << c.tab);
    windows.tab = c.tab;
    windows.shownPanel = c.shownPanel;
    windows.selectedRow = c.selectedRow;
    windows.rows = c.rows;
    EXPECT_EQ(frame->IsCommandEnabled(kCmdAddTimeline), c.add);
    EXPECT_EQ(frame->IsCommandEnabled(kCmdDeleteTimeline), c.remove);
  }
}

TEST_F(FrameCommands, UndoRedoAndTheToolbarFollowTheHistory) {
  windows.historyIndex = 0;
  windows.historyCount = 2;
  frame->UpdateToolbarStates();
  EXPECT_FALSE(host.toolbarEnabled[kCmdUndo]);
  EXPECT_TRUE(host.toolbarEnabled[kCmdRedo]);
  EXPECT_FALSE(host.toolbarEnabled[kCmdCopy]);  // the copy test blocks without a selection
  windows.historyIndex = 2;
  frame->UpdateToolbarStates();
  EXPECT_TRUE(host.toolbarEnabled[kCmdUndo]);
  EXPECT_FALSE(host.toolbarEnabled[kCmdRedo]);
  // Without the timeline view every relay is off.
  windows.viewExists = false;
  EXPECT_FALSE(frame->IsCommandEnabled(kCmdUndo));
  frame->OnCommand(kCmdUndo);
  frame->OnCommand(kCmdCut);
  EXPECT_TRUE(windows.log.empty());
}

TEST_F(FrameCommands, EditCommandsRelayToTheViewAndTheSelectedRow) {
  frame->OnCommand(kCmdCut);
  frame->OnCommand(kCmdPaste);
  frame->OnCommand(kCmdAddFavourite);
  const std::vector<std::string> expected = {"Pending 切り取り", "Copy", "Delete", "Pending 貼り付け",
                                             "Row 32854", "Row 32842"};
  EXPECT_EQ(windows.log, expected);
  // The context-help key has no handler.
  EXPECT_FALSE(frame->OnCommand(kCmdContextHelp));
}

TEST_F(FrameCommands, ThePreviewCameraToggleFlipsItsModeAndTheViewUpdates) {
  frame->OnCommand(kCmdPreviewCamera);
  EXPECT_TRUE(host.IsMenuChecked(kCmdPreviewCamera));
  EXPECT_EQ(app->PreviewCamera.PreviewCameraMode, 1);
  EXPECT_TRUE(windows.updateEnabled);
  frame->OnCommand(kCmdPreviewCamera);
  EXPECT_FALSE(host.IsMenuChecked(kCmdPreviewCamera));
  EXPECT_EQ(app->PreviewCamera.PreviewCameraMode, 0);
  EXPECT_FALSE(windows.updateEnabled);
}

TEST_F(FrameCommands, TheScreenProjectionChoosesByTheFilterAndOnlyOnStageZero) {
  host.screenAnswers = {{"/m/clip.png", 1}};  // the video filter, whatever the name says
  frame->OnCommand(kCmdScreenProjection);
  // The preview draws the screen's new picture at once.
  EXPECT_EQ(windows.log, (std::vector<std::string>{"Movie /m/clip.png", "Frame"}));
  EXPECT_TRUE(host.IsMenuChecked(kCmdScreenProjection));
  EXPECT_EQ(edit.screenProjection, 1);
  frame->OnCommand(kCmdScreenProjection);
  EXPECT_EQ(windows.log, (std::vector<std::string>{"Movie /m/clip.png", "Frame", "ClearScreen", "Frame"}));
  EXPECT_EQ(edit.screenProjection, 0);
  // A cancelled dialog changes nothing.
  frame->OnCommand(kCmdScreenProjection);
  EXPECT_FALSE(host.IsMenuChecked(kCmdScreenProjection));

  edit.stage = 1;
  frame->OnOptionsMenuOpening();
  EXPECT_FALSE(host.menuEnabled[kCmdScreenProjection]);
  edit.stage = 0;
  frame->OnOptionsMenuOpening();
  EXPECT_TRUE(host.menuEnabled[kCmdScreenProjection]);
}

TEST_F(FrameCommands, TheMenusDropTheItemBoxHistoryRandomAndSpeedEntries) {
  const auto& file = CMainFrame::RemovedFileMenuCommands();
  const auto& options = CMainFrame::RemovedOptionsMenuCommands();
  for (int command : {kCmdItemBoxOpen, kCmdItemBoxSave, kCmdItemBoxSaveAs})
    EXPECT_NE(std::find(file.begin(), file.end(), command), file.end()) << command;
  for (int command : {kCmdItemBoxWindow, kCmdHistoryWindow, kCmdRandomCreation, kCmdPlaySpeed})
    EXPECT_NE(std::find(options.begin(), options.end(), command), options.end()) << command;
  // None of them does anything.
  for (int command : {kCmdItemBoxOpen, kCmdItemBoxWindow, kCmdPlaySpeed}) EXPECT_FALSE(frame->OnCommand(command));
}

TEST_F(FrameCommands, ExitPostsACloseAndTheManualOpensBesideTheProgramOrIsReportedMissing) {
  frame->OnCommand(kCmdExit);
  EXPECT_TRUE(host.closePosted);
  EXPECT_FALSE(host.closed);

  const std::filesystem::path manual = os::ToFileSystemPath(GetModuleFolder() + "manual.pdf");
  std::filesystem::remove(manual);
  const size_t logged = host.log.size();
  const size_t shown = boxes.Count();
  frame->OnCommand(kCmdHelp);
  EXPECT_EQ(host.log.size(), logged);  // nothing handed to the desktop
  ASSERT_EQ(boxes.Count(), shown + 1);
  EXPECT_EQ(boxes.Last().TextUtf8(), "マニュアルが見つかりません。\n" + os::Cp932ToUtf8(GetModuleFolder()) + "manual.pdf");

  { std::ofstream(manual) << "%PDF-1.4\n"; }
  frame->OnCommand(kCmdHelp);
  ASSERT_EQ(host.log.size(), logged + 1);
  const std::string& opened = host.log.back();
  EXPECT_EQ(opened, "Shell " + GetModuleFolder() + "manual.pdf");
  EXPECT_EQ(boxes.Count(), shown + 1);

  // A desktop with no viewer for it: said, not left silent.
  host.shellOpens = false;
  frame->OnCommand(kCmdHelp);
  std::filesystem::remove(manual);
  ASSERT_EQ(boxes.Count(), shown + 2);
  EXPECT_EQ(boxes.Last().TextUtf8(), "マニュアルを開けませんでした。\n" + os::Cp932ToUtf8(GetModuleFolder()) + "manual.pdf");
}

}  // namespace
}  // namespace korvel::shell::testing
