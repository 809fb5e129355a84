#pragma once
// Where the programs' file dialogs open when their caller names no folder: in
// the folder of the file last chosen in any of the program's dialogs, else in
// the user's data folder, never in the process's working folder (which is
// wherever the program happened to be started from).
#include <QString>

class QFileDialog;
class QFileInfo;

namespace ui {

// The folder a dialog without a folder of its own opens in: the remembered
// folder while it exists, else the suite's user data folder (made if missing).
QString FileDialogStartFolder();
// Remembers the folder of a file the user chose, for the next dialog.
void RememberFileDialogChoice(const QString& chosenFile);
// Forgets the remembered folder (tests).
void ForgetFileDialogChoice();

// Opens the dialog in the start folder, then selects initial (a file name,
// relative to that folder, or an absolute path that brings its own folder).
// The filter list shows each filter's description alone, and the type column
// names a file by its extension (FileTypeName).
void PrepareFileDialog(QFileDialog& dialog, const QString& initial = QString());
// The type column's name of a file: "CHF ファイル", "ファイル フォルダー".
QString FileTypeName(const QFileInfo& info);
// The initial path for Qt's static file dialogs: initial as it is when it is
// absolute, else initial inside the start folder (the folder alone when empty).
QString FileDialogInitialPath(const QString& initial = QString());

}  // namespace ui
