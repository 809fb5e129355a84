#pragma once
// Small media files that ask FFmpeg for far more memory than they hold, each
// through a size its header declares. The player's seeds hold them and the
// allocation test opens them.
#include <string>
#include <vector>

namespace playerfuzz {

struct HostileFile {
  const char* name;  // the seed's file name, which says what it asks for
  std::string bytes;
  bool movie;        // a movie seed, else a sound seed
};

std::vector<HostileFile> HostileMediaFiles();

}  // namespace playerfuzz
