#include "platform/os/command_line.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace os {

CommandLineInfo ParseCommandLine(int argc, const char* const* argv) {
  CommandLineInfo info;
  bool optionsEnded = false;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg.empty() || (!optionsEnded && arg.front() == '-')) continue;
    // The document is opened later, when the editor is up: a relative name
    // means the folder the user started the program in, not the program's.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(arg), ec);
    if (ec) path = std::filesystem::path(arg);
    info.shellCommand = CommandLineInfo::ShellCommand::kFileOpen;
    info.fileName = path.lexically_normal().string();
    break;
  }
  return info;
}

}  // namespace os
