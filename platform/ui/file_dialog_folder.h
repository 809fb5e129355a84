#pragma once
// Where the programs' file dialogs open when their caller names no folder.
// Each kind of file keeps its own last folder (projects, music, voices,
// pictures, movies, characters, costumes, anything else), the folder of the
// file last chosen in a dialog for that kind, kept in the settings store so
// that it outlives the run; a kind never chosen before opens in the user's
// documents folder (their home when there is none), never in the process's
// working folder (which is wherever the program happened to be started from).
// A dialog's kind follows from its filters: the programs' filters name the
// files they take.
#include <QFileDialog>
#include <QString>
#include <QStringList>

class QFileInfo;

namespace ui {

// Qt's file dialog, in which a typed name of a folder (in the folder shown,
// or a whole path) goes into that folder when the dialog is accepted, as a
// click on it does, whatever default suffix the dialog has: Qt's own dialog
// weighs a typed relative name against the process's working folder, and
// with a default suffix takes a folder's name for a file's, so that Open
// asked for "name.edf" and Save wrote it.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void accept() override;
};

enum class FileKind { kOther, kProject, kMusic, kVoice, kPicture, kMovie, kCharacter, kCostume };

// The kind of file a dialog with these Qt name filters chooses, by the
// patterns of its first filter that names a known extension: "*.edf" projects,
// a list with "*.vsq" voices, "*.wav", "*.wma", "*.ogg" or "*.mp3" music, "*.avi"
// movies, "*.jpg", "*.bmp", "*.png" or "*.tga" pictures, "*.chf" characters,
// "*.drf" costumes; kOther for anything else.
FileKind FileKindOfFilters(const QStringList& nameFilters);

// The folder a dialog of this kind opens in: the remembered folder while it
// exists, else the documents folder.
QString FileDialogStartFolder(FileKind kind);
// Remembers the folder of a file the user chose, for the next dialog of the kind.
void RememberFileDialogChoice(FileKind kind, const QString& chosenFile);
// Remembers the folder of the file chosen in a dialog made ready by
// PrepareFileDialog, for its kind; nothing when no file was chosen.
void RememberFileDialogChoice(const QFileDialog& dialog);
// Forgets every remembered folder (tests).
void ForgetFileDialogChoices();

// Opens the dialog in the start folder of the kind its filters give (set the
// filters and the accept mode first), then selects initial (a file name,
// relative to that folder, or an absolute path that brings its own folder). A
// save dialog never opens inside the programs' own folder: where the start
// folder or initial's folder lies there, it opens in the documents folder with
// initial's file name. The filter list shows each
// filter's description alone, and the type column names a file by its
// extension (FileTypeName); the type and date columns are wide enough for
// their texts. A save dialog says, below its fields, when the
// typed name is too long to be a file's, by the bytes the file system counts
// (with the default suffix the save adds to it): its Save button is greyed
// and Enter in the name field saves nothing then.
void PrepareFileDialog(QFileDialog& dialog, const QString& initial = QString());
// For a save dialog whose caller adds the suffix (without its dot) to every
// chosen name that does not end in it, not only to one without any suffix:
// the dialog's default suffix, counted as the caller adds it. Call before
// PrepareFileDialog.
void AddSuffixToEveryName(QFileDialog& dialog, const QString& suffix);
// The position of the chosen filter in the dialog's filter list (0 when none
// matches). With the details hidden, Qt may answer the chosen filter by its
// description alone.
int SelectedNameFilterIndex(const QFileDialog& dialog);
// The type column's name of a file: "CHF ファイル", "ファイル フォルダー".
QString FileTypeName(const QFileInfo& info);

}  // namespace ui
