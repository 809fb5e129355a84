/*
 * Starts the costume editor through the shared editor start, giving it the name, title, registry
 * key and a factory that makes the main frame, and returns its result.
 */
#include "ostra/app/ostra_main.h"

#include <memory>

#include "editors/frame/editor_main.h"
#include "ostra/app/main_frame.h"
#include "ostra/editor/ostra_texts.h"
#include "ostra/screen/costume_screen.h"

namespace ostra::app {

int OstraMain(int argc, char** argv) {
  return pindle::app::RunEditorMain(
      argc, argv, {"Ostra", kOstraTitle, kOstraRegistryKey, [](PindleSettings& settings, bool fullScreen) {
                     return std::make_unique<MainFrame>(settings, fullScreen);
                   }});
}

}  // namespace ostra::app
