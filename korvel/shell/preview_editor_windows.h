#pragma once
// The editor windows as the program has them so far: the stage screen's
// picture or video goes to the preview and the engine polls the input; every
// other relay does nothing until its window exists.
#include "korvel/shell/editor_access.h"

namespace korvel::shell {

class PreviewEditorWindows : public EditorWindowsAccess {
 public:
  // A file the screen cannot show is reported as "[ path ] の読み込みに失敗しました"
  // with the reason; the screen then shows nothing.
  bool SetStageScreenImage(const std::string& pathCp932) override;
  bool SetStageScreenMovie(const std::string& pathCp932) override;
  void ClearStageScreen() override;
  // One engine tick that only waits for the frame period and polls the mouse
  // and the keyboard: the mouse camera turned on starts from the input as it
  // is now, not from what gathered while nothing polled.
  void RunEngineTickWithoutRendering() override;
};

}  // namespace korvel::shell
