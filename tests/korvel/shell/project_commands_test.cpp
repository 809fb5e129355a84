// The project file commands: when they ask about saving, which names they
// write, what a failed save or open leaves behind, the recent and backup
// menus, and dropped files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "korvel/shell/project_file_names.h"
#include "korvel/shell/recent_file_list.h"
#include "korvel/shell/stored_path.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "tests/korvel/shell/frame_fixture.h"

namespace korvel::shell::testing {
namespace {

// Follows the UTF-8 path directly, so the leading space belongs to the question.
constexpr const char* kOverwriteTail = " は既に存在します。\n上書きしますか？";

using ProjectCommands = FrameTest;

// Matches a whole log line at any position, for tests that care whether a step happened but not
// what else was logged around it.
bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(ProjectCommands, OpenAndNewAskAboutSavingOnlyWhenThereAreUnsavedEdits) {
  edit.saveConfirm = 1;
  // The save option is on but no steps are unsaved, which counts as unchanged: both commands must
  // go ahead without a box.
  edit.unsavedChanges = 0;
  frame->OnCommand(kCmdOpenProject);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(Logged(host.log, "OpenDialog"));
  frame->OnCommand(kCmdNewProject);
  EXPECT_EQ(boxes.Count(), 0u);

  edit.unsavedChanges = 1;
  // Cancel ends the command at the question, so the project is still there for the second command
  // to ask about, with its own wording.
  boxes.Answer(os::IDCANCEL);
  frame->OnCommand(kCmdNewProject);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "新規作成する前に現在の作業データの変更を保存しますか？");
  EXPECT_EQ(boxes.Last().flags, os::MB_YESNOCANCEL | os::MB_ICONQUESTION);

  edit.unsavedChanges = 2;
  boxes.Answer(os::IDCANCEL);
  frame->OnCommand(kCmdOpenProject);
  EXPECT_EQ(boxes.Last().TextUtf8(), "ファイルを読み込む前に現在の作業データの変更を保存しますか？");
}

TEST_F(ProjectCommands, CancelAtAnyQuestionLeavesTheProjectUntouched) {
  edit.SetProjectPath(PathInHome("mine.edf"));
  app->ProjectDirty = 1;
  host.title = "mine.edf - Tevora -コルヴェル-";
  for (int command : {kCmdNewProject, kCmdOpenProject}) {
    boxes.Answer(os::IDCANCEL);
    frame->OnCommand(command);
  }
  // Yes, then the save dialog cancelled.
  boxes.Answer(os::IDYES);
  // No save answer is queued, so the save dialog counts as cancelled. New must then stop as if the
  // question itself had been cancelled; going on would drop edits the user had just asked to keep.
  // The empty edit log shows that neither a reset nor an open was reached.
  frame->OnCommand(kCmdNewProject);
  EXPECT_EQ(edit.GetProjectPath(), PathInHome("mine.edf"));
  EXPECT_EQ(app->ProjectDirty, 1);
  EXPECT_TRUE(edit.log.empty());
  EXPECT_EQ(host.title, "mine.edf - Tevora -コルヴェル-");
}

TEST_F(ProjectCommands, NewResetsTheProjectAndTitlesItNew) {
  edit.SetProjectPath(PathInHome("mine.edf"));
  app->ProjectDirty = 1;
  // No goes ahead without saving, so the changed flag must be cleared by the reset itself.
  boxes.Answer(os::IDNO);
  frame->OnCommand(kCmdNewProject);
  EXPECT_EQ(edit.GetProjectPath(), "");
  EXPECT_EQ(app->ProjectDirty, 0);
  EXPECT_EQ(edit.log, std::vector<std::string>{"ResetProject"});
  EXPECT_EQ(host.title, "新規プロジェクト - Tevora -コルヴェル-");
}

TEST_F(ProjectCommands, SaveAsGivesEveryNameTheProjectExtension) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  // Only the last extension of the last path part is replaced, and only when it is not exactly
  // ".edf". "x.edf.EDF" loses ".EDF" and gains ".edf", giving "x.edf.edf"; in "a.b/x" the dot
  // stands before the slash, so the extension is appended.
  const Case cases[] = {
      {"x.txt", "x.edf"},
      {"x", "x.edf"},
      {"x.edf", "x.edf"},
      {"x.EDF", "x.edf"},  // only ".edf" itself stays
      {"x.Edf", "x.edf"},
      {"x.edf.EDF", "x.edf.edf"},
      {"a.b/x", "a.b/x.edf"},  // a dot in a folder is no extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The edit object lives through the whole loop; without clearing, the names of earlier cases
    // would still be in the list.
    edit.saved.clear();
    host.saveAnswers = {PathInHome(c.chosen)};
    EXPECT_EQ(frame->SaveProjectAsDialog(""), os::IDOK);
    EXPECT_EQ(edit.saved, std::vector<std::string>{PathInHome(c.written)});
    EXPECT_EQ(edit.GetProjectPath(), PathInHome(c.written));
  }
  // A path with backslashes, checked on the function directly.
  EXPECT_EQ(WithProjectExtension("C:\\d\\name.Edf"), "C:\\d\\name.edf");
}

