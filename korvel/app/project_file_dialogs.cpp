/*
 * Each dialog function follows the same order: configure the dialog, hand it to
 * ui::PrepareFileDialog, run it modally, and only after an accepted choice hand it to
 * ui::RememberFileDialogChoice. The first selected path then leaves as CP932 through
 * ProjectPathCp932. Cancelling, or accepting without a file, gives an empty optional and skips the
 * remembering step.
 */
#include "korvel/app/project_file_dialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

#include "platform/os/cp932.h"
#include "platform/ui/file_dialog_folder.h"

namespace korvel::app {
namespace {

const QString kProjectFilter = QString::fromUtf8("EditData(*.edf) (*.edf *.EDF)");
const QString kPictureFilter = QString::fromUtf8("画像ファイル(*.JPG,*.BMP,*.PNG,*.TGA) (*.JPG *.BMP *.PNG *.TGA *.jpg *.bmp *.png *.tga)");
const QString kVideoFilter = QString::fromUtf8("メディアファイル(*.avi) (*.avi *.AVI)");

}  // namespace

std::string ProjectPathCp932(const QString& path) { return os::Utf8ToCp932Path(path.toStdString()); }

std::optional<korvel::shell::OpenProjectChoice> RunOpenProjectDialog(QWidget* parent) {
  // The platform dialogs have no read-only box: Qt's own dialog gets one.
  ui::FileDialog dialog(parent);
  // Set before layout() is read below: the grid that takes the check box belongs to Qt's own
  // dialog, and a native one would give none.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(kProjectFilter);
  dialog.setDefaultSuffix(QStringLiteral("edf"));
  auto* readOnly = new QCheckBox(QString::fromUtf8("読み取り専用ファイルとして開く(&R)"), &dialog);
  readOnly->setObjectName(QStringLiteral("readOnlyBox"));
  // rowCount() is the first free row and the column span of -1 reaches the last column, so the box
  // gets a full line under Qt's controls. The cast guards against a layout that is not a grid.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
  ui::PrepareFileDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  ui::RememberFileDialogChoice(dialog);
  return korvel::shell::OpenProjectChoice{ProjectPathCp932(dialog.selectedFiles().front()), readOnly->isChecked()};
}

std::optional<std::string> RunSaveProjectDialog(const std::string& initialNameCp932, QWidget* parent) {
  ui::FileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(kProjectFilter);
  // The suffix is added before the dialog checks for an existing file.
  dialog.setDefaultSuffix(QStringLiteral("edf"));
  // QString::fromStdString expects UTF-8, so the CP932 name is converted first.
  ui::PrepareFileDialog(dialog, QString::fromStdString(os::Cp932ToUtf8(initialNameCp932)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  ui::RememberFileDialogChoice(dialog);
  return ProjectPathCp932(dialog.selectedFiles().front());
}

std::optional<korvel::shell::ScreenFileChoice> RunScreenProjectionDialog(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({kPictureFilter, kVideoFilter});
  ui::PrepareFileDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  ui::RememberFileDialogChoice(dialog);
  // The index follows the order given to setNameFilters: 0 for pictures, 1 for video. An answer
  // other than 1 counts as pictures.
  const int index = ui::SelectedNameFilterIndex(dialog) == 1 ? 1 : 0;
  return korvel::shell::ScreenFileChoice{ProjectPathCp932(dialog.selectedFiles().front()), index};
}

}  // namespace korvel::app
