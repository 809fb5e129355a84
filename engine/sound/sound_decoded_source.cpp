// The one interface the slot code uses for decoded sources (Ogg and MP3):
// decode the next n bytes, seek by seconds, total length, close.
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
    uint64_t wanted = std::min(uint64_t(seconds * m.destinationFormat.samplesPerSec + 0.5), m.totalSamples);
    m.deliveredBytes = wanted * m.destinationFormat.blockAlign;
    // The decoded stream runs ahead of the sound by its start padding.
    uint64_t sample = wanted + m.startPadSamples;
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
    m.failed = false;
    m.decoder.Reset();
    return S_OK;
  }
  if (!slot.oggState) return E_FAIL;
  return SeekOggSource(*slot.oggState, seconds);
}

bool DecodedSourceFailed(const SoundSlot& slot) {
  return (slot.oggState && slot.oggState->failed) || (slot.mp3 && slot.mp3->failed);
}

int64_t DecodedSourceTotalSamples(SoundSlot& slot) {
  if (slot.mp3) return int64_t(slot.mp3->totalSamples);
  if (!slot.oggState || !slot.oggState->open) return -1;
  return slot.oggState->totalSamples;
}

void CloseDecodedSource(SoundSlot& slot) {
  slot.oggState.reset();
  slot.mp3.reset();
}
