#include "bench/startup/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "bench/process_times.h"
#include "engine/util/registry.h"
#include "korvel/shell/app_profile.h"
#include "korvel/shell/shell_limits.h"
#include "platform/gfx/start_draws.h"
#include "platform/gfx/warm_up_stamp.h"
#include "platform/os/cp932.h"

extern char** environ;

namespace startup_bench {
namespace {

using bench::EndProgram;
using bench::ProcessorSeconds;
using bench::WaitAlive;

double NowSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-startup-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Runs job with TEVORA_HOME naming home, as the programs' own store and
// folders find it, and puts the variable back after.
template <typename Job>
auto WithHome(const std::filesystem::path& home, Job job) {
  const char* previous = std::getenv("TEVORA_HOME");
  const std::string kept = previous ? previous : "";
  setenv("TEVORA_HOME", home.c_str(), 1);
  const auto result = job();
  if (previous)
    setenv("TEVORA_HOME", kept.c_str(), 1);
  else
    unsetenv("TEVORA_HOME");
  return result;
}

// The state of a user who has started Korvel before, so that no first-run box
// waits for an answer. The profile is written through the programs' own store
// below the home named by TEVORA_HOME.
bool MarkKorvelStartedBefore(const std::filesystem::path& home) {
  return WithHome(home, [] {
    korvel::shell::AppProfile profile;
    profile.SetRegistryKey(korvel::shell::kProfileRegistryKey, os::Utf8ToCp932(korvel::shell::kAppTitleUtf8));
    return profile.WriteProfileInt(korvel::shell::kSettingsSection, korvel::shell::kFirstExecValue, 0);
  });
}

// The settings a run asks for, written through the programs' own store.
bool WriteSettings(const std::filesystem::path& home, const std::vector<RunRequest::Dword>& settings) {
  if (settings.empty()) return true;
  return WithHome(home, [&settings] {
    bool written = true;
    for (const RunRequest::Dword& d : settings)
      written = WriteRegDword(d.key.c_str(), d.name.c_str(), d.value) != 0 && written;
    return written;
  });
}

std::map<std::string, double> ReadMarks(const std::filesystem::path& file) {
  std::map<std::string, double> marks;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    double ms = 0;
    if (fields >> name >> ms) marks.emplace(name, ms);
  }
  return marks;
}

// The environment of the program: this process's own, with the settings of a
// run put in place of any it has.
std::vector<std::string> ProgramEnvironment(const std::map<std::string, std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!settings.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : settings) env.push_back(name + "=" + value);
  return env;
}

}  // namespace

RunResult RunOnce(const RunRequest& request) {
  RunResult result;
  ScratchFolder scratch;
  if (scratch.Path().empty()) {
    result.problem = "no temporary folder";
    return result;
  }
  const std::filesystem::path home = request.home.empty() ? scratch.Path() / "home" : request.home;
  const std::filesystem::path trace = scratch.Path() / "startup.trace";
  const std::filesystem::path screen = scratch.Path() / "screen.json";
  std::error_code ec;
  std::filesystem::create_directories(home, ec);
  if (request.home.empty() && !request.homeTemplate.empty())
    std::filesystem::copy(request.homeTemplate, home, std::filesystem::copy_options::recursive, ec);
  if (ec) {
    result.problem = "the home could not be made: " + ec.message();
    return result;
  }
  const std::filesystem::path shaderCache =
      request.shaderCache.empty() ? scratch.Path() / "shader-cache" : request.shaderCache;
  if (request.markKorvelStartedBefore && !MarkKorvelStartedBefore(home)) {
    result.problem = "the profile could not be written";
    return result;
  }
  if (!WriteSettings(home, request.settings)) {
    result.problem = "the settings could not be written";
    return result;
  }
  {
    // A screen large enough for the editors' start-up checks, named by itself
    // from the folder the program starts in: Qt reads the platform's options
    // as Latin-1, so a temporary folder's name in other letters would not reach it.
    std::ofstream out(screen);
    out << R"({"screens":[{"name":"Screen","x":0,"y":0,"width":1920,"height":1080,)"
        << R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  }
  const std::vector<std::string> env = ProgramEnvironment({
      {"TEVORA_HOME", home.string()},
      {"TEVORA_STARTUP_TRACE", trace.string()},
      {"QT_QPA_PLATFORM", "offscreen:configfile=" + screen.filename().string()},
      {"SDL_AUDIODRIVER", "dummy"},
      {"EGL_PLATFORM", "surfaceless"},
      {"MESA_SHADER_CACHE_DIR", shaderCache.string()},
  });
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string programPath = std::filesystem::absolute(request.program).string();  // the child starts elsewhere
  char* argv[] = {const_cast<char*>(programPath.c_str()), nullptr};

  // The programs' output would only clutter the figures.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, screen.parent_path().c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.problem = std::string("cannot start: ") + std::strerror(spawned);
    return result;
  }

  const double deadline = NowSeconds() + request.timeoutSeconds;
  double enoughSince = 0;
  bool exited = false;
  while (NowSeconds() < deadline) {
    result.marks = ReadMarks(trace);
    if (result.marks.count(request.awaited)) {
      result.finished = true;
      break;
    }
    if (!request.enough.empty() && result.marks.count(request.enough)) {
      if (enoughSince == 0) enoughSince = NowSeconds();
      if (NowSeconds() - enoughSince >= request.enoughGraceSeconds) {
        result.finished = true;
        break;
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      result.marks = ReadMarks(trace);
      result.finished = result.marks.count(request.awaited) > 0;
      if (!result.finished) result.problem = "ended before its " + request.awaited + " moment";
      break;
    }
    usleep(2000);
  }
  if (!result.finished && result.problem.empty()) result.problem = "no " + request.awaited + " moment in time";
  // The note of a warm-up that went through its list, which a start writes
  // once its workers are done (they may still be at the awaited moment).
  if (result.finished && !exited && request.awaitWarmUpNote) {
    const std::filesystem::path note = WithHome(home, [&request] {
      return gfx::WarmUpStampPath(request.program.string() + gfx::kStartDrawsSuffix);
    });
    int status = 0;
    while (!std::filesystem::exists(note, ec) && NowSeconds() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      usleep(10000);
    }
  }
  if (result.finished && !exited && request.idleSeconds > 0) {
    double before = -1;
    const bool alive = WaitAlive(pid, request.idleSettleSeconds) && (before = ProcessorSeconds(pid)) >= 0 &&
                       WaitAlive(pid, request.idleSeconds);
    const double after = alive ? ProcessorSeconds(pid) : -1;
    if (alive && after >= before) {
      result.idleCpuPercent = 100.0 * (after - before) / request.idleSeconds;
    } else {
      exited = !alive;
      result.finished = false;
      result.problem = "ended while idle";
    }
  }
  if (!exited) EndProgram(pid);
  return result;
}

}  // namespace startup_bench
