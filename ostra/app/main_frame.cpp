/*
 * Sets up the shared editor frame as the costume editor by filling in a configuration: texts,
 * registry key and a factory for the view. The frame's constructor gets it complete, so MainFrame
 * itself adds no steps.
 */
#include "ostra/app/main_frame.h"

#include "editors/open_dialog_ui/character_open_dialog.h"
#include "ostra/editor/ostra_texts.h"
#include "ostra/screen/costume_screen.h"

namespace ostra::app {

namespace {

pindle::app::EditorFrameConfig OstraFrameConfig() {
  pindle::app::EditorFrameConfig c;
  c.titleUtf8 = kOstraTitle;
  c.aboutCaptionUtf8 = kOstraTitle;  // the dialog takes the program's title as its caption
  c.aboutTextUtf8 = kAboutText;
  c.registryKey = kOstraRegistryKey;
  c.settingsItemUtf8 = kSettingsItem;
  c.makeView = [](PindleSettings& settings, pindle::ViewServices services,
                  QWidget* frame) -> std::unique_ptr<pindle::EditorView> {
    CostumeServices costume;
    // The pointer is captured by value because the callback lives on in the view after makeView
    // has returned.
    costume.runOpenDialog = [frame](editors::CharacterLoadRequest& request) {
      return editors::RunCharacterOpenDialog(request, nullptr, CostumeOpenOptions(), frame);
    };
    // MainFrame::View casts the frame's view to CostumeView unchecked, so this factory must return
    // that type.
    return std::make_unique<CostumeView>(settings, std::move(services), std::move(costume));
  };
  return c;
}

}  // namespace

MainFrame::MainFrame(PindleSettings& settings, bool fullScreenStart)
    : EditorFrame(settings, fullScreenStart, OstraFrameConfig()) {}

}  // namespace ostra::app
