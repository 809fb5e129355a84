// Ogg Vorbis sources: the stream is opened from the data file held in memory
// (or from disk) and decoded on demand, one chunk at a time, into a WAV image
// the slot reads like any other.
#include <algorithm>

#include "engine/limits.h"
#include "engine/sound/sound_data_file.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/sound/sound_slot.h"
#include "engine/util/trace.h"
#include "platform/media/ffmpeg_audio_library.h"
#include "platform/media/pcm_stream_converter.h"
#include "platform/os/file_io.h"

int LoadOggDecoder(const char*) { return media::FfmpegAudio() ? 0 : 1; }
void FreeOggDecoder() {}

namespace {

int OpenOggBytes(std::unique_ptr<media::OggByteSource> source, std::unique_ptr<media::OggVorbisStream>* stream) {
  if (LoadOggDecoder(nullptr) != 0 || !source) return 0;
  *stream = media::OggVorbisStream::Open(std::move(source));
  return *stream ? 1 : 0;
}

}  // namespace

int OpenOggFile(const char* path, std::unique_ptr<media::OggVorbisStream>* stream) {
  if (!path) return 0;
  return OpenOggBytes(media::OggByteSource::FromFile(SoundDiskPath(path).string()), stream);
}

int OpenOggMemory(std::vector<uint8_t> data, std::unique_ptr<media::OggVorbisStream>* stream) {
  return OpenOggBytes(media::OggByteSource::FromMemory(std::move(data)), stream);
}

