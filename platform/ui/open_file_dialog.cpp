/*
 * Asks for one existing file, through Qt's dialog or an installed handler, and reports the choice
 * as a CP932 path. Text becomes UTF-8 on the way in and is converted back on the way out. The
 * current directory is saved before the question and put back after it.
 */
#include "platform/ui/open_file_dialog.h"

#include <QFileDialog>
#include <QStringList>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/os/cp932.h"
#include "platform/ui/file_dialog_folder.h"

namespace ui {

namespace {

constexpr int kChosen = 1;
constexpr int kCancelled = 2;

// Built on first use, so it exists however early a handler is set.
OpenFileDialogHandler& Handler() {
  static OpenFileDialogHandler handler;
  return handler;
}

std::optional<std::string> RunQtDialog(const std::string& initialUtf8, const QString& filter, QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  PrepareFileDialog(dialog, QString::fromStdString(initialUtf8));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  RememberFileDialogChoice(dialog);
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

QString ToQtFileFilter(std::string_view filterCp932) {
  // Converted before splitting, because the second byte of a CP932 character can be 0x7C, the code
  // of the separator.
  const QStringList fields = QString::fromStdString(os::Cp932ToUtf8(filterCp932)).split(QLatin1Char('|'));
  QStringList filters;
  // Fields come in pairs, a description and its patterns; an empty
  // description ends the list.
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    // "All files|*.*||" splits into "All files", "*.*" and two empty fields, so the loop stops
    // here at i = 2.
    if (fields[i].isEmpty()) break;
    QStringList patterns = fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    filters << QStringLiteral("%1 (%2)").arg(fields[i], patterns.join(QLatin1Char(' ')));
  }
  return filters.join(QStringLiteral(";;"));
}

int ShowOpenFileDialog(std::string_view initialNameCp932, std::string_view filterCp932, std::string* out,
                       QWidget* parent) {
  if (out) out->clear();
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  // With no known directory to return to, the dialog is not run at all.
  if (ec) return kCancelled;

  const std::string initial = os::Cp932ToUtf8(initialNameCp932);
  const QString filter = ToQtFileFilter(filterCp932);
  const std::optional<std::string> chosen = Handler() ? Handler()(initial, filter) : RunQtDialog(initial, filter, parent);

  // Restored before the choice is looked at, so a cancel puts the directory back too. If this
  // fails, a chosen path is dropped and out stays empty.
  std::filesystem::current_path(cwd, ec);
  if (ec) return kCancelled;
  if (!chosen) return kCancelled;
  if (out) *out = os::Utf8ToCp932Path(*chosen);
  return kChosen;
}

OpenFileDialogHandler SetOpenFileDialogHandler(OpenFileDialogHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace ui
