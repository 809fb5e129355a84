/*
 * Starts the character editor by giving the shared RunEditorMain its names, its settings key and a
 * factory that builds the MainFrame from the settings.
 */
#include "pindle/app/pindle_main.h"

#include <memory>

#include "editors/frame/editor_main.h"
#include "editors/startup/editor_settings.h"
#include "editors/startup/editor_texts.h"
#include "pindle/app/main_frame.h"

namespace pindle::app {

int PindleMain(int argc, char** argv) {
  return RunEditorMain(argc, argv,
                       {"Pindle", kEditorTitle, kPindleRegistryKey, [](PindleSettings& settings, bool fullScreen) {
                          return std::make_unique<MainFrame>(settings, fullScreen);
                        }});
}

}  // namespace pindle::app
