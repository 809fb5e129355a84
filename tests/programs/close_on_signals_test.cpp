// Each program ends cleanly, with status 0, when the system asks it to end
// with SIGTERM or SIGINT, instead of hanging on a question nobody can answer.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "korvel/shell/app_profile.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/named_mutex.h"
#include "tests/programs/loop_waits.h"
#include "tests/support/temp_home.h"

namespace {

// The state of a user who has started Korvel before: no first-run notice.
void MarkKorvelStartedBefore() {
  korvel::shell::AppProfile profile;
  profile.SetRegistryKey(korvel::shell::kProfileRegistryKey, os::Utf8ToCp932(korvel::shell::kAppTitleUtf8));
  ASSERT_TRUE(profile.WriteProfileInt(korvel::shell::kSettingsSection, korvel::shell::kFirstExecValue, 0));
}

// A screen large enough for the editors' start-up checks, from a file in the
// folder the program starts in: Qt reads the platform's options as Latin-1,
// so the file is named by itself, whatever letters the folder's path holds.
QProcessEnvironment ProgramEnvironment(const std::filesystem::path& folder) {
  testsupport::WriteFileBytes(folder / "screen.json",
                              R"({"screens":[{"name":"Screen","x":0,"y":0,"width":1920,"height":1080,)"
                              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=screen.json"));
  return env;
}

// Starts the program in env, in the folder that holds its screen's file, with
// its output passed on; true once it runs.
bool StartProgram(QProcess& process, const char* program, const QProcessEnvironment& env,
                  const std::filesystem::path& folder) {
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(folder.string()));
  process.setProgram(QString::fromUtf8(program));
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  return process.waitForStarted(10000);
}

// Whether the process catches both termination signals (its close handler is
// installed), read from the signal mask the kernel shows for it.
bool CatchesTerminationSignals(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const uint64_t caught = std::stoull(line.substr(7), nullptr, 16);
    const uint64_t wanted = (uint64_t{1} << (SIGTERM - 1)) | (uint64_t{1} << (SIGINT - 1));
    return (caught & wanted) == wanted;
  }
  return false;
}

// Waits until up() holds for the started program; a program that never comes
// up is killed and fails the test. The bound only guards against a hang.
void WaitUntilUp(QProcess& process, const std::function<bool()>& up) {
  if (QTest::qWaitFor(up, 180000)) return;
  process.kill();
  process.waitForFinished(10000);
  FAIL() << "the program did not come up";
}

