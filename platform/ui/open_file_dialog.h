#pragma once
// The programs' open-file dialog: one existing file, chosen from a filter in
// the programs' form ("Motions (*.dxanm)|*.dxanm;*.x|All files|*.*||"). The
// dialog never leaves the process's current directory changed. Names and
// paths are CP932, as the programs keep them.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace ui {

// The filter as Qt's file dialogs take it: "Motions (*.dxanm *.x);;All files (*.*)".
QString ToQtFileFilter(std::string_view filterCp932);

// Runs the dialog modally, starting at initialNameCp932. out is emptied
// first and receives the chosen path (CP932). Returns 1 when a file was
// chosen, 2 when the user cancelled, and 2 as well when the current
// directory could not be read or restored.
int ShowOpenFileDialog(std::string_view initialNameCp932, std::string_view filterCp932, std::string* out,
                       QWidget* parent = nullptr);

// What stands in for the dialog in tests and unattended runs: given the
// initial name (UTF-8) and the Qt filter, the chosen path (UTF-8) or nothing
// for a cancel. Returns the handler it replaced; nullptr restores the dialog.
using OpenFileDialogHandler = std::function<std::optional<std::string>(const std::string&, const QString&)>;
OpenFileDialogHandler SetOpenFileDialogHandler(OpenFileDialogHandler handler);

}  // namespace ui