// A name whose stored form is longer than a project path may be (here a
// Hangul one: seven bytes a letter) is refused where it is chosen, and the
// dialog comes back with it; one that fits is written.
TEST_F(ProjectCommands, SaveAsRefusesANameTooLongToKeepAndAsksAgain) {
  // The loop adds letters until one more would pass the limit, so the name built after it is the
  // shortest of its kind that is refused. A length check that is too generous by a whole letter
  // would let it through.
  std::string letters;
  while (PathInHome(letters + "한.edf").size() <= kMaxStoredPathBytes) letters += "한";
  const std::string tooLong = PathInHome(letters + "한.edf");
  const std::string fits = PathInHome("한.edf");
  ASSERT_GT(tooLong.size(), kMaxStoredPathBytes);
  // The dialog takes the answers in order: the first is refused, the second is accepted within the
  // same call.
  host.saveAnswers = {tooLong, fits};
  EXPECT_EQ(frame->SaveProjectAsDialog(""), os::IDOK);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), os::WrapPathForMessage(os::Cp932ToUtf8(tooLong), 48) + "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。");
  EXPECT_EQ(host.saveDialogNames.size(), 2u) << "the dialog is shown again";
  EXPECT_EQ(edit.saved, std::vector<std::string>{fits});

  // Cancelled the second time: nothing is written.
  edit.saved.clear();
  // With a single answer queued, the repeated dialog finds none and counts as cancelled, which
  // also ends the loop of asking again.
  host.saveAnswers = {tooLong};
  EXPECT_NE(frame->SaveProjectAsDialog(""), os::IDOK);
  EXPECT_TRUE(edit.saved.empty());
}

TEST_F(ProjectCommands, AnExistingFileUnderTheSwappedExtensionIsAskedAboutAgain) {
  WriteFile(PathInHome("x.edf"));
  // The chosen x.txt does not exist, but the name written is x.edf, which does. The check for an
  // existing file therefore has to come after the extension is swapped, or x.edf would be
  // overwritten without a question.
  host.saveAnswers = {PathInHome("x.txt")};
  boxes.Answer(os::IDNO);
  EXPECT_NE(frame->SaveProjectAsDialog(""), os::IDOK);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), os::Cp932ToUtf8(PathInHome("x.edf")) + kOverwriteTail);
  EXPECT_TRUE(edit.saved.empty());

  host.saveAnswers = {PathInHome("x.txt")};
  boxes.Answer(os::IDYES);
  EXPECT_EQ(frame->SaveProjectAsDialog(""), os::IDOK);
  EXPECT_EQ(edit.saved, std::vector<std::string>{PathInHome("x.edf")});
}

TEST_F(ProjectCommands, AFailedSaveKeepsTheChangedFlagThePathAndTheTitle) {
  const std::string mine = PathInHome("mine.edf");
  // The file has to exist, because Save on a missing file turns into Save As and would not try the
  // direct write.
  WriteFile(mine);
  edit.SetProjectPath(mine);
  frame->SetProjectTitle(mine.c_str());
  app->ProjectDirty = 1;
  edit.savesWork = false;

  frame->OnCommand(kCmdSaveProject);
  EXPECT_EQ(app->ProjectDirty, 1);

  host.saveAnswers = {PathInHome("other.edf")};
  // The path and title may move to other.edf only after the write has succeeded. If they moved
  // earlier, the next Save would go to a file that does not hold the project.
  EXPECT_NE(frame->SaveProjectAsDialog(""), os::IDOK);
  EXPECT_EQ(app->ProjectDirty, 1);
  EXPECT_EQ(edit.GetProjectPath(), mine);
  EXPECT_EQ(host.title, "mine.edf - Tevora -コルヴェル-");

  // Closing afterwards still asks about the changes.
  boxes.Answer(os::IDCANCEL);
  // Cancel keeps the window open; the wording of the question is what proves that the project
  // still counts as changed.
  frame->OnClose();
  EXPECT_EQ(boxes.Last().TextUtf8(), "閉じる前に現在の作業データの変更を保存しますか？");
}

