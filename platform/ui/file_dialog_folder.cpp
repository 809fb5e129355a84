#include "platform/ui/file_dialog_folder.h"

#include <QDir>
#include <QFileDialog>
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

}  // namespace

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
  dialog.setDirectory(FileDialogStartFolder());
  if (!initial.isEmpty()) dialog.selectFile(initial);
}

QString FileDialogInitialPath(const QString& initial) {
  if (!initial.isEmpty() && QFileInfo(initial).isAbsolute()) return initial;
  const QString folder = FileDialogStartFolder();
  return initial.isEmpty() ? folder : QDir(folder).filePath(initial);
}

}  // namespace ui
