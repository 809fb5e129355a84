/*
 * Decodes an event's sound file into a WAVE image in memory and, in a separate call, reports a
 * failed conversion. Both resolve the path through the same function, so the message concerns the
 * file that was tried.
 */
#include "korvel/timeline/tracks/program_sound_source.h"

#include "korvel/media/sound_file_trouble.h"
#include "korvel/media/sound_to_wav.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"

namespace korvel::timeline {

std::vector<uint8_t> ProgramSoundSource::ConvertToWav(const std::string& path) {
  // An empty path answers an empty image without any attempt to decode.
  if (path.empty()) return {};
  return DecodeSoundToWaveImage(os::ToFileSystemPath(path));
}

void ProgramSoundSource::ShowConvertFailure(const std::string& path) {
  const std::filesystem::path file = os::ToFileSystemPath(path);
  os::ShowMessageBoxUtf8(os::FailureMessageText(kSoundConvertFailedText, SoundFileTroubleText(file), file.string()), "",
                         os::MB_OK);
}

}  // namespace korvel::timeline