TEST_F(ProjectCommands, ASuccessfulSaveClearsTheFlagAndTitlesTheFile) {
  const std::string mine = PathInHome("mine.edf");
  WriteFile(mine);
  edit.SetProjectPath(mine);
  app->ProjectDirty = 1;
  frame->OnCommand(kCmdSaveProject);
  EXPECT_EQ(edit.saved, std::vector<std::string>{mine});
  EXPECT_EQ(app->ProjectDirty, 0);
  EXPECT_EQ(host.title, "mine.edf - Tevora -コルヴェル-");
  // A successful save also puts the file at the head of the recent list.
  EXPECT_EQ((*app->GetRecentFileList())[0], mine);
}

TEST_F(ProjectCommands, SaveToAVanishedFileBecomesSaveAsWithItsName) {
  // The file is never written to disk, so Save cannot go to it directly. The dialog is offered the
  // bare file name, without its folder.
  edit.SetProjectPath(PathInHome("gone.edf"));
  frame->OnCommand(kCmdSaveProject);
  EXPECT_EQ(host.saveDialogNames, std::vector<std::string>{"gone.edf"});
}

TEST_F(ProjectCommands, AFailedOpenKeepsThePreviousProjectAndItsPath) {
  const std::string mine = PathInHome("mine.edf");
  const std::string damaged = PathInHome("damaged.edf");
  WriteFile(damaged);
  edit.SetProjectPath(mine);
  frame->SetProjectTitle(mine.c_str());
  // Each answer is a path and the state of the read-only box. The file exists but is not among the
  // readable ones, so the load itself fails, and the ticked box must not stick to the project that
  // stays.
  host.openAnswers = {{damaged, true}};
  frame->OnCommand(kCmdOpenProject);
  EXPECT_TRUE(Logged(edit.log, "Open " + damaged));
  EXPECT_EQ(edit.GetProjectPath(), mine);
  EXPECT_EQ(host.title, "mine.edf - Tevora -コルヴェル-");
  EXPECT_EQ(frame->ReadOnlyProject, 0);
  EXPECT_FALSE(Logged(windows.log, "Replaced"));

  // A later Save writes the current data to its own file, not the damaged one.
  WriteFile(mine);
  frame->OnCommand(kCmdSaveProject);
  EXPECT_EQ(edit.saved, std::vector<std::string>{mine});
}

TEST_F(ProjectCommands, AnOpenedProjectTakesThePathTheTitleAndTheReadOnlyBox) {
  const std::string theirs = PathInHome("theirs.edf");
  WriteFile(theirs);
  edit.readable = {theirs};
  app->ProjectDirty = 1;
  // The project is marked as changed, so the save question comes first; No lets the open go on,
  // and the load then clears the flag.
  boxes.Answer(os::IDNO);
  host.openAnswers = {{theirs, true}};
  frame->OnCommand(kCmdOpenProject);
  EXPECT_EQ(edit.GetProjectPath(), theirs);
  EXPECT_EQ(app->ProjectDirty, 0);
  EXPECT_EQ(frame->ReadOnlyProject, 1);
  EXPECT_EQ(host.title, "theirs.edf (読み取り専用) - Tevora -コルヴェル-");
  // The preview is stopped before the load.
  EXPECT_EQ(windows.log.front(), "Click 1004");
}

TEST_F(ProjectCommands, ABackupOpensReadOnlySoThatSaveAsksForAName) {
  WriteFile(BackupFilePath(3));
  edit.readable = {BackupFilePath(3)};
  // The offset from kCmdBackupFirst is the backup's slot, the same number BackupFilePath takes.
  frame->OnCommand(kCmdBackupFirst + 3);
  EXPECT_EQ(edit.GetProjectPath(), BackupFilePath(3));
  EXPECT_EQ(boxes.Count(), 0u);  // nothing changed: no question

  frame->OnCommand(kCmdSaveProject);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "読み取り専用のファイルです。\n名前を付けて保存してください。");
  EXPECT_EQ(boxes.Last().flags, os::MB_OK | os::MB_ICONINFORMATION);
  // This backup names no project of its own, so the dialog starts with an empty name rather than
  // the backup's. It has no answer queued, and nothing is written.
  EXPECT_EQ(host.saveDialogNames, std::vector<std::string>{""});
  EXPECT_TRUE(edit.saved.empty());
}