// Sends the signal and expects the program to end as a normal exit with
// status 0; one that does not end is killed.
void ExpectCleanEndOn(QProcess& process, int signal) {
  ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), signal), 0);
  const bool ended = process.waitForFinished(90000);
  if (!ended) {
    process.kill();
    process.waitForFinished(10000);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

struct SignalCase {
  const char* name;
  const char* program;
  int signal;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

// One test per program and signal, so that each start and end has the test's
// whole time on a loaded machine.
class ProgramSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignals, each_program_ends_with_status_0_on_a_termination_signal) {
  const SignalCase& c = GetParam();
  testsupport::TempHome home;  // the programs inherit TEVORA_HOME
  MarkKorvelStartedBefore();
  QProcess process;
  ASSERT_TRUE(StartProgram(process, c.program, ProgramEnvironment(home.Path()), home.Path()));
  const qint64 pid = process.processId();
  ASSERT_NO_FATAL_FAILURE(WaitUntilUp(process, [&] { return CatchesTerminationSignals(pid); }));
  // The signal meets a running event loop.
  ASSERT_TRUE(testsupport::WaitUntilItsLoopWaits(pid)) << "the program's loop never waited";
  ExpectCleanEndOn(process, c.signal);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramSignals,
                         ::testing::Values(SignalCase{"launcher_sigterm", TEVORA_LAUNCHER_PROGRAM, SIGTERM},
                                           SignalCase{"launcher_sigint", TEVORA_LAUNCHER_PROGRAM, SIGINT},
                                           SignalCase{"pindle_sigterm", TEVORA_PINDLE_PROGRAM, SIGTERM},
                                           SignalCase{"pindle_sigint", TEVORA_PINDLE_PROGRAM, SIGINT},
                                           SignalCase{"korvel_sigterm", TEVORA_KORVEL_PROGRAM, SIGTERM},
                                           SignalCase{"korvel_sigint", TEVORA_KORVEL_PROGRAM, SIGINT},
                                           SignalCase{"ostra_sigterm", TEVORA_OSTRA_PROGRAM, SIGTERM},
                                           SignalCase{"ostra_sigint", TEVORA_OSTRA_PROGRAM, SIGINT}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST(Programs, an_editor_waiting_on_a_start_up_box_ends_with_status_0_on_a_termination_signal) {
  testsupport::TempHome home;
  MarkKorvelStartedBefore();
  // Another program of the suite holds the suite's lock: each editor shows its
  // refusal box at start and waits for an answer that never comes.
  os::NamedMutex other;
  ASSERT_EQ(other.Acquire(korvel::shell::kSuiteMutexName), os::NamedMutex::Result::kOwned);
  for (const char* program : {TEVORA_PINDLE_PROGRAM, TEVORA_KORVEL_PROGRAM, TEVORA_OSTRA_PROGRAM}) {
    SCOPED_TRACE(program);
    QProcess process;
    ASSERT_TRUE(StartProgram(process, program, ProgramEnvironment(home.Path()), home.Path()));
    const qint64 pid = process.processId();
    ASSERT_NO_FATAL_FAILURE(WaitUntilUp(process, [&] { return CatchesTerminationSignals(pid); }));
    ASSERT_TRUE(testsupport::WaitUntilItsLoopWaits(pid)) << "the box did not wait";
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEndOn(process, SIGTERM));
  }
}

// On a first start (an empty shader cache) the editors compile their shaders
// ahead on worker threads from the list beside them; a signal while they do
// ends the program as cleanly as at any other time.
TEST(Programs, an_editor_ended_on_its_first_start_while_it_compiles_ahead_ends_with_status_0) {
  for (const char* program : {TEVORA_PINDLE_PROGRAM, TEVORA_KORVEL_PROGRAM, TEVORA_OSTRA_PROGRAM}) {
    SCOPED_TRACE(program);
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(std::string(program) + ".start-draws", ec), 0u) << "no list to compile from";
    testsupport::TempHome home;
    MarkKorvelStartedBefore();
    const std::filesystem::path trace = home.Path() / "startup.trace";
    QProcessEnvironment env = ProgramEnvironment(home.Path());
    env.insert(QStringLiteral("MESA_SHADER_CACHE_DIR"), QString::fromStdString((home.Path() / "shader-cache").string()));
    env.insert(QStringLiteral("TEVORA_STARTUP_TRACE"), QString::fromStdString(trace.string()));
    QProcess process;
    ASSERT_TRUE(StartProgram(process, program, env, home.Path()));
    // The window is up: the GL driver loads and the workers begin now.
    ASSERT_NO_FATAL_FAILURE(WaitUntilUp(
        process, [&] { return testsupport::ReadFileBytes(trace).find("window") != std::string::npos; }));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEndOn(process, SIGTERM));
  }
}

// An editor run with TEVORA_HOME and its sound on, as on a desktop whose
// session names no XDG_RUNTIME_DIR (SDL's PulseAudio output tried first),
// writes nothing into the home: its settings and caches, and the sound client's
// runtime link, stay below TEVORA_HOME.
TEST(Programs, an_editor_run_with_tevora_home_and_its_sound_on_writes_nothing_into_the_home) {
  // Each up with its engine, the sound among it: Pindle's first frame, Korvel's preview device.
  const std::pair<const char*, const char*> programs[] = {{TEVORA_PINDLE_PROGRAM, "character"},
                                                          {TEVORA_KORVEL_PROGRAM, "device"}};
  for (const auto& [program, up] : programs) {
    SCOPED_TRACE(program);
    testsupport::TempHome home;
    MarkKorvelStartedBefore();
    testsupport::TempDir user("user");
    QProcessEnvironment env = ProgramEnvironment(home.Path());
    env.insert(QStringLiteral("HOME"), QString::fromStdString(user.Path().string()));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                             "SDL_AUDIODRIVER", "PULSE_RUNTIME_PATH"})
      env.remove(QString::fromUtf8(name));
    // Without a runtime folder Qt makes one in the temporary folder: that of
    // the run's own home, which goes with it.
    const std::filesystem::path temporary = home.Path() / "tmp";
    std::filesystem::create_directories(temporary);
    env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary.string()));
    const std::filesystem::path trace = home.Path() / "startup.trace";
    env.insert(QStringLiteral("TEVORA_STARTUP_TRACE"), QString::fromStdString(trace.string()));
    QProcess process;
    ASSERT_TRUE(StartProgram(process, program, env, home.Path()));
    ASSERT_NO_FATAL_FAILURE(
        WaitUntilUp(process, [&] { return testsupport::ReadFileBytes(trace).find(up) != std::string::npos; }));
    ASSERT_TRUE(testsupport::WaitUntilItsLoopWaits(process.processId()));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEndOn(process, SIGTERM));
    std::string left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user.Path()))
      left += entry.path().string() + "\n";
    EXPECT_EQ(left, "");
  }
}

}  // namespace
