#pragma once
// The costume editor's one window: the editors' frame with the costume view,
// its title and settings key, and the open dialog as the view's.
#include "editors/frame/editor_frame.h"
#include "ostra/editor/costume_view.h"

namespace ostra::app {

class MainFrame : public pindle::app::EditorFrame {
  Q_OBJECT

 public:
  // fullScreenStart: the settings ask for a full-screen start and allow it.
  MainFrame(PindleSettings& settings, bool fullScreenStart);
  CostumeView& View() { return static_cast<CostumeView&>(BaseView()); }
};

}  // namespace ostra::app
