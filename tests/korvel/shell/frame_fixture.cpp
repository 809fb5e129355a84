/*
 * Implements the recorders behind the frame tests and the fixture that joins them. Dialogs take
 * their answers from queues in the order a test filled them, window rectangles are kept as plain
 * data, and file operations are logged and then succeed or fail as the test has set. The fixture's
 * constructor starts the application object before it builds the frame on top of it.
 */
#include "tests/korvel/shell/frame_fixture.h"

#include <algorithm>

#include "engine/util/registry.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/paths.h"

namespace korvel::shell::testing {

std::optional<OpenProjectChoice> FakeFrameHost::ShowOpenProjectDialog() {
  log.push_back("OpenDialog");
  // The request is logged before this check, so a cancelled dialog still shows in the log.
  if (openAnswers.empty()) return std::nullopt;
  OpenProjectChoice c = openAnswers.front();
  openAnswers.pop_front();
  return c;
}

std::optional<std::string> FakeFrameHost::ShowSaveProjectDialog(const std::string& initialNameCp932) {
  log.push_back("SaveDialog");
  // Kept apart from the log, so a test can check which name the frame offered.
  saveDialogNames.push_back(initialNameCp932);
  if (saveAnswers.empty()) return std::nullopt;
  std::string path = saveAnswers.front();
  saveAnswers.pop_front();
  return path;
}

std::optional<ScreenFileChoice> FakeFrameHost::ShowScreenProjectionDialog() {
  log.push_back("ScreenDialog");
  if (screenAnswers.empty()) return std::nullopt;
  ScreenFileChoice c = screenAnswers.front();
  screenAnswers.pop_front();
  return c;
}

int FakeFrameHost::AskInsertQuestion(std::string_view textUtf8, std::string_view captionUtf8) {
  questions.emplace_back(textUtf8);
  // 2 is the answer for a closed box. The texts go to questions and not to log, and the caption is
  // not kept.
  if (questionAnswers.empty()) return 2;
  const int answer = questionAnswers.front();
  questionAnswers.pop_front();
  return answer;
}

void FakeFrameHost::SetMenuChecked(int command, bool on) {
  if (on)
    checked.insert(command);
  else
    checked.erase(command);
}

bool FakeFrameHost::EditorWindowRect(EditorWindow window, WindowRect* rect) const {
  // Frame client coordinates: the view's origin lies at (2, 26).
  const WindowRect& r = windows[size_t(window)];
  *rect = {r.left + 2, r.top + 26, r.right + 2, r.bottom + 26};
  return true;
}

void FakeFrameHost::MoveEditorWindow(EditorWindow window, int x, int y) {
  WindowRect& r = windows[size_t(window)];
  // Keeps the size: the second window, 504 by 555, moved to (10, 20) becomes {10, 20, 514, 575}. x
  // and y are view coordinates, without the offset that EditorWindowRect adds.
  r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
}

void FakeFrameHost::PlaceEditorWindow(EditorWindow window, int x, int y, int width, int height) {
  windows[size_t(window)] = {x, y, x + width, y + height};
}

int FakeEditData::OpenProjectFile(const std::string& pathCp932) {
  log.push_back("Open " + pathCp932);
  return readable.count(pathCp932) ? 0 : 1;
}

bool FakeEditData::SaveProject(const std::string& pathCp932) {
  log.push_back("Save " + pathCp932);
  // A failed save appears in log but not in saved, which lets a test tell an attempt from a
  // written file.
  if (savesWork) saved.push_back(pathCp932);
  return savesWork;
}

void FakeEditorWindows::SetCurrentPosition(int ticks) {
  // As the timeline view does: a negative position is ignored, the end clamps.
  if (ticks < 0) return;
  // A step from 35990 to 36030 ends at 36000 with the default length.
  position = std::min(ticks, length);
}

void FakeEditorWindows::SetMusicVolume(int volume, int balance) { musicVolume = volume; }

FrameTest::FrameTest() {
  ShellServices services;
  services.mountPackages = [] {};
  services.readCustomCameras = [] {};
  services.loadContentCatalog = [] {};
  // Render settings exist: the start-up shows no first-run notice.
  WriteRegDword(kEditorKeyPath, "HDR", 0);
  app = std::make_unique<CTevoraKorvelApp>(shellWindows, services);
  app->InitInstance();
  frame = std::make_unique<CMainFrame>(host, *app, edit, windows);
}

std::string FrameTest::PathInHome(const std::string& name) const { return home.EnginePath(name); }

void FrameTest::WriteFile(const std::string& pathCp932) const {
  // A stub is enough, since FakeEditData goes by its readable set and does not look at the file.
  testsupport::WriteFileBytes(os::ToFileSystemPath(pathCp932), "EDT");
}

}  // namespace korvel::shell::testing
