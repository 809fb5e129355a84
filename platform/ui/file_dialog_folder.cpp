#include "platform/ui/file_dialog_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/os/paths.h"

namespace ui {
namespace {

std::mutex g_mutex;
QString g_lastFolder;

QString UserDataFolder() {
  const std::filesystem::path folder = os::UserDataHome();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const QString path = QString::fromStdString(folder.string());
  return QFileInfo(path).isDir() ? path : QDir::homePath();
}

// Type names as the desktop's own file lists give them ("CHF ファイル"), where
// Qt asks the MIME database, which knows none of the suite's formats and
// calls them all "unknown".
class FileTypeNames : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("ファイル フォルダー");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix.toUpper() + QStringLiteral(" ファイル");
  }
};

FileTypeNames& TypeNames() {
  static FileTypeNames names;
  return names;
}

}  // namespace

QString FileTypeName(const QFileInfo& info) { return TypeNames().type(info); }

QString FileDialogStartFolder() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir()) return g_lastFolder;
  }
  return UserDataFolder();
}

void RememberFileDialogChoice(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  const QString folder = QFileInfo(chosenFile).absolutePath();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_lastFolder = folder;
}

void ForgetFileDialogChoice() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_lastFolder.clear();
}

void PrepareFileDialog(QFileDialog& dialog, const QString& initial) {
  // The programs' filters carry their patterns in their descriptions
  // ("Tevora Character Files (*.chf)"); Qt's own copy of the patterns after
  // them would show every pattern twice.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setIconProvider(&TypeNames());
  dialog.setDirectory(FileDialogStartFolder());
  if (!initial.isEmpty()) dialog.selectFile(initial);
}

QString FileDialogInitialPath(const QString& initial) {
  if (!initial.isEmpty() && QFileInfo(initial).isAbsolute()) return initial;
  const QString folder = FileDialogStartFolder();
  return initial.isEmpty() ? folder : QDir(folder).filePath(initial);
}

}  // namespace ui
