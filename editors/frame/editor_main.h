#pragma once
// The start that the character and costume editors share: Qt and the GL
// driver, the message boxes and notices, the start-up checks under the
// suite's lock, the settings, the full-screen test on the last adapter, the
// main frame and the engine, then the event loop. Each editor brings its
// names, its settings key and its frame.
#include <functional>
#include <memory>

#include "editors/frame/editor_frame.h"

namespace pindle::app {

struct EditorMainConfig {
  const char* applicationName;  // Qt's application name ("Pindle", "Ostra")
  const char* titleUtf8;        // the editor's title in boxes and notices
  const char* registryKey;      // where its settings are read and written
  // The program's main frame over the settings.
  std::function<std::unique_ptr<EditorFrame>(PindleSettings&, bool fullScreenStart)> makeFrame;
};

// Runs one editor to its end; the process's exit status.
int RunEditorMain(int argc, char** argv, const EditorMainConfig& config);

}  // namespace pindle::app
