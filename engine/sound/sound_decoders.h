#pragma once
// The sources from which a sound slot takes its PCM: WAV files or memory images,
// Ogg Vorbis and MP3 (both FFmpeg's decoders, behind the same decoded-chunk
// interface). Every source leaves the slot's wave format (PCM), a
// data reader standing at the first PCM byte and the from-WAV flag.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/sound_result.h"
#include "platform/sound/wave_format.h"

struct SoundSlot;
struct OggDecoderState;
namespace media {
class OggVorbisStream;
}

// WAV from a data file (packages first) or from disk; S_OK or E_FAIL.
HRESULT OpenWaveSource(const char* path, SoundSlot& slot);
// WAV read in place from the caller's block (not copied, not owned).
HRESULT OpenWaveMemory(const void* data, uint32_t size, SoundSlot& slot);
// Reads the RIFF/WAVE header through the slot's reader: PCM format into the
// slot, reader left at the first data byte. Compressed or inconsistent formats,
// a missing or truncated chunk: E_FAIL and the reader closed.
HRESULT ParseWaveSource(SoundSlot& slot);
// Puts the reader back at the first byte of the "data" chunk.
HRESULT RewindWaveData(SoundSlot& slot);
// Closes the reader and frees its memory image; E_FAIL when none is open.
HRESULT CloseWaveReader(SoundSlot& slot);

// Ogg Vorbis stream opened into the slot's decoder state: from a file, or from
// an image in memory (which the stream then owns).
HRESULT OpenOggSource(const char* path, SoundSlot& slot);
HRESULT OpenOggMemorySource(std::vector<uint8_t> bytes, SoundSlot& slot);
// Opens a stream from a disk file or from memory (the data then belong to the
// stream); 1 on success, 0 on failure.
int OpenOggFile(const char* path, std::unique_ptr<media::OggVorbisStream>* stream);
int OpenOggMemory(std::vector<uint8_t> data, std::unique_ptr<media::OggVorbisStream>* stream);
// Decodes up to n PCM bytes into a new WAV image (46-byte header) and reopens
// the slot's reader on it; an empty chunk means the stream has ended.
bool DecodeOggChunk(SoundSlot& slot, uint32_t n);
// Decodes up to n bytes of 16-bit little-endian PCM in the first link's format
// into a WAV image, every later link converted to that format. A hole in the
// stream is stepped over; any other decode error ends the data there (marked
// in state), a link that cannot be converted ends the chain before it.
bool DecodeOggToWaveImage(OggDecoderState& state, std::vector<uint8_t>* image, uint32_t n);
// Positions the chain at a time in seconds from its start; E_FAIL when it
// cannot.
HRESULT SeekOggSource(OggDecoderState& state, double seconds);
// Loads FFmpeg's decoding functions (once; they stay loaded): 0 when they are
// there, 1 when a library or a function is missing. Freeing does nothing.
int LoadOggDecoder(const char* name);
void FreeOggDecoder();

// MP3 file (or image in memory, then owned by the slot) opened, ID3 tags and a
// metadata frame skipped, frames counted, PCM format set.
HRESULT OpenMp3Source(const char* path, SoundSlot& slot);
HRESULT OpenMp3Memory(std::vector<uint8_t> bytes, SoundSlot& slot);
// The MPEG layer III format record built from a frame header.
struct Mpeg3WaveFormat {
  snd::WaveFormat wfx;
  uint16_t wID = 0;
  uint32_t fdwFlags = 0;
  uint16_t nBlockSize = 0;
  uint16_t nFramesPerBlock = 0;
  uint16_t nCodecDelay = 0;
};
inline constexpr uint16_t MPEGLAYER3_ID_MPEG = 1;
inline constexpr uint32_t MPEGLAYER3_FLAG_PADDING_ON = 1;
inline constexpr uint32_t MPEGLAYER3_FLAG_PADDING_OFF = 2;
// Frame length in bytes (kept to 16 bits) of a 4-byte MPEG-1/2 layer III
// header, with the format record; E_FAIL for anything else.
HRESULT ParseMpegFrameHeader(const uint8_t header[4], Mpeg3WaveFormat* out);
// Where the MPEG audio of a file lies: behind an ID3v2 tag (and its footer),
// before an ID3v1 "TAG" trailer. False when the tag claims more than the file
// holds.
bool FindMpegAudio(const uint8_t* head, uint32_t headSize, const uint8_t* tail, uint32_t tailSize,
                   uint32_t fileSize, uint32_t* audioStart, uint32_t* audioLength);
// What a metadata frame ("Xing", "Info" or "VBRI") at the start of the audio
// says: it holds no sound; a LAME tag behind it gives the encoder delay and the
// padding at the end, in samples.
struct Mp3InfoFrame {
  bool isInfo = false;
  bool hasGapless = false;
  uint32_t encoderDelay = 0;
  uint32_t padding = 0;
};
Mp3InfoFrame ParseMp3InfoFrame(const uint8_t* frame, uint32_t size);
// Converts frames until n PCM bytes are produced (fewer at the end of the
// audio) into a new WAV image and reopens the slot's reader on it.
bool DecodeMp3Frames(SoundSlot& slot, uint32_t n);

// The decoded-source interface the slot code uses for Ogg and MP3 alike.
bool IsDecodedSource(const SoundSlot& slot);
bool DecodeSourceChunk(SoundSlot& slot, uint32_t n);
// True when the source met an error it cannot decode past (the sound ends at
// the last good sample and does not loop).
bool DecodedSourceFailed(const SoundSlot& slot);
// Positions the decoder at a time in seconds; E_FAIL when it cannot.
HRESULT SeekDecodedSource(SoundSlot& slot, double seconds);
// Length of the stream in samples per channel (negative when unknown).
int64_t DecodedSourceTotalSamples(SoundSlot& slot);
// Releases the decoder states of the slot.
void CloseDecodedSource(SoundSlot& slot);
