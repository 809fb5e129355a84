#pragma once
// The editor windows as the program has them so far: the stage screen's
// picture or video goes to the preview; every other relay does nothing until
// its window exists.
#include "korvel/shell/editor_access.h"

namespace korvel::shell {

class PreviewEditorWindows : public EditorWindowsAccess {
 public:
  // A file the screen cannot show is reported as "[ path ] の読み込みに失敗しました"
  // with the reason; the screen then shows nothing.
  bool SetStageScreenImage(const std::string& pathCp932) override;
  bool SetStageScreenMovie(const std::string& pathCp932) override;
  void ClearStageScreen() override;
};

}  // namespace korvel::shell
