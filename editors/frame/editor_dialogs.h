#pragma once
// The editors' dialogs: version, settings, the oversized-part warning (the
// character editor's) and the file choosers.
#include <string>

#include <QWidget>

#include "editors/startup/settings_dialog_model.h"

namespace pindle::app {

// The version dialog: the caption, then the title run together with the
// version text, and a line about the program.
void RunAboutDialog(QWidget* parent, const char* captionUtf8, const char* titleUtf8, const char* aboutUtf8);
// The settings dialog on the engine's values; true on OK with the block filled.
// *switchOff tells that the stored multisample mode is not supported here.
bool RunSettingsDialog(QWidget* parent, const SettingsDialogInput& in, int block[11], bool* switchOff);
// The oversized-part warning; true when "don't show again" was checked. Only
// OK closes it.
bool RunOversizedWarning(QWidget* parent);
// File choosers for a "Name (*.ext)|*.ext||" filter; UTF-8, empty when cancelled.
std::string ChooseOpenFile(QWidget* parent, const char* filter);
std::string ChooseSaveFile(QWidget* parent, const char* filter, const std::string& initial);

}  // namespace pindle::app
