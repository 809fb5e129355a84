#pragma once
// The per-slot states of the decoded sources (Ogg Vorbis and MP3).
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <vector>

#include "engine/sound/sound_decoders.h"
#include "platform/media/mp3_frame_decoder.h"
#include "platform/sound/riff.h"

// An Ogg Vorbis stream owned by a slot.
struct OggDecoderState {
  OggVorbis_File file{};
  bool open = false;
  ~OggDecoderState() {
    if (open) ov_clear(&file);
  }
};

struct Mp3SourceState {
  snd::RiffReader reader;  // the MP3 file
  media::Mp3FrameDecoder decoder;
  Mpeg3WaveFormat sourceFormat;
  snd::WaveFormat destinationFormat;
  uint32_t audioLength = 0;
  uint32_t audioStart = 0;
  uint32_t readPosition = 0;
  uint32_t ratioNumerator = 2;
  uint32_t ratioDenominator = 2;
  uint32_t pcmBytesPerBlock = 0;
  // Converted bytes not yet delivered, from leftoverPos on.
  std::vector<uint8_t> leftover;
  size_t leftoverPos = 0;
  uint16_t currentFrameSize = 0;
  std::vector<uint8_t> frameBuffer;
  uint32_t convertedTotal = 0;
  // File offsets of the frames, found once at open: they give the total length
  // and the seek points.
  std::vector<uint32_t> frameOffsets;
  uint32_t samplesPerFrame = 0;
  uint32_t nextFrame = 0;
  // Decoded bytes still to drop after a seek (the warm-up frame and the part
  // of the first frame before the sought time).
  uint64_t skipBytes = 0;
};
