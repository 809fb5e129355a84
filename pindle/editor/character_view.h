// The character editor's view without its widgets: the shared editor view
// (engine, model groups, preview motion, frames) with the character editor's
// screen, its clicks turned into part changes, the motion file command and
// the file commands of character files with their questions and notices.
// Dialogs it needs come through ViewServices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/view/editor_view.h"
#include "pindle/editor/editor_input.h"
#include "pindle/editor/screen_rules.h"

namespace pindle {

// "x" and "x.CHF" become "x.chf" and "x.CHF.chf": the extension test is case-sensitive.
std::string CharacterFilePathFor(const std::string& chosen);
// The window title of a path: "<name.ext> - <title>", or the title alone for "".
std::string TitleForPath(const std::string& pathUtf8);

class CharacterView : public EditorView, public ViewActions {
 public:
  CharacterView(ScreenRules& rules, PindleSettings& settings, ViewServices services);
  ~CharacterView() override;

  EditorInput& Input() { return m_input; }
  ScreenInput& Screen() override { return m_input; }

  // [SECTION] Commands
  void NewCharacter();
  void LoadCharacterFile();
  bool SaveCharacterFile();
  bool SaveCharacterFileAs();
  void LoadMotionFile();
  bool QuerySaveChanges() override;
  void FileNew() override { NewCharacter(); }
  void FileOpen() override { LoadCharacterFile(); }
  // A character file named at start: read as Open reads the file its dialog chose.
  void OpenDocumentFile(const std::string& pathUtf8) override;
  bool FileSave() override { return SaveCharacterFile(); }
  bool FileSaveAs() override { return SaveCharacterFileAs(); }
  const std::string& DocumentName() const override { return m_filePath; }

  // The view's state, for its title and tests.
  bool Modified() const override { return m_modified; }
  bool HasFileName() const { return m_hasFileName; }
  const std::string& FilePath() const { return m_filePath; }

  // [SECTION] ViewActions (the screen's elements and the 3D picture)
  void ResetCamera() override { Camera().Reset(); }
  void ZoomIn() override { Camera().ZoomIn(); }
  void ZoomOut() override { Camera().ZoomOut(); }
  void Rotate(int d) override { Camera().Rotate(d); }
  void Pan(int dx, int dy) override { Camera().Pan(dx, dy); }
  void OpenCharacter() override { LoadCharacterFile(); }
  void SaveCharacterAs() override { SaveCharacterFileAs(); }
  void PartCellClick(int cell, int element) override;
  void PartCellRightClick(int cell, int element) override;
  void SetModified() override { m_modified = true; }

 protected:
  ScreenFreer InitScreenState() override;
  void RebuildLists() override;
  void HeldButtonsFrame() override { m_input.Frame(); }

 private:
  // Open's steps after the file was chosen (UTF-8 path): the read, the
  // wearing rules and the repairs, the lists and the title; a file that
  // cannot be read leaves the character as it was, and says so.
  void ReadCharacterFile(const std::string& path);
  void AfterPartChange(int element);
  void SetTitleFromPath(const std::string& path);
  void ResetHistory();
  bool WriteTo(const std::string& pathUtf8);

  ScreenRules& m_rules;
  EditorInput m_input;

  bool m_modified = false;
  bool m_hasFileName = false;
  std::string m_filePath;  // UTF-8
  std::vector<uint8_t> m_history;
};

}  // namespace pindle
