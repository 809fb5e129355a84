/*
 * Lists the encoders, records the chosen video and audio one, and carries their settings between
 * the settings window and a saved state. The video and audio entry points share one body per task,
 * told apart by an audio argument where any nonzero value means audio. The choice, its name and a
 * dialog flag live in the shared media graph slots, the option values here. Selecting comes first,
 * because it drops the settings and the later steps need the chosen entry.
 */
#include "korvel/movie/compressor_catalogue.h"

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/movie_result.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace korvel::movie {
namespace {

// The settings of the encoders in the slots, as their settings windows left
// them or a saved state set them.
media::EncoderOptionValues g_settings[2];
CompressorSettingsWindow g_window;

media::EncoderKind KindOf(int32_t audio) { return audio ? media::EncoderKind::kAudio : media::EncoderKind::kVideo; }

const media::EncoderEntry*& EntrySlot(int32_t audio) {
  MediaGraphSlots& s = SharedMediaGraphSlots();
  return audio ? s.audioCompressor : s.videoCompressor;
}
std::string& NameSlot(int32_t audio) {
  MediaGraphSlots& s = SharedMediaGraphSlots();
  return audio ? s.audioCompressorName : s.videoCompressorName;
}
// Raised by Show, lowered by Select, Kind and ClearCompressorDialogState; while it is false,
// SaveCompressorDialogState leaves the state alone.
bool& DialogSlot(int32_t audio) {
  MediaGraphSlots& s = SharedMediaGraphSlots();
  return audio ? s.audioCompressorDialog : s.videoCompressorDialog;
}

void Message(const char* textUtf8, const std::string& captionUtf8, unsigned icon) {
  os::ShowMessageBoxUtf8(textUtf8, captionUtf8, os::MB_OK | icon);
}

HRESULT List(int32_t audio, std::vector<std::string>* names) {
  const auto available = media::AvailableEncoders(KindOf(audio));
  if (available.empty()) {
    Message("圧縮フィルタの取得に失敗しました。", kMovieErrorCaption, os::MB_ICONERROR);
    return E_FAIL;
  }
  for (const media::EncoderEntry* e : available) names->push_back(e->displayName);
  return S_OK;
}

// The entry, flag and option values are reset before the lookup, so values of the former encoder
// do not carry over to the new one. A name that FindEncoder does not know leaves the entry null
// and still returns S_OK.
HRESULT Select(int32_t audio, const std::string& name) {
  EntrySlot(audio) = nullptr;
  DialogSlot(audio) = false;
  g_settings[audio ? 1 : 0].clear();
  if (name.empty()) {
    NameSlot(audio).clear();
    return S_OK;
  }
  if (const media::EncoderEntry* e = media::FindEncoder(KindOf(audio), name)) {
    EntrySlot(audio) = e;
    NameSlot(audio) = name;
  }
  return S_OK;
}

// Asking for the kind also lowers the dialog flag, so a save after it stores nothing until Show
// has run again.
HRESULT Kind(int32_t audio, int32_t* kind) {
  const media::EncoderEntry* e = EntrySlot(audio);
  DialogSlot(audio) = false;
  *kind = kSettingsNone;
  if (!e || e->options.empty()) return E_FAIL;
  *kind = kSettingsConfigDialog;
  return S_OK;
}

HRESULT Show(int32_t audio, void* parent, CompressorDialogState* state) {
  const media::EncoderEntry* e = EntrySlot(audio);
  if (!e) {
    Message("圧縮フィルタの情報が見つかりません。", kMovieErrorCaption, os::MB_ICONINFORMATION);
    return E_FAIL;
  }
  if (e->options.empty()) {
    Message("プロパティ設定はありません。", e->displayName, os::MB_ICONINFORMATION);
    return E_FAIL;
  }
  if (g_window) g_window(parent, *e, &g_settings[audio ? 1 : 0]);
  // The flag must be up before the save, which otherwise returns without writing.
  DialogSlot(audio) = true;
  SaveCompressorDialogState(state, audio);
  return S_OK;
}

}  // namespace

HRESULT ListVideoCompressors(std::vector<std::string>* names) { return List(0, names); }
HRESULT ListAudioCompressors(std::vector<std::string>* names) { return List(1, names); }
HRESULT SelectVideoCompressor(const std::string& name) { return Select(0, name); }
HRESULT SelectAudioCompressor(const std::string& name) { return Select(1, name); }
HRESULT GetVideoCompressorSettingsKind(int32_t* kind) { return Kind(0, kind); }
HRESULT GetAudioCompressorSettingsKind(int32_t* kind) { return Kind(1, kind); }
HRESULT ShowVideoCompressorProperties(void* parent, CompressorDialogState* state) { return Show(0, parent, state); }
HRESULT ShowAudioCompressorProperties(void* parent, CompressorDialogState* state) { return Show(1, parent, state); }

HRESULT SaveCompressorDialogState(CompressorDialogState* state, int32_t audio) {
  if (!state || !DialogSlot(audio)) return S_OK;
  state->data = media::FormatEncoderOptions(g_settings[audio ? 1 : 0]);
  state->valid = 1;
  return S_OK;
}

HRESULT ApplyCompressorDialogState(const CompressorDialogState* state, int32_t audio) {
  // Unlike a settings window's own state, ours is applied whatever window
  // made it: the encoder is re-created by name for every graph, so a state
  // that is not applied would be lost.
  const media::EncoderEntry* e = EntrySlot(audio);
  // Parsing needs the chosen encoder's entry, so a state applied before any Select is ignored with
  // S_OK, and a Select after this call clears the applied values again.
  if (!state || !state->valid || state->data.empty() || !e) return S_OK;
  g_settings[audio ? 1 : 0] = media::ParseEncoderOptions(*e, state->data);
  return S_OK;
}

// Resets the saved state and the flag only; the option values in use stay as they are.
HRESULT ClearCompressorDialogState(CompressorDialogState* state, int32_t audio) {
  if (state) *state = CompressorDialogState{};
  DialogSlot(audio) = false;
  return S_OK;
}

const media::EncoderOptionValues& CompressorSettings(int32_t audio) { return g_settings[audio ? 1 : 0]; }

void SetCompressorSettingsWindow(CompressorSettingsWindow window) { g_window = std::move(window); }

}  // namespace korvel::movie
