#pragma once
// The per-slot states of the decoded sources (Ogg Vorbis and MP3).
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/sound_decoders.h"
#include "platform/media/mp3_frame_decoder.h"
#include "platform/media/ogg_vorbis_stream.h"
#include "platform/media/pcm_stream_converter.h"
#include "platform/sound/riff.h"

// An Ogg Vorbis stream owned by a slot: the links of its chain played one
// after another, every link converted to the first link's format.
struct OggDecoderState {
  std::unique_ptr<media::OggVorbisStream> stream;
  bool open = false;
  // The format of the first link, which the slot's buffers were made for.
  int channels = 0;
  long rate = 0;
  // Samples per channel of the links the sound takes, counted in that format.
  int64_t totalSamples = 0;
  // The first link the sound does not take: the sound ends where it begins.
  static constexpr int kNoEnd = INT_MAX;
  int endLink = kNoEnd;
  // The link being decoded (-1 before the first) and the converter it needs
  // when its rate or channels differ.
  int link = -1;
  media::PcmStreamConverter converter;
  // Decoded bytes in the first link's format not yet delivered, from
  // pendingAt on.
  std::vector<uint8_t> pending;
  size_t pendingAt = 0;
  // The samples of the last read, before they join the pending bytes.
  std::vector<int16_t> piece;
  // Set once the chain, or the part of it the sound takes, has been decoded
  // (cleared by a seek).
  bool ended = false;
  // Set when decoding met an error it cannot go on behind: the sound ends at
  // the last good sample (cleared by a seek).
  bool failed = false;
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
