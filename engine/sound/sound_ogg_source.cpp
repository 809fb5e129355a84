// Ogg Vorbis sources through libvorbisfile: the stream is opened from the data
// file held in memory (or from disk) and decoded on demand, one chunk at a time,
// into a WAV image the slot reads like any other.
#include <algorithm>
#include <cstdio>

#include "engine/sound/ogg_chain_scan.h"
#include "engine/sound/ogg_memory_reader.h"
#include "engine/sound/sound_data_file.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/limits.h"
#include "engine/sound/sound_slot.h"
#include "engine/util/trace.h"
#include "platform/os/file_io.h"

namespace {

int FileSeek(void* f, ogg_int64_t offset, int origin) {
  return std::fseek(static_cast<std::FILE*>(f), long(offset), origin);
}
int FileClose(void* f) { return std::fclose(static_cast<std::FILE*>(f)); }
long FileTell(void* f) { return std::ftell(static_cast<std::FILE*>(f)); }
size_t FileRead(void* dst, size_t size, size_t count, void* f) {
  return std::fread(dst, size, count, static_cast<std::FILE*>(f));
}

}  // namespace

int LoadOggDecoder(const char*) { return 0; }
void FreeOggDecoder() {}

int OpenOggFile(const char* path, OggVorbis_File* state) {
  if (LoadOggDecoder(nullptr) != 0 || !path) return 0;
  std::FILE* f = std::fopen(SoundDiskPath(path).c_str(), "rb");
  if (!f) return 0;
  ov_callbacks cb{FileRead, FileSeek, FileClose, FileTell};
  if (ov_open_callbacks(f, state, nullptr, 0, cb) < 0) {
    std::fclose(f);
    return 0;
  }
  return 1;
}

int OpenOggMemory(std::vector<uint8_t> data, OggVorbis_File* state) {
  if (LoadOggDecoder(nullptr) != 0) return 0;
  auto* reader = new OggMemoryReader;
  reader->size = uint32_t(data.size());
  reader->data = std::move(data);
  ov_callbacks cb{OggMemoryRead, OggMemorySeek, OggMemoryClose, OggMemoryTell};
  // A refused stream leaves the data source to us.
  if (ov_open_callbacks(reader, state, nullptr, 0, cb) < 0) {
    delete reader;
    return 0;
  }
  return 1;
}

namespace {

// Takes over an opened stream: the first link's format becomes the slot's.
HRESULT AdoptOggStream(std::unique_ptr<OggDecoderState> state, SoundSlot& slot) {
  state->open = true;
  vorbis_info* info = ov_info(&state->file, 0);
  if (!info || info->channels <= 0 || info->channels > 0xFFFF || info->rate <= 0 || info->rate > 0xFFFFFF) {
    return E_FAIL;
  }
  state->channels = info->channels;
  state->rate = info->rate;
  // The sound is the chain's leading links in the first link's format; it
  // ends where a link of another format would begin.
  for (int link = 0; link < ov_streams(&state->file); ++link) {
    vorbis_info* each = ov_info(&state->file, link);
    ogg_int64_t samples = ov_pcm_total(&state->file, link);
    if (!each || each->channels != info->channels || each->rate != info->rate || samples < 0) break;
    state->totalSamples += samples;
  }
  slot.waveFormat = snd::MakePcmFormat(uint16_t(info->channels), uint32_t(info->rate), 16, 18);
  slot.fromWav = 0;
  slot.oggState = std::move(state);
  return S_OK;
}

}  // namespace

HRESULT OpenOggMemorySource(std::vector<uint8_t> bytes, SoundSlot& slot) {
  slot.oggState.reset();
  size_t end = OggReusedSerialOffset(bytes);
  if (end < bytes.size()) {
    // The library would run into the next link as if it went on the first,
    // with the first link's length: the sound ends where that link begins.
    EngineTrace("ogg link with a reused serial number ends the sound\n");
    bytes.resize(end);
  }
  auto state = std::make_unique<OggDecoderState>();
  if (!OpenOggMemory(std::move(bytes), &state->file)) return E_FAIL;
  return AdoptOggStream(std::move(state), slot);
}

HRESULT OpenOggSource(const char* path, SoundSlot& slot) {
  slot.oggState.reset();
  std::vector<uint8_t> bytes;
  // A file on disk is read whole too (within the data-file limit), so that
  // the chain can be checked before the library sees it; a larger one is
  // decoded from the disk.
  if (LoadSoundDataFile(path, &bytes) ||
      (path && os::ReadWholeFile(SoundDiskPath(path), bytes, kMaxDataFileBytes))) {
    HRESULT hr = OpenOggMemorySource(std::move(bytes), slot);
    if (hr != S_OK) EngineTrace("ogg open failed[%s]\n", path);
    return hr;
  }
  auto state = std::make_unique<OggDecoderState>();
  if (!OpenOggFile(path, &state->file)) {
    EngineTrace("ogg open failed[%s]\n", path ? path : "");
    return E_FAIL;
  }
  return AdoptOggStream(std::move(state), slot);
}

bool DecodeOggToWaveImage(OggDecoderState& state, std::vector<uint8_t>* image, uint32_t n) {
  // Whole frames only: the library refuses a request smaller than one.
  uint32_t frame = uint32_t(state.channels) * 2;
  n -= n % frame;
  std::vector<uint8_t> pcm(n);
  uint32_t done = 0;
  while (done < n && !state.failed) {
    int section = 0;
    int ask = int(std::min<uint32_t>(n - done, kOggReadRequestBytes));
    long got = ov_read(&state.file, reinterpret_cast<char*>(pcm.data() + done), ask, 0, 2, 1, &section);
    if (got == OV_HOLE) {
      // A missing page: the library has stepped over it and goes on behind.
      EngineTrace("ogg stream has a hole\n");
      continue;
    }
    if (got == 0) break;
    if (got < 0 || got > ask) {
      EngineTrace("ogg decode failed[%ld]\n", got);
      state.failed = true;
      break;
    }
    vorbis_info* info = ov_info(&state.file, section);
    if (!info || info->channels != state.channels || info->rate != state.rate) {
      // A link of another format: the sound ends where it begins (its
      // samples would play at the wrong speed in the slot's buffers).
      EngineTrace("ogg link of another format ends the sound\n");
      state.ended = true;
      break;
    }
    done += uint32_t(got);
  }
  snd::WaveFormat f = snd::MakePcmFormat(uint16_t(state.channels), uint32_t(state.rate), 16, 18);
  *image = snd::BuildWaveImage(f, pcm.data(), done);
  return !image->empty();
}

bool DecodeOggChunk(SoundSlot& slot, uint32_t n) {
  if (!slot.oggState || !slot.oggState->open) return false;
  OggDecoderState& state = *slot.oggState;
  std::vector<uint8_t> image;
  if (state.ended) n = 0;
  if (!DecodeOggToWaveImage(state, &image, n)) return false;
  slot.dataReader.OpenOwned(std::move(image));
  return ParseWaveSource(slot) == S_OK;
}
