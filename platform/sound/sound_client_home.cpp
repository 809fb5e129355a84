#include "platform/sound/sound_client_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/os/paths.h"

namespace snd {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The client's folder in the home: ~/.pulse where it exists, else
// $XDG_CONFIG_HOME/pulse, else ~/.config/pulse.
std::filesystem::path PulseHome() {
  const std::filesystem::path home = Env("HOME");
  std::error_code ec;
  if (!home.empty() && std::filesystem::exists(home / ".pulse", ec)) return home / ".pulse";
  if (const std::string config = Env("XDG_CONFIG_HOME"); !config.empty()) return std::filesystem::path(config) / "pulse";
  return home / ".config" / "pulse";
}

}  // namespace

std::string SoundClientRuntimeLinkName(std::span<const char* const> idFiles) {
  std::string id;
  // The first file that opens decides, as the client reads it: its first
  // line, without the line's end, at most the 32 letters of an id.
  for (const char* file : idFiles) {
    std::ifstream in(file);
    if (!in.is_open()) continue;
    std::getline(in, id);
    if (id.size() > 32) id.resize(32);
    break;
  }
  if (id.empty()) {
    char host[256] = {};
    id = gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "localhost";
  }
  return id + "-runtime";
}

void KeepSoundClientFilesInTevoraHome() {
  if (Env("TEVORA_HOME").empty() || !Env("PULSE_RUNTIME_PATH").empty() || !Env("XDG_RUNTIME_DIR").empty()) return;
  std::error_code ec;
  if (std::filesystem::is_directory(PulseHome() / SoundClientRuntimeLinkName(), ec)) return;
  // The client makes the last folder itself, private to the user.
  const std::filesystem::path runtime = os::RuntimeFolder() / "pulse";
  std::filesystem::create_directories(runtime.parent_path(), ec);
  setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 0);
}

}  // namespace snd
