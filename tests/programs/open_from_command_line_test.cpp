// Korvel started with a project file as its argument, as a file manager or a
// shell starts it, opens that project once it is up, where the name is taken
// against the folder it was started in and holds characters CP932 lacks: the
// opened project is the first entry of the recent-file list the editor keeps
// when it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QTest>
#include <filesystem>
#include <string>

#include "korvel/shell/recent_file_list.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "tests/programs/korvel_profile_values.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

using testsupport::ForcedTerminationValue;
using testsupport::KorvelProfile;

TEST(OpenFromCommandLine, korvel_opens_the_project_named_by_its_argument_once_it_is_up) {
  testsupport::TempHome home;  // the program inherits TEVORA_HOME
  korvel::shell::AppProfile profile = KorvelProfile();
  // A user who has started Korvel before: no first-run notice.
  ASSERT_TRUE(profile.WriteProfileInt(korvel::shell::kSettingsSection, korvel::shell::kFirstExecValue, 0));
  const std::filesystem::path folder = home.Path() / "作品";
  std::filesystem::create_directories(folder);
  const std::filesystem::path project = folder / "サンプル_café.edf";
  std::filesystem::copy_file(testsupport::SampleDataPath() / "database" / "sample_01.edf", project);

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.setProgram(QString::fromUtf8(TEVORA_KORVEL_PROGRAM));
  process.setArguments({QString::fromStdString(project.filename().string())});
  process.setWorkingDirectory(QString::fromStdString(folder.string()));
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  ASSERT_TRUE(process.waitForStarted(10000));
  // The editor records that it runs right after the first idle call, which
  // opens the file first. The bound only guards against a hang (a box nobody
  // answers, say).
  const bool up = QTest::qWaitFor([] { return ForcedTerminationValue() == 1; }, 180000);
  if (up) {
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
  }
  const bool ended = process.waitForFinished(up ? 90000 : 1000);
  if (!ended) {
    process.kill();
    process.waitForFinished(10000);
  }
  ASSERT_TRUE(up) << "the editor did not come up, or waits on a box";
  ASSERT_TRUE(ended);
  EXPECT_EQ(process.exitCode(), 0);

  korvel::shell::RecentFileList recent(korvel::shell::kRecentFileCount);
  recent.ReadList(KorvelProfile());
  ASSERT_GE(recent.GetSize(), 1);
  EXPECT_EQ(os::Cp932ToUtf8(recent[0]), project.string());
}

}  // namespace
