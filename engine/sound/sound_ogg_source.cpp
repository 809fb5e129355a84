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
#include "platform/media/movie_sound_conversion.h"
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

// A link's rate and channels, or null when the library has none for it.
const vorbis_info* LinkInfo(OggSegment& segment, int link) {
  const vorbis_info* info = ov_info(&segment.file, link);
  if (!info || info->channels <= 0 || info->rate <= 0) return nullptr;
  return info;
}

bool SameFormat(const vorbis_info& info, const OggDecoderState& state) {
  return info.channels == state.channels && info.rate == state.rate;
}

// A link of another format can be converted to the first link's.
bool Convertible(const vorbis_info& info, const OggDecoderState& state) {
  return SameFormat(info, state) ||
         (media::PcmFrameBytes({info.channels, int(info.rate), media::PcmSampleType::kS16}) != 0 &&
          media::PcmFrameBytes({state.channels, int(state.rate), media::PcmSampleType::kS16}) != 0);
}

// Takes over the opened stretches of a chain: the first link's format becomes
// the slot's, and the length counts every link up to the first the sound
// cannot take (one of a format that cannot be converted, or whose length is
// unknown or would make the sound longer than a slot holds): the sound ends
// where that link begins.
HRESULT AdoptOggStream(std::unique_ptr<OggDecoderState> state, SoundSlot& slot) {
  state->open = true;
  const vorbis_info* first = state->segments.empty() ? nullptr : LinkInfo(*state->segments[0], 0);
  if (!first || first->channels > 0xFFFF || first->rate > 0xFFFFFF) return E_FAIL;
  state->channels = first->channels;
  state->rate = first->rate;
  // Samples per channel a slot's 32-bit byte count can hold.
  const double most = double(0xFFFFFFFFu / (uint32_t(first->channels) * 2));
  double total = 0;
  for (size_t i = 0; i < state->segments.size() && state->endSegment == OggDecoderState::kNoEnd; ++i) {
    OggSegment& segment = *state->segments[i];
    for (int link = 0; link < ov_streams(&segment.file); ++link) {
      const vorbis_info* each = LinkInfo(segment, link);
      const ogg_int64_t samples = ov_pcm_total(&segment.file, link);
      // In the first link's rate, as the converter gives them.
      const double scaled = each && samples >= 0 ? double(samples) * double(state->rate) / double(each->rate) : -1;
      if (scaled < 0 || !Convertible(*each, *state) || total + scaled > most) {
        if (i > 0 || link > 0) EngineTrace("ogg link that cannot be played ends the sound\n");
        state->endSegment = i;
        state->endLink = link;
        break;
      }
      total += scaled;
    }
  }
  // A first link the sound cannot take leaves a length the loader refuses.
  state->totalSamples = state->endSegment == 0 && state->endLink == 0 ? -1 : int64_t(total);
  for (auto& segment : state->segments) {
    double seconds = ov_time_total(&segment->file, -1);
    segment->seconds = seconds > 0 ? seconds : 0.0;
  }
  slot.waveFormat = snd::MakePcmFormat(uint16_t(state->channels), uint32_t(state->rate), 16, 18);
  slot.fromWav = 0;
  slot.oggState = std::move(state);
  return S_OK;
}

// Appends a decoded link's bytes to the pending data in the first link's
// format, finishing the previous link's conversion when the link changes.
// False when the link cannot be converted (the sound ends before it).
bool TakeLinkPcm(OggDecoderState& state, const vorbis_info& info, int section, const uint8_t* pcm, size_t bytes) {
  if (section != state.linkSection || state.segment != state.linkSegment) {
    if (state.converter.IsStarted()) state.converter.Finish(&state.pending);
    state.linkSegment = state.segment;
    state.linkSection = section;
    if (!SameFormat(info, state) &&
        !state.converter.Start(info.channels, int(info.rate), state.channels, int(state.rate))) {
      EngineTrace("ogg link of a format that cannot be converted ends the sound\n");
      return false;
    }
  }
  if (!state.converter.IsStarted()) {
    state.pending.insert(state.pending.end(), pcm, pcm + bytes);
    return true;
  }
  return state.converter.Convert(pcm, bytes / (size_t(info.channels) * 2), &state.pending);
}

// Decodes until at least `want` bytes are pending or the chain has ended.
void DecodeOggPending(OggDecoderState& state, size_t want) {
  std::vector<uint8_t> piece(kOggReadRequestBytes);
  while (state.pending.size() - state.pendingAt < want && !state.failed && state.segment < state.segments.size()) {
    OggSegment& segment = *state.segments[state.segment];
    int section = 0;
    long got = ov_read(&segment.file, reinterpret_cast<char*>(piece.data()), kOggReadRequestBytes, 0, 2, 1, &section);
    if (got == OV_HOLE) {
      // A missing page: the library has stepped over it and goes on behind.
      EngineTrace("ogg stream has a hole\n");
      continue;
    }
    if (got == 0) {
      // The stretch has ended: the next one follows from its start (an
      // export or an earlier pass may have left it anywhere).
      if (++state.segment < state.segments.size() && ov_raw_seek(&state.segments[state.segment]->file, 0) != 0) {
        EngineTrace("ogg link cannot be rewound\n");
        state.failed = true;
      }
      continue;
    }
    const vorbis_info* info = got > 0 && got <= kOggReadRequestBytes ? LinkInfo(segment, section) : nullptr;
    if (!info) {
      EngineTrace("ogg decode failed[%ld]\n", got);
      state.failed = true;
      break;
    }
    const bool past = state.segment > state.endSegment ||
                      (state.segment == state.endSegment && section >= state.endLink);
    if (past || !TakeLinkPcm(state, *info, section, piece.data(), size_t(got))) {
      state.segment = state.segments.size();
      break;
    }
  }
  // The last link's tail belongs to the end of the sound.
  if (state.segment >= state.segments.size() && state.converter.IsStarted()) state.converter.Finish(&state.pending);
}

}  // namespace

