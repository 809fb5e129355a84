// Ogg Vorbis sources through libvorbisfile: the stream is opened from the data
// file held in memory (or from disk) and decoded on demand, one chunk at a time,
// into a WAV image the slot reads like any other.
#include <algorithm>
#include <cstdio>

#include "engine/sound/ogg_memory_reader.h"
#include "engine/sound/sound_data_file.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/limits.h"
#include "engine/sound/sound_slot.h"
#include "engine/util/trace.h"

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

HRESULT OpenOggSource(const char* path, SoundSlot& slot) {
  std::vector<uint8_t> bytes;
  bool found = LoadSoundDataFile(path, &bytes);
  slot.oggState.reset();
  auto state = std::make_unique<OggDecoderState>();
  int ok = found ? OpenOggMemory(std::move(bytes), &state->file) : OpenOggFile(path, &state->file);
  if (!ok) {
    EngineTrace("ogg open failed[%s]\n", path ? path : "");
    return E_FAIL;
  }
  state->open = true;
  vorbis_info* info = ov_info(&state->file, -1);
  if (!info || info->channels <= 0 || info->channels > 0xFFFF || info->rate <= 0 || info->rate > 0xFFFFFF) {
    return E_FAIL;
  }
  slot.waveFormat = snd::MakePcmFormat(uint16_t(info->channels), uint32_t(info->rate), 16, 18);
  slot.fromWav = 0;
  slot.oggState = std::move(state);
  return S_OK;
}

bool DecodeOggToWaveImage(OggVorbis_File* state, std::vector<uint8_t>* image, uint32_t n) {
  vorbis_info* info = ov_info(state, -1);
  if (!info) {
    ov_clear(state);
    return false;
  }
  // Whole frames only: the library refuses a request smaller than one.
  uint32_t frame = uint32_t(std::max(info->channels, 1)) * 2;
  n -= n % frame;
  std::vector<uint8_t> pcm(n);
  uint32_t done = 0;
  while (done < n) {
    int section = 0;
    int ask = int(std::min<uint32_t>(n - done, kOggReadRequestBytes));
    long got = ov_read(state, reinterpret_cast<char*>(pcm.data() + done), ask, 0, 2, 1, &section);
    if (got == 0) break;
    if (got < 0 || got > ask) {
      ov_clear(state);
      return false;
    }
    done += uint32_t(got);
  }
  snd::WaveFormat f = snd::MakePcmFormat(uint16_t(info->channels), uint32_t(info->rate), 16, 18);
  *image = snd::BuildWaveImage(f, pcm.data(), done);
  return !image->empty();
}

bool DecodeOggChunk(SoundSlot& slot, uint32_t n) {
  if (!slot.oggState || !slot.oggState->open) return false;
  std::vector<uint8_t> image;
  if (!DecodeOggToWaveImage(&slot.oggState->file, &image, n)) {
    // The decoder closed the stream.
    slot.oggState->open = false;
    return false;
  }
  slot.dataReader.OpenOwned(std::move(image));
  return ParseWaveSource(slot) == S_OK;
}
