#pragma once
// The movie's encoder choice: the lists of video and audio encoders, their
// selection by name into the shared media slots, the kind of settings window
// each has, that window, and the saved settings that the movie's graphs apply
// before they run. Video and audio operations are twins; the dialog-state
// operations take an audio flag (0 video, 1 audio). User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/package/hresult.h"
#include "platform/media/encoder_catalogue.h"
#include "platform/media/encoder_options.h"

namespace korvel::movie {

// The settings saved from an encoder's settings window: the option text of
// the encoder (platform/media/encoder_options.h). Owned by the movie dialog.
struct CompressorDialogState {
  uint8_t valid = 0;  // 1 after a state was saved
  std::string data;
  int32_t Size() const { return int32_t(data.size()); }
};

// What settings window an encoder has; the list texts follow it.
enum CompressorSettingsKind : int32_t {
  kSettingsNone = 0,
  kSettingsPropertyPages = 1,  // listed with "(DShow)"
  kSettingsConfigDialog = 2,   // listed with "(VFW)"; every encoder with options
  kSettingsAboutOnly = 3,      // listed with "(VFW)"
};

// Appends the display names of the encoders present, in list order. None
// present: "圧縮フィルタの取得に失敗しました。" and E_FAIL.
HRESULT ListVideoCompressors(std::vector<std::string>* names);
HRESULT ListAudioCompressors(std::vector<std::string>* names);

// Puts the encoder of exactly that name into the slots, with its settings at
// their fallbacks. An empty name removes the encoder (uncompressed). A name
// that is not present leaves the slot empty and the previous name as it was.
// Returns 0.
HRESULT SelectVideoCompressor(const std::string& name);
HRESULT SelectAudioCompressor(const std::string& name);

// kSettingsConfigDialog and 0 for an encoder with options; kSettingsNone and
// E_FAIL for one without, or when none is selected.
HRESULT GetVideoCompressorSettingsKind(int32_t* kind);
HRESULT GetAudioCompressorSettingsKind(int32_t* kind);

// Shows the selected encoder's settings window over parent and saves what it
// leaves into state. Messages and E_FAIL when none is selected or it has no
// settings.
HRESULT ShowVideoCompressorProperties(void* parent, CompressorDialogState* state);
HRESULT ShowAudioCompressorProperties(void* parent, CompressorDialogState* state);

// Saves the settings of the encoder whose window was shown; 0 and the record
// unchanged when none was.
HRESULT SaveCompressorDialogState(CompressorDialogState* state, int32_t audio);
// Gives the selected encoder of that kind the saved settings; 0 with nothing
// done when the record is empty or no encoder is selected.
HRESULT ApplyCompressorDialogState(const CompressorDialogState* state, int32_t audio);
// Empties the record and forgets the shown window; returns 0.
HRESULT ClearCompressorDialogState(CompressorDialogState* state, int32_t audio);

// The settings the selected encoder of a kind will be opened with.
const media::EncoderOptionValues& CompressorSettings(int32_t audio);

// The settings window: edits values for entry over parent (the movie dialog's
// widget) and returns when it closes. The Qt program installs one; without one
// the settings stay as they are.
using CompressorSettingsWindow =
    std::function<void(void* parent, const media::EncoderEntry& entry, media::EncoderOptionValues* values)>;
void SetCompressorSettingsWindow(CompressorSettingsWindow window);

}  // namespace korvel::movie
