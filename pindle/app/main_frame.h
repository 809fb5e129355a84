#pragma once
// The character editor's one window: the editors' frame with the character
// editor's view, title and settings key.
#include "editors/frame/editor_frame.h"
#include "pindle/editor/character_view.h"

namespace pindle::app {

class MainFrame : public EditorFrame {
  Q_OBJECT

 public:
  // fullScreenStart: the settings ask for a full-screen start and allow it.
  MainFrame(PindleSettings& settings, bool fullScreenStart);
  CharacterView& View() { return static_cast<CharacterView&>(BaseView()); }
};

}  // namespace pindle::app