HRESULT OpenOggMemorySource(std::vector<uint8_t> bytes, SoundSlot& slot) {
  slot.oggState.reset();
  auto state = std::make_unique<OggDecoderState>();
  // A link written behind another under the same serial would be taken for
  // the first link's continuation: each such link is opened apart. The
  // stretches are cut from the back, so the whole file is held at most twice.
  std::vector<size_t> starts = OggChainSegmentStarts(bytes);
  std::vector<std::vector<uint8_t>> pieces(starts.size());
  for (size_t i = starts.size(); i-- > 1;) {
    pieces[i].assign(bytes.begin() + long(starts[i]), bytes.end());
    bytes.resize(starts[i]);
  }
  pieces[0] = std::move(bytes);
  for (auto& piece : pieces) {
    auto segment = std::make_unique<OggSegment>();
    if (!OpenOggMemory(std::move(piece), &segment->file)) {
      // A stretch that cannot be opened ends the chain before it.
      if (!state->segments.empty()) EngineTrace("ogg link that cannot be opened ends the sound\n");
      break;
    }
    segment->open = true;
    state->segments.push_back(std::move(segment));
  }
  if (state->segments.empty()) return E_FAIL;
  return AdoptOggStream(std::move(state), slot);
}

HRESULT OpenOggSource(const char* path, SoundSlot& slot) {
  slot.oggState.reset();
  std::vector<uint8_t> bytes;
  // A file on disk is read whole too (within the data-file limit), so that
  // the chain can be split before the library sees it; a larger one is
  // decoded from the disk as the library follows it.
  if (LoadSoundDataFile(path, &bytes) ||
      (path && os::ReadWholeFile(SoundDiskPath(path), bytes, kMaxDataFileBytes))) {
    HRESULT hr = OpenOggMemorySource(std::move(bytes), slot);
    if (hr != S_OK) EngineTrace("ogg open failed[%s]\n", path);
    return hr;
  }
  auto state = std::make_unique<OggDecoderState>();
  auto segment = std::make_unique<OggSegment>();
  if (!OpenOggFile(path, &segment->file)) {
    EngineTrace("ogg open failed[%s]\n", path ? path : "");
    return E_FAIL;
  }
  segment->open = true;
  state->segments.push_back(std::move(segment));
  return AdoptOggStream(std::move(state), slot);
}

bool DecodeOggToWaveImage(OggDecoderState& state, std::vector<uint8_t>* image, uint32_t n) {
  const uint32_t frame = uint32_t(state.channels) * 2;
  n -= n % frame;
  DecodeOggPending(state, n);
  const size_t take = std::min<size_t>(n, state.pending.size() - state.pendingAt);
  snd::WaveFormat f = snd::MakePcmFormat(uint16_t(state.channels), uint32_t(state.rate), 16, 18);
  *image = snd::BuildWaveImage(f, state.pending.data() + state.pendingAt, uint32_t(take));
  // The delivered bytes are dropped at once, so that what is held stays
  // within a chunk and a read however long the sound plays.
  state.pending.erase(state.pending.begin(), state.pending.begin() + long(state.pendingAt + take));
  state.pendingAt = 0;
  return !image->empty();
}

HRESULT SeekOggSource(OggDecoderState& state, double seconds) {
  if (!state.open || state.segments.empty() || !(seconds >= 0)) return E_FAIL;
  // The stretch that holds the time (the last one for a time at its end).
  size_t i = 0;
  while (i + 1 < state.segments.size() && seconds >= state.segments[i]->seconds) {
    seconds -= state.segments[i]->seconds;
    ++i;
  }
  OggSegment& segment = *state.segments[i];
  if (ov_time_seek(&segment.file, std::min(seconds, segment.seconds)) != 0) return E_FAIL;
  state.segment = i;
  state.linkSection = -1;
  state.converter.Stop();
  state.pending.clear();
  state.pendingAt = 0;
  state.failed = false;
  return S_OK;
}

bool DecodeOggChunk(SoundSlot& slot, uint32_t n) {
  if (!slot.oggState || !slot.oggState->open) return false;
  std::vector<uint8_t> image;
  if (!DecodeOggToWaveImage(*slot.oggState, &image, n)) return false;
  slot.dataReader.OpenOwned(std::move(image));
  return ParseWaveSource(slot) == S_OK;
}
