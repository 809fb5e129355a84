#pragma once
// The programs' command line, read as the editors' start-up reads it: no
// argument asks for a new document, a file named asks for that document to be
// opened. Options (arguments that begin with '-') are left to whoever knows
// them; "--" ends them, so a file whose name begins with '-' can be named too.
#include <string>

namespace os {

struct CommandLineInfo {
  enum class ShellCommand { kFileNew, kFileOpen };
  ShellCommand shellCommand = ShellCommand::kFileNew;
  // kFileOpen: the first file named, as an absolute file-system path (the
  // bytes given, UTF-8 on this system, made absolute against the working
  // folder of the start); empty for kFileNew.
  std::string fileName;
};

// Reads argv[1..argc-1] (argv[0] is the program). Arguments after the first
// file are ignored, as are options.
CommandLineInfo ParseCommandLine(int argc, const char* const* argv);

}  // namespace os