TEST_F(ProjectCommands, ABackupThatNamesItsProjectShowsThatNameReadOnlyAndOffersItToSaveAs) {
  const std::string own = PathInHome("作品.edf");
  WriteFile(BackupFilePath(0));
  edit.readable = {BackupFilePath(0)};
  // With a source recorded, the title shows the project's name, while the data comes from the
  // backup file.
  edit.backupSource = own;
  frame->OnCommand(kCmdBackupFirst);
  EXPECT_EQ(frame->ReadOnlyProject, 1);
  EXPECT_EQ(host.title, "作品.edf (読み取り専用) - Tevora -コルヴェル-");

  // Save and Save As both offer the project's own file, in its own folder.
  frame->OnCommand(kCmdSaveProject);
  host.saveAnswers = {own};
  EXPECT_EQ(frame->SaveProjectAsDialog(""), os::IDOK);
  EXPECT_EQ(host.saveDialogNames, (std::vector<std::string>{own, own}));
  EXPECT_EQ(edit.saved, std::vector<std::string>{own});
  EXPECT_EQ(frame->ReadOnlyProject, 0);
  EXPECT_EQ(host.title, "作品.edf - Tevora -コルヴェル-");
}

TEST_F(ProjectCommands, AfterABackupTheNextProjectOpenedOrSavedIsWritable) {
  const std::string mine = PathInHome("mine.edf");
  WriteFile(mine);
  WriteFile(BackupFilePath(2));
  edit.readable = {BackupFilePath(2), mine};
  // Two ways to open a project that never pass through the open dialog and its read-only box, so
  // each has to clear the flag left by the backup.
  const struct {
    const char* name;
    std::function<void()> open;
  } ways[] = {
      {"recent",
       [&] {
         app->GetRecentFileList()->Add(mine);  // first in the list
         frame->OnCommand(kCmdRecentFirst);
       }},
      {"drop", [&] { frame->OnDropFiles({mine}); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Each pass opens the backup again, and the asserts confirm the flag is 1 beforehand;
    // otherwise the 0 checked after opening would prove nothing.
    frame->OnCommand(kCmdBackupFirst + 2);
    ASSERT_EQ(edit.GetProjectPath(), BackupFilePath(2));
    ASSERT_EQ(frame->ReadOnlyProject, 1);
    way.open();
    ASSERT_EQ(edit.GetProjectPath(), mine);
    EXPECT_EQ(frame->ReadOnlyProject, 0);
    edit.saved.clear();
    // Boxes add up over the passes, so the count is compared with the one taken just before the
    // save.
    const size_t shown = boxes.Count();
    frame->OnCommand(kCmdSaveProject);  // Ctrl+S writes the user's file, no read-only notice
    EXPECT_EQ(edit.saved, std::vector<std::string>{mine});
    EXPECT_EQ(boxes.Count(), shown);
  }
  // Saved under a name of the user's own, or replaced by a new project, a backup stops being read-only.
  frame->OnCommand(kCmdBackupFirst + 2);
  host.saveAnswers = {PathInHome("kept.edf")};
  EXPECT_EQ(frame->SaveProjectAsDialog(""), os::IDOK);
  EXPECT_EQ(frame->ReadOnlyProject, 0);
  frame->OnCommand(kCmdBackupFirst + 2);
  frame->OnCommand(kCmdNewProject);
  EXPECT_EQ(frame->ReadOnlyProject, 0);
}

TEST_F(ProjectCommands, ABackupNotOpenedLeavesTheCurrentProjectWritable) {
  const std::string mine = PathInHome("mine.edf");
  WriteFile(mine);
  WriteFile(BackupFilePath(1));
  edit.readable = {BackupFilePath(1)};
  edit.SetProjectPath(mine);
  app->ProjectDirty = 1;
  boxes.Answer(os::IDNO);  // "続行しますか？" No: the current project stays
  // The read-only flag may be set only once the backup has really replaced the project. Set before
  // the question, it would stay on the user's own file after No, and the Save below would show the
  // notice instead of writing.
  frame->OnCommand(kCmdBackupFirst + 1);
  EXPECT_EQ(edit.GetProjectPath(), mine);
  EXPECT_EQ(frame->ReadOnlyProject, 0);
  frame->OnCommand(kCmdSaveProject);
  EXPECT_EQ(edit.saved, std::vector<std::string>{mine});
  // A missing backup taken as a new project under its name is read-only.
  boxes.Answer(os::IDYES);  // nothing changed since the save: only "新規作成しますか？"
  // Slot 7 has no file here, so the command takes the path for missing files, which must set the
  // flag as well.
  frame->OnCommand(kCmdBackupFirst + 7);
  EXPECT_EQ(edit.GetProjectPath(), BackupFilePath(7));
  EXPECT_EQ(frame->ReadOnlyProject, 1);
}

// A project file whose name is too long for the project to keep (its
// backups could not name it, Save could not write back to it) is refused
// with the invalid-name text however it is opened, and nothing is loaded;
// the open dialog is asked again.
TEST_F(ProjectCommands, OpenRefusesAFileWhoseNameIsTooLongToKeepHoweverItIsOpened) {
  // Built as in the Save As test: the shortest name of this kind that passes the limit.
  std::string letters;
  while (PathInHome(letters + "한.edf").size() <= kMaxStoredPathBytes) letters += "한";
  const std::string tooLong = PathInHome(letters + "한.edf");
  const std::string fits = PathInHome("한.edf");
  WriteFile(tooLong);
  WriteFile(fits);
  // The long-named file exists and is readable, so its length is the only thing that can stop it
  // from loading.
  edit.readable = {tooLong, fits};
  edit.SetProjectPath(PathInHome("mine.edf"));
  const std::string refusal = os::WrapPathForMessage(os::Cp932ToUtf8(tooLong), 48) + "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。";
  const struct {
    const char* name;
    std::function<void()> open;
  } ways[] = {
      {"drop", [&] { frame->OnDropFiles({tooLong}); }},
      {"recent",
       [&] {
         app->GetRecentFileList()->Add(tooLong);
         frame->OnCommand(kCmdRecentFirst);
       }},
      {"dialog, then cancelled", [&] {
         // One answer only: after the refusal the dialog is shown again, finds nothing queued and
         // counts as cancelled.
         host.openAnswers = {{tooLong, false}};
         frame->OnCommand(kCmdOpenProject);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const size_t shown = boxes.Count();
    way.open();
    ASSERT_EQ(boxes.Count(), shown + 1);
    EXPECT_EQ(boxes.Last().TextUtf8(), refusal);
    EXPECT_EQ(edit.GetProjectPath(), PathInHome("mine.edf"));
    // The log is not cleared between the ways, so an empty one here covers the earlier passes too.
    EXPECT_TRUE(edit.log.empty()) << edit.log.front();
  }
  // A name that fits, chosen after the refusal, is opened.
  host.openAnswers = {{tooLong, false}, {fits, false}};
  // A single command takes both answers: the long name is refused, the dialog returns, and only
  // the fitting name reaches the load.
  frame->OnCommand(kCmdOpenProject);
  EXPECT_EQ(edit.log, std::vector<std::string>{"Open " + fits});
  EXPECT_EQ(edit.GetProjectPath(), fits);
}

TEST_F(ProjectCommands, AMissingFileOffersANewProjectUnderItsName) {
  const std::string missing = PathInHome("missing.edf");
  // The file is listed but never written to disk.
  app->GetRecentFileList()->Add(missing);
  boxes.Answer(os::IDYES);
  frame->OnCommand(kCmdRecentFirst);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TitleUtf8(), "missing.edf");
  EXPECT_EQ(boxes.Last().TextUtf8(), os::Cp932ToUtf8(missing) + "は見つかりません。新規作成しますか？");
  EXPECT_EQ(boxes.Last().flags, os::MB_YESNO | os::MB_ICONQUESTION);
  // After Yes the project is reset and then takes the missing path as its own, so the title shows
  // the name although there is no such file yet.
  EXPECT_EQ(edit.GetProjectPath(), missing);
  EXPECT_EQ(host.title, "missing.edf - Tevora -コルヴェル-");
  EXPECT_EQ(edit.log, std::vector<std::string>{"ResetProject"});
  // The entry stays in the list.
  EXPECT_EQ((*app->GetRecentFileList())[0], missing);
}

TEST_F(ProjectCommands, ARecentFileAsksToSaveAndADropAsksToContinue) {
  const std::string theirs = PathInHome("theirs.edf");
  WriteFile(theirs);
  edit.readable = {theirs};
  app->ProjectDirty = 1;
  app->GetRecentFileList()->Add(theirs);

  boxes.Answer(os::IDCANCEL);
  frame->OnCommand(kCmdRecentFirst);
  EXPECT_EQ(boxes.Last().TextUtf8(), "ファイルの読み込みを行うと現在の作業データは失われます\n作業データを保存しますか？");

  // The two questions give No different meanings. At the drop's "continue?" No stops the load,
  // while at a question about saving, as for New, No goes ahead without saving.
  boxes.Answer(os::IDNO);
  frame->OnDropFiles({theirs});
  EXPECT_EQ(boxes.Last().TextUtf8(), "ファイルの読み込みを行うと現在の作業データは失われます\n続行しますか？");
  EXPECT_FALSE(Logged(edit.log, "Open " + theirs));  // No keeps the current project

  boxes.Answer(os::IDYES);
  // A drop may mix file kinds: notes.txt comes first and is passed over, and the project file
  // after it is opened.
  frame->OnDropFiles({PathInHome("notes.txt"), theirs});
  EXPECT_TRUE(Logged(edit.log, "Open " + theirs));
  EXPECT_EQ(edit.GetProjectPath(), theirs);
}

TEST_F(ProjectCommands, DroppingOnlyOtherFilesDoesNothing) {
  const std::string text = PathInHome("notes.txt");
  WriteFile(text);
  // The name decides, not the disk: notes.txt exists and is still ignored, and picture.png, which
  // does not exist, raises no question about a missing file.
  frame->OnDropFiles({text, PathInHome("picture.png")});
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(edit.log.empty());
}

TEST_F(ProjectCommands, TheRecentMenuSkipsEmptyRepeatedAndRecoveryEntries) {
  RecentFileList& recent = *app->GetRecentFileList();
  EXPECT_EQ(frame->BuildRecentMenu(), (std::vector<MenuItem>{{kCmdRecentNone, "なし"}}));
  recent.Add("/p/tmpSave00.edf");
  recent.Add("/q/b.edf");
  recent.Add("/p/b.edf");  // shown as the same name as the entry after it
  recent.Add("/p/a.edf");
  // Newest first: a.edf, b.edf, b.edf, tmpSave00.edf.
  const std::vector<MenuItem> expected = {{kCmdRecentFirst, "a.edf"}, {kCmdRecentFirst + 2, "b.edf"}};
  EXPECT_EQ(frame->BuildRecentMenu(), expected);
}

TEST_F(ProjectCommands, TheBackupMenuListsOnlyExistingBackupsWithTheirTimes) {
  EXPECT_EQ(frame->BuildBackupMenu(), (std::vector<MenuItem>{{kCmdBackupNone, "なし"}}));
  WriteFile(BackupFilePath(0));
  WriteFile(BackupFilePath(4));
  const std::vector<MenuItem> items = frame->BuildBackupMenu();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].command, kCmdBackupFirst);
  // The second item belongs to slot 4, so its command is offset by 4 rather than by its row.
  EXPECT_EQ(items[1].command, kCmdBackupFirst + 4);
  // The label counts from one with two digits, so slot 4 reads 05. Searching backwards from
  // position 0 can match only at the start, which makes this a prefix check; the time after it
  // varies from run to run, so only its unit signs are looked for.
  EXPECT_EQ(items[1].textUtf8.rfind("オートバックアップ05 ", 0), 0u) << items[1].textUtf8;
  EXPECT_NE(items[1].textUtf8.find("年 "), std::string::npos);
  EXPECT_NE(items[1].textUtf8.find("秒"), std::string::npos);
  // The inert items do nothing.
  EXPECT_TRUE(frame->OnCommand(kCmdBackupNone));
  EXPECT_TRUE(frame->OnCommand(kCmdRecentNone));
  EXPECT_TRUE(edit.log.empty());
}

}  // namespace
}  // namespace korvel::shell::testing
