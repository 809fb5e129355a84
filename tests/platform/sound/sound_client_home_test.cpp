// Where the sound server's client library is sent to keep its runtime link:
// below TEVORA_HOME when the home would get it, and nowhere new when a server
// may listen behind a link already there or the desktop names a runtime folder.
#include "platform/sound/sound_client_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScopedEnv;

// The name the client gives its link on this machine, found as the product
// finds it (the table below holds how).
std::string LinkName() { return snd::SoundClientRuntimeLinkName(); }

std::string HostName() {
  char host[256] = {};
  return gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "localhost";
}

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(SoundClientHome, the_runtime_link_goes_below_tevora_home_unless_a_server_may_listen_behind_one_already_there) {
  testsupport::TempDir user("user");
  const ScopedEnv home("HOME", user.Path().string());
  const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  {
    const ScopedEnv pulse("PULSE_RUNTIME_PATH", std::nullopt);
    const testsupport::TempHome tevora;
    snd::KeepSoundClientFilesInTevoraHome();
    EXPECT_EQ(Env("PULSE_RUNTIME_PATH"), (tevora.Path() / "run" / "pulse").string());
    EXPECT_TRUE(fs::is_directory(tevora.Path() / "run")) << "the client makes only the last folder";
  }
  {  // Without TEVORA_HOME the client keeps its own ways.
    const ScopedEnv pulse("PULSE_RUNTIME_PATH", std::nullopt);
    const ScopedEnv noTevora("TEVORA_HOME", std::nullopt);
    snd::KeepSoundClientFilesInTevoraHome();
    EXPECT_EQ(Env("PULSE_RUNTIME_PATH"), std::nullopt);
  }
  {  // A runtime folder the desktop names, or one the user chose, stays.
    const ScopedEnv pulse("PULSE_RUNTIME_PATH", std::nullopt);
    const testsupport::TempHome tevora;
    const ScopedEnv desktop("XDG_RUNTIME_DIR", user.Path().string());
    snd::KeepSoundClientFilesInTevoraHome();
    EXPECT_EQ(Env("PULSE_RUNTIME_PATH"), std::nullopt);
  }
  {
    const ScopedEnv pulse("PULSE_RUNTIME_PATH", "/chosen");
    const testsupport::TempHome tevora;
    snd::KeepSoundClientFilesInTevoraHome();
    EXPECT_EQ(Env("PULSE_RUNTIME_PATH"), "/chosen");
  }
  // A link in the home to a live runtime folder: a server started without
  // XDG_RUNTIME_DIR listens there, and the client goes on finding it; one to
  // a folder that is gone leads to no server, and the client is sent below
  // TEVORA_HOME instead of making the link again.
  testsupport::TempDir server("server");
  fs::create_directories(user.Path() / ".config" / "pulse");
  fs::create_directory_symlink(server.Path(), user.Path() / ".config" / "pulse" / LinkName());
  {
    const ScopedEnv pulse("PULSE_RUNTIME_PATH", std::nullopt);
    const testsupport::TempHome tevora;
    snd::KeepSoundClientFilesInTevoraHome();
    EXPECT_EQ(Env("PULSE_RUNTIME_PATH"), std::nullopt);
  }
  fs::remove(user.Path() / ".config" / "pulse" / LinkName());
  fs::create_directory_symlink(user.Path() / "gone", user.Path() / ".config" / "pulse" / LinkName());
  {
    const ScopedEnv pulse("PULSE_RUNTIME_PATH", std::nullopt);
    const testsupport::TempHome tevora;
    snd::KeepSoundClientFilesInTevoraHome();
    EXPECT_EQ(Env("PULSE_RUNTIME_PATH"), (tevora.Path() / "run" / "pulse").string());
  }
}

// The link's name: the machine's id from the first of its files that opens,
// else the host name, as on a minimal root, a container or a chroot that has
// neither file.
TEST(SoundClientHome, the_runtime_link_is_named_from_the_first_machine_id_file_that_opens_else_the_host_name) {
  const testsupport::TempDir root("machine");
  const std::string etc = (root.Path() / "etc-machine-id").string();
  const std::string dbus = (root.Path() / "dbus-machine-id").string();
  const std::string id(32, 'a'), other(32, 'b');
  struct Case {
    const char* what;
    std::optional<std::string> etc, dbus;
    std::string name;
  };
  const Case cases[] = {
      {"both ids", id + "\n", other + "\n", id},
      {"only D-Bus's copy", std::nullopt, other + "\n", other},
      {"no machine id at all", std::nullopt, std::nullopt, HostName()},
      {"an empty first file, which the client reads all the same", "", other + "\n", HostName()},
      {"a first line and a second", id + "\nmore\n", std::nullopt, id},
      {"an id without a line end", id, std::nullopt, id},
      {"a line longer than an id", id + "cdef\n", std::nullopt, id},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(etc);
    std::filesystem::remove(dbus);
    if (c.etc) testsupport::WriteFileBytes(etc, *c.etc);
    if (c.dbus) testsupport::WriteFileBytes(dbus, *c.dbus);
    const std::vector<const char*> files = {etc.c_str(), dbus.c_str()};
    EXPECT_EQ(snd::SoundClientRuntimeLinkName(files), c.name + "-runtime");
  }
}

}  // namespace
