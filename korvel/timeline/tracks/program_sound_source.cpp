#include "korvel/timeline/tracks/program_sound_source.h"

#include "korvel/media/sound_to_wav.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"

namespace korvel::timeline {

std::vector<uint8_t> ProgramSoundSource::ConvertToWav(const std::string& path) {
  if (path.empty()) return {};
  return DecodeSoundToWaveImage(os::ToFileSystemPath(path));
}

void ProgramSoundSource::ShowError(const std::string& text) { os::ShowMessageBoxUtf8(text, "", os::MB_OK); }

}  // namespace korvel::timeline
