#include "pindle/app/pindle_main.h"

#include <memory>

#include "pindle/app/editor_main.h"
#include "pindle/app/main_frame.h"
#include "pindle/editor/pindle_settings.h"
#include "pindle/editor/pindle_texts.h"

namespace pindle::app {

int PindleMain(int argc, char** argv) {
  return RunEditorMain(argc, argv,
                       {"Pindle", kEditorTitle, kPindleRegistryKey, [](PindleSettings& settings, bool fullScreen) {
                          return std::make_unique<MainFrame>(settings, fullScreen);
                        }});
}

}  // namespace pindle::app
