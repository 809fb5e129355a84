// Starting other programs, waited for or not, and opening a file with the
// desktop's program for it.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>

#include "platform/ui/programs.h"
#include "tests/support/temp_home.h"

namespace {

// Takes the place of the desktop's program for file URLs while it lives.
class FileUrlCatcher : public QObject {
  Q_OBJECT

 public:
  FileUrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  ~FileUrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

// Arguments for /bin/sh that write ok into the file once a moment has passed;
// the path is quoted, as it holds a blank, and in the engine's CP932 form, as
// RunProgram takes its arguments.
std::string WriteLater(const std::filesystem::path& file) {
  return "-c \"sleep 0.2; echo ok > '" + testsupport::EnginePath(file) + "'\"";
}

TEST(RunProgram, a_waited_program_has_finished_when_the_call_returns) {
  testsupport::TempDir dir;
  const std::filesystem::path done = dir.Path() / "done file";
  EXPECT_EQ(ui::RunProgram("/bin/sh", WriteLater(done).c_str(), 1), 0);
  EXPECT_TRUE(std::filesystem::exists(done));
}

TEST(RunProgram, an_unwaited_program_runs_on_by_itself) {
  testsupport::TempDir dir;
  const std::filesystem::path go = dir.Path() / "go", done = dir.Path() / "done file";
  // The program goes on only once the test says so: a call that waited for it
  // would never come back. It gives up after a minute, so that it never
  // outlives a test that fails.
  const std::string args = "-c \"n=0; while [ ! -e '" + testsupport::EnginePath(go) +
                           "' ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done; echo ok > '" +
                           testsupport::EnginePath(done) + "'\"";
  ASSERT_EQ(ui::RunProgram("/bin/sh", args.c_str(), 0), 0);
  EXPECT_FALSE(std::filesystem::exists(done));
  testsupport::WriteFileBytes(go, "");
  QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(done), 20000);
}

TEST(RunProgram, a_program_that_cannot_start_gives_1_either_way) {
  for (int wait : {0, 1}) {
    EXPECT_EQ(ui::RunProgram("/no/such/program", "", wait), 1) << wait;
    EXPECT_EQ(ui::RunProgram("", "", wait), 1) << wait;
    EXPECT_EQ(ui::RunProgram(nullptr, "", wait), 1) << wait;
  }
}

TEST(ShellOpen, hands_the_desktop_the_file_found_without_case) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir.Path() / "Manual.pdf", "%PDF");
  FileUrlCatcher catcher;
  EXPECT_EQ(ui::ShellOpen(dir.EnginePath("manual.PDF").c_str()), 1);
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(QString::fromStdString((dir.Path() / "Manual.pdf").string())));
  EXPECT_EQ(ui::ShellOpen(""), 0);
  EXPECT_EQ(ui::ShellOpen(nullptr), 0);
  EXPECT_EQ(catcher.opened.size(), 1);
}

}  // namespace

#include "programs_test.moc"
