#pragma once
// The program's edit data until the project state and its file format join:
// it keeps the project path and the default options; reading and writing a
// project file is refused with a message, so nothing is ever reported as
// loaded or saved that was not.
#include "korvel/shell/editor_access.h"

namespace korvel::app {

class PlaceholderEditData : public korvel::shell::EditDataAccess {
 public:
  int OpenProjectFile(const std::string& pathCp932) override;
  bool SaveProject(const std::string& pathCp932) override;
};

// The one instance of the program.
PlaceholderEditData& ProgramEditData();
korvel::shell::EditorWindowsAccess& ProgramEditorWindows();

}  // namespace korvel::app
