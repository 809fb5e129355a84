// The one interface the slot code uses for decoded sources (Ogg and MP3):
// decode the next n bytes, seek by seconds, total length, close.
#include <vorbis/vorbisfile.h>

#include <algorithm>

#include "engine/sound/sound_decoder_state.h"
#include "engine/sound/sound_slot.h"

bool IsDecodedSource(const SoundSlot& slot) { return slot.oggState != nullptr || slot.mp3 != nullptr; }

bool DecodeSourceChunk(SoundSlot& slot, uint32_t n) {
  if (slot.mp3) return DecodeMp3Frames(slot, n);
  return DecodeOggChunk(slot, n);
}

HRESULT SeekDecodedSource(SoundSlot& slot, double seconds) {
  if (slot.mp3) {
    Mp3SourceState& m = *slot.mp3;
    if (seconds < 0 || m.samplesPerFrame == 0) return E_FAIL;
    uint64_t sample = uint64_t(seconds * m.destinationFormat.samplesPerSec + 0.5);
    uint64_t frame = sample / m.samplesPerFrame;
    if (frame > m.frameOffsets.size()) frame = m.frameOffsets.size();
    // Decoding starts one frame early: a frame may use bits of the one before,
    // which the decoder has not seen after a jump. That frame is dropped.
    uint64_t start = frame > 0 ? frame - 1 : 0;
    m.nextFrame = uint32_t(start);
    m.skipBytes = (std::min<uint64_t>(sample, m.frameOffsets.size() * uint64_t(m.samplesPerFrame)) -
                   start * m.samplesPerFrame) * m.destinationFormat.blockAlign;
    m.readPosition = start < m.frameOffsets.size() ? m.frameOffsets[start] : m.audioStart + m.audioLength;
    m.leftover.clear();
    m.leftoverPos = 0;
    m.decoder.Reset();
    return S_OK;
  }
  if (!slot.oggState || !slot.oggState->open) return E_FAIL;
  return ov_time_seek(&slot.oggState->file, seconds) == 0 ? S_OK : E_FAIL;
}

int64_t DecodedSourceTotalSamples(SoundSlot& slot) {
  if (slot.mp3) return int64_t(slot.mp3->frameOffsets.size()) * slot.mp3->samplesPerFrame;
  if (!slot.oggState || !slot.oggState->open) return -1;
  return ov_pcm_total(&slot.oggState->file, -1);
}

void CloseDecodedSource(SoundSlot& slot) {
  slot.oggState.reset();
  slot.mp3.reset();
}