namespace {

struct LinkFormat {
  int channels = 0;
  long rate = 0;
};

LinkFormat FormatOf(const media::OggVorbisStream& stream, int link) {
  return {stream.Channels(link), stream.Rate(link)};
}

bool SameFormat(const LinkFormat& f, const OggDecoderState& state) {
  return f.channels == state.channels && f.rate == state.rate;
}

// A link of another format can be converted to the first link's.
bool Convertible(const LinkFormat& f, const OggDecoderState& state) {
  return SameFormat(f, state) ||
         (media::PcmFrameBytes({f.channels, int(f.rate), media::PcmSampleType::kS16}) != 0 &&
          media::PcmFrameBytes({state.channels, int(state.rate), media::PcmSampleType::kS16}) != 0);
}

// Takes over the opened stream: the first link's format becomes the slot's,
// and the length counts every link up to the first the sound cannot take (one
// of a format that cannot be converted, or one that would make the sound
// longer than a slot holds): the sound ends where that link begins.
HRESULT AdoptOggStream(std::unique_ptr<media::OggVorbisStream> stream, SoundSlot& slot) {
  auto state = std::make_unique<OggDecoderState>();
  const LinkFormat first = FormatOf(*stream, 0);
  if (first.channels > 0xFFFF || first.rate > 0xFFFFFF) return E_FAIL;
  state->open = true;
  state->channels = first.channels;
  state->rate = first.rate;
  // Samples per channel a slot's 32-bit byte count can hold.
  const double most = double(0xFFFFFFFFu / (uint32_t(first.channels) * 2));
  double total = 0;
  for (int link = 0; link < stream->Links(); ++link) {
    const LinkFormat each = FormatOf(*stream, link);
    // In the first link's rate, as the converter gives them.
    const double scaled = double(stream->Samples(link)) * double(state->rate) / double(each.rate);
    if (!Convertible(each, *state) || total + scaled > most) {
      if (link > 0) EngineTrace("ogg link that cannot be played ends the sound\n");
      state->endLink = link;
      break;
    }
    total += scaled;
  }
  // A first link the sound cannot take leaves a length the loader refuses.
  state->totalSamples = state->endLink == 0 ? -1 : int64_t(total);
  state->stream = std::move(stream);
  slot.waveFormat = snd::MakePcmFormat(uint16_t(state->channels), uint32_t(state->rate), 16, 18);
  slot.fromWav = 0;
  slot.oggState = std::move(state);
  return S_OK;
}

// Appends a decoded link's samples to the pending data in the first link's
// format, finishing the previous link's conversion when the link changes.
// False when the link cannot be converted (the sound ends before it).
bool TakeLinkPcm(OggDecoderState& state, int link, const int16_t* pcm, size_t frames) {
  const LinkFormat format = FormatOf(*state.stream, link);
  if (link != state.link) {
    if (state.converter.IsStarted()) state.converter.Finish(&state.pending);
    state.link = link;
    if (!SameFormat(format, state) &&
        !state.converter.Start(format.channels, int(format.rate), state.channels, int(state.rate))) {
      EngineTrace("ogg link of a format that cannot be converted ends the sound\n");
      return false;
    }
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(pcm);
  if (!state.converter.IsStarted()) {
    state.pending.insert(state.pending.end(), bytes, bytes + frames * size_t(format.channels) * 2);
    return true;
  }
  return state.converter.Convert(bytes, frames, &state.pending);
}

// Decodes until at least `want` bytes are pending or the chain has ended.
void DecodeOggPending(OggDecoderState& state, size_t want) {
  while (state.pending.size() - state.pendingAt < want && !state.failed && !state.ended) {
    int link = 0;
    state.piece.clear();
    const long got = state.stream->Read(&state.piece, &link, kOggReadRequestBytes / 2);
    if (got == media::OggVorbisStream::kHole) {
      // A missing page: the stream goes on behind it.
      EngineTrace("ogg stream has a hole\n");
      continue;
    }
    if (got == media::OggVorbisStream::kEnd) {
      state.ended = true;
      break;
    }
    if (got < 0) {
      EngineTrace("ogg decode failed[%ld]\n", got);
      state.failed = true;
      break;
    }
    if (link >= state.endLink || !TakeLinkPcm(state, link, state.piece.data(), size_t(got))) state.ended = true;
  }
  // The last link's tail belongs to the end of the sound.
  if (state.ended && state.converter.IsStarted()) state.converter.Finish(&state.pending);
}

}  // namespace

HRESULT OpenOggMemorySource(std::vector<uint8_t> bytes, SoundSlot& slot) {
  slot.oggState.reset();
  std::unique_ptr<media::OggVorbisStream> stream;
  if (!OpenOggMemory(std::move(bytes), &stream)) return E_FAIL;
  return AdoptOggStream(std::move(stream), slot);
}

HRESULT OpenOggSource(const char* path, SoundSlot& slot) {
  slot.oggState.reset();
  std::vector<uint8_t> bytes;
  // A file on disk is read whole too (within the data-file limit); a larger
  // one is decoded from the disk as the stream goes.
  if (LoadSoundDataFile(path, &bytes) ||
      (path && os::ReadWholeFile(SoundDiskPath(path), bytes, kMaxDataFileBytes))) {
    HRESULT hr = OpenOggMemorySource(std::move(bytes), slot);
    if (hr != S_OK) EngineTrace("ogg open failed[%s]\n", path);
    return hr;
  }
  std::unique_ptr<media::OggVorbisStream> stream;
  if (!OpenOggFile(path, &stream)) {
    EngineTrace("ogg open failed[%s]\n", path ? path : "");
    return E_FAIL;
  }
  return AdoptOggStream(std::move(stream), slot);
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
  if (!state.open || !state.stream || !state.stream->SeekTime(seconds)) return E_FAIL;
  state.link = -1;
  state.converter.Stop();
  state.pending.clear();
  state.pendingAt = 0;
  state.failed = false;
  state.ended = false;
  return S_OK;
}

bool DecodeOggChunk(SoundSlot& slot, uint32_t n) {
  if (!slot.oggState || !slot.oggState->open) return false;
  std::vector<uint8_t> image;
  if (!DecodeOggToWaveImage(*slot.oggState, &image, n)) return false;
  slot.dataReader.OpenOwned(std::move(image));
  return ParseWaveSource(slot) == S_OK;
}
