// The costume editor's view without its widgets: the shared editor view with
// the costume screen (its input, palette mode and camera home), the rebuild
// after every change of what is worn, and the costume file commands: New,
// Open through the character-and-costume open dialog, Save and Save As of
// .drf files, the question before unsaved changes are dropped, and the title.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/open_dialog/character_open_dialog_logic.h"
#include "editors/view/editor_view.h"
#include "ostra/editor/costume_input.h"

class CharacterRecord;

namespace ostra {

// What the costume view asks of its widgets beyond the shared services.
struct CostumeServices {
  // Runs the open dialog on the request; the request's result flags.
  std::function<uint32_t(editors::CharacterLoadRequest&)> runOpenDialog;
};

// The open dialog's options in the costume editor (its title on the boxes,
// the costume editor's rules).
editors::CharacterOpenOptions CostumeOpenOptions();

// "x" and "x.DRF" become "x.drf" and "x.DRF.drf": the extension test is case-sensitive.
std::string DressFilePathFor(const std::string& chosen);
// The window title for a costume file name (UTF-8) and the slot's character:
// "name.drf(character) - title", "name.drf - title" without a character
// label, the title alone for an empty name. The character label is the
// preset's name for a database character, else the character file's name.
std::string CostumeTitle(const std::string& nameUtf8, int slot);

class CostumeView : public pindle::EditorView, public CostumeActions {
 public:
  static constexpr pindle::CameraHome kCameraHome{0, -25, 450, 9};
  static constexpr uint32_t kOpenNotRun = 0xF0000000;

  CostumeView(PindleSettings& settings, pindle::ViewServices services, CostumeServices costume);
  ~CostumeView() override;

  CostumeInput& Input() { return m_input; }
  pindle::ScreenInput& Screen() override { return m_input; }

  // [SECTION] File commands
  void FileNew() override;
  void FileOpen() override;
  // A file named at start, opened as the open dialog's OK opens it with the
  // file in its field: a character file (".chf") on its default costume; any
  // other file as a costume file, on the character it was made for (as with
  // the dialog's "衣装作成時のキャラクターデータを参照する" checked).
  void OpenDocumentFile(const std::string& pathUtf8) override;
  bool FileSave() override;
  bool FileSaveAs() override;
  bool QuerySaveChanges() override;
  const std::string& DocumentName() const override { return m_costumeName; }

  // The view's state, for its title and tests.
  bool Modified() const override { return m_modified; }
  bool HasPath() const { return m_hasPath; }
  bool CharacterLoaded() const { return m_characterLoaded; }
  uint32_t LastOpenResult() const { return m_lastOpenResult; }
  const std::string& CharacterPath() const { return m_characterPath; }
  const std::vector<uint8_t>& History() const { return m_history; }

  // [SECTION] CostumeActions (the screen's elements and the 3D picture)
  void ResetCamera() override { Camera().Reset(); }
  void ZoomIn() override { Camera().ZoomIn(); }
  void ZoomOut() override { Camera().ZoomOut(); }
  void Rotate(int d) override { Camera().Rotate(d); }
  void Pan(int dx, int dy) override { Camera().Pan(dx, dy); }
  void OpenCostume() override { FileOpen(); }
  void SaveCostumeAs() override { FileSaveAs(); }
  void WearChanged(int element) override;

 protected:
  ScreenFreer InitScreenState() override;
  void RebuildLists() override;
  void HeldButtonsFrame() override { m_input.Frame(); }
  void AfterPartsLoaded(int first) override;

 private:
  using OpenDialogRun = std::function<uint32_t(editors::CharacterLoadRequest&)>;
  // Open's steps around the dialog, which `run` stands for.
  void OpenThrough(const OpenDialogRun& run);
  // Fills the request, runs the dialog and takes its results; its flags.
  uint32_t RunOpenDialog(const OpenDialogRun& run);
  // The end of New and Open: the model rebuilt and the lists refilled; then
  // the start screen left for page 0, the list refreshed, the palettes rebuilt.
  void ShowNewCostume();
  void ShowScreenForCostume();
  void SetTitleFromPath(const std::string& nameUtf8);
  void TakeSnapshot();
  bool CostumeEqualsSnapshot() const;
  void ResetHistory();
  bool WriteTo(const std::string& pathUtf8);

  CostumeServices m_costume;
  CostumeInput m_input;

  bool m_modified = false;
  bool m_hasPath = false;
  bool m_characterLoaded = false;
  uint32_t m_lastOpenResult = kOpenNotRun;
  std::string m_costumeName;    // UTF-8: the costume file, or "新規ファイル.drf"
  std::string m_characterPath;  // UTF-8: the character file the open dialog last reported
  std::unique_ptr<CharacterRecord> m_snapshot;
  std::vector<uint8_t> m_history;
};

}  // namespace ostra
