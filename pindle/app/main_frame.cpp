/*
 * Sets up the character editor's window: the shared EditorFrame receives a config with this
 * editor's texts, settings key and a factory for its view.
 */
#include "pindle/app/main_frame.h"

#include "editors/startup/editor_texts.h"
#include "pindle/editor/program_screen_rules.h"

namespace pindle::app {

namespace {

// The program's screen rules live as long as the view that calls them.
struct RulesHolder {
  ProgramScreenRules rules;
};

// RulesHolder is the first base, so the rules exist before CharacterView takes its reference to
// them and are destroyed only after it. Swapping the bases would break both.
class ProgramCharacterView : private RulesHolder, public CharacterView {
 public:
  ProgramCharacterView(PindleSettings& settings, ViewServices services)
      : CharacterView(rules, settings, std::move(services)) {}
};

EditorFrameConfig PindleFrameConfig() {
  EditorFrameConfig c;
  c.titleUtf8 = kEditorTitle;
  c.aboutCaptionUtf8 = kEditorTitle;
  c.aboutTextUtf8 = "キャラクターをパーツから作るエディタ";
  c.registryKey = kPindleRegistryKey;
  c.settingsItemUtf8 = "設定(&C)";
  c.makeView = [](PindleSettings& settings, ViewServices services, QWidget*) -> std::unique_ptr<EditorView> {
    return std::make_unique<ProgramCharacterView>(settings, std::move(services));
  };
  return c;
}

}  // namespace

MainFrame::MainFrame(PindleSettings& settings, bool fullScreenStart)
    : EditorFrame(settings, fullScreenStart, PindleFrameConfig()) {}

}  // namespace pindle::app
