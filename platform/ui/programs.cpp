/*
 * Starts programs and opens files through Qt, after turning CP932 text into Qt strings. The two
 * functions report success in opposite ways: RunProgram with 0, ShellOpen with 1.
 */
#include "platform/ui/programs.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include "platform/os/cp932.h"
#include "platform/os/paths.h"

namespace ui {

namespace {

// How often a waited-for program is looked at, as the programs always did.
constexpr int kWaitPollMs = 1000;

// Null counts as empty text, so null arguments start the program with none.
QString FromCp932(const char* text) { return QString::fromStdString(os::Cp932ToUtf8(text ? text : "")); }

}  // namespace

int RunProgram(const char* program, const char* arguments, int wait) {
  if (!program || !*program) return 1;
  const QString path = FromCp932(program);
  const QStringList args = QProcess::splitCommand(FromCp932(arguments));
  if (!wait) return QProcess::startDetached(path, args) ? 0 : 1;
  QProcess process;
  // The child writes straight to this process's output and error streams, since nothing here reads
  // QProcess's buffers.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(path, args);
  if (!process.waitForStarted(-1)) return 1;
  while (process.state() != QProcess::NotRunning) process.waitForFinished(kWaitPollMs);
  return 0;
}

int ShellOpen(const char* file) {
  if (!file || !*file) return 0;
  const QString path = QFile::decodeName(QByteArray::fromStdString(os::ToFileSystemPath(file).native()));
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 1 : 0;
}

}  // namespace ui
