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
  // The format of the first link, which the slot's buffers were made for; a
  // later link of another rate or channel count ends the sound.
  int channels = 0;
  long rate = 0;
  // Samples per channel of the leading links in that format.
  int64_t totalSamples = 0;
  // Set when decoding met an error it cannot go on behind: the sound ends at
  // the last good sample (cleared by a seek).
  bool failed = false;
  // Set when decoding reached a link of another format: the sound has ended
  // there (cleared by a seek).
  bool ended = false;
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
  // Gapless playback: the decoded samples ahead of the sound's first sample
  // (encoder and decoder delay, from a LAME tag) and the sound's length once
  // the padding behind it is cut; without a tag, none and every frame's.
  uint64_t startPadSamples = 0;
  uint64_t totalSamples = 0;
  // Bytes of the sound delivered so far (from its trimmed start).
  uint64_t deliveredBytes = 0;
  // Set when a frame found at open could not be read again: the sound ends
  // behind the last good frame (cleared by a seek).
  bool failed = false;
};
