#pragma once
// What every benchmark does first: answer --help with its usage, and keep
// what its run writes in a home of its own, as the programs run with
// TEVORA_HOME and the tests in their temporary home do. The editors' settings
// and user data go below a temporary TEVORA_HOME that goes with the run, and
// the sound client's runtime link below it too, where the session names no
// runtime folder (the client would otherwise make it in the user's
// ~/.config/pulse). Programs a bench starts inherit both.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/sound/sound_client_home.h"
#include "tests/support/temp_home.h"

namespace bench {

// Whether an argument asks for help (--help or -h). If so, prints
// "usage: <program> <synopsis>" to standard output, and the bench ends with 0
// without running.
inline bool AnswersHelp(int argc, char** argv, const char* synopsis) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: %s %s\n", std::filesystem::path(argv[0]).filename().c_str(), synopsis);
      return true;
    }
  }
  return false;
}

// The run's own home, for the life of the object: make it first in main,
// before any other thread runs (it sets the process's environment).
class OwnHome {
 public:
  OwnHome() { snd::KeepSoundClientFilesInTevoraHome(); }
  const std::filesystem::path& Path() const { return m_home.Path(); }

 private:
  testsupport::TempHome m_home;
};

}  // namespace bench
