#pragma once
// Where Qt keeps its own settings (the file dialogs' history and view): in the
// suite's settings folder beside the programs' own store, so that everything
// the programs write stays under the folders TEVORA_HOME or XDG roots.

namespace ui {

// Points Qt's per-user settings files at os::UserConfigFolder(). Call once at
// start, before the first file dialog is made.
void KeepQtSettingsInUserConfig();

}  // namespace ui
