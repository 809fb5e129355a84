/*
 * Rebuilds the voice data from the project's voice path. The old data is released first; a "vsq"
 * file then goes to ReadVsqFile, while other files pass through the media player, which captures a
 * waveform that is stored before segments and the blend gain are made from it.
 */
#include "korvel/media/voice_lip_sync.h"

#include <cstdlib>
#include <string>

#include "korvel/media/lip_sync_host.h"
#include "korvel/media/media_limits.h"
#include "korvel/media/media_player.h"
#include "korvel/media/media_player_state.h"
#include "korvel/media/voice_segments.h"
#include "korvel/media/vsq_file.h"
#include "korvel/media/waveform_capture.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"

namespace {

// The message names the voice file and why its waveform could not be had.
void ShowCaptureFailure(const std::string& reasonUtf8) {
  os::ShowMessageBoxUtf8(os::FailureMessageText("波形の取得に失敗しました。", reasonUtf8, korvel::MediaFileName().string()),
                         "口パク用音声選択", os::MB_OK | os::MB_ICONERROR);
}

bool HasSequenceExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  // A dot followed by a path separator belongs to a folder name, as in "a.vsq/voice", and is no
  // extension.
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& ch : ext) ch = char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return ext == "vsq";
}

}  // namespace

int GenerateVoiceLipSync() {
  korvel::LipSyncHost& host = korvel::GetLipSyncHost();
  if (StartWaveformCapture(0.0, 0.0) != S_OK) {
    ShowCaptureFailure(korvel::WaveformCaptureRefusal());
    return 1;
  }
  // Truncation makes anything under one beat 0: at tempo 120, 0.4 seconds gives 0.8 and is
  // refused, 0.5 seconds gives 1 and passes.
  if (int64_t(host.Tempo() / 60.0 * GetMediaDuration()) <= 0) {
    ShowCaptureFailure("音声の長さが1拍に足りません。");
    return 1;
  }
  uint8_t* points = nullptr;
  int32_t length = 0;
  if (!host.RunCaptureProgress(os::Utf8ToCp932("口パクデータ生成中"), &points, &length)) {
    // A buffer may have been handed over before the dialog ended; freeing null does nothing.
    std::free(points);
    return 1;
  }
  // The dialog's last poll has converted the capture; this one only confirms it.
  int32_t progress = 0;
  PollWaveformCapture(&points, &length, korvel::kVoicePointsPerSecond, &progress);
  // Hands the buffer over: the voice data frees it from now on, so it must not be freed here.
  korvel::SetVoiceWaveform(points, length);
  return 0;
}

void UpdateVoiceLipSync(int ask) {
  korvel::LipSyncHost& host = korvel::GetLipSyncHost();
  ReleaseVoiceData();
  // Has to follow ReleaseVoiceData, which clears this flag.
  korvel::SetVoiceLoaded(true);
  const std::string path = host.VoicePath();
  if (HasSequenceExtension(path)) {
    ReadVsqFile(path.c_str(), ask);
  } else if (!path.empty()) {
    if (LoadAudioFile(nullptr, path.c_str()) == S_OK) {
      if (GenerateVoiceLipSync() != 0) {
        host.ClearVoicePath();
        host.DisableDiscardVoiceButton();
      } else {
        // Needs the waveform that GenerateVoiceLipSync has just stored, and the lists are rebuilt
        // from the host only after the segments exist.
        GenerateRandomVoiceSegments();
        host.RebuildVoiceLists();
        int32_t n = 0;
        const uint8_t* points = GetVoiceWaveform(&n);
        host.SetMorphBlendGain(korvel::VoiceWaveformGain(points, n));
      }
    } else {
      host.ClearVoicePath();
    }
    CloseMedia();
  }
  if (host.IsBgmOpen()) host.ReopenBgm();
}
