#pragma once
// The sound files of the program's track builds: looked up as the default
// source looks them up, a file of another format than WAVE decoded whole into
// a WAVE image for the preview's sound slots, and a failed conversion told in
// a message box that names the file and why.
#include <cstdint>
#include <string>
#include <vector>

#include "korvel/timeline/tracks/play_item_convert.h"

namespace korvel::timeline {

class ProgramSoundSource final : public PlaySoundSource {
 public:
  // path is an event's path (CP932, relative to the program's folder unless
  // absolute).
  std::vector<uint8_t> ConvertToWav(const std::string& path) override;
  void ShowConvertFailure(const std::string& path) override;
};

}  // namespace korvel::timeline
