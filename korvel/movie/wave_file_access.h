#pragma once
// How the movie's sound track reads its clips' WAV files: whole, piece by
// piece (WaveDataReader, for a sound too long to hold), only their format, or
// from a WAVE image already in memory. Each takes any RIFF/WAVE file with a
// "fmt " chunk and, after it, a "data" chunk (other chunks are skipped), reads
// the format as the 18 bytes from the start of "fmt " whatever that chunk's
// size (the extra-size field is then set to 0) and at most the sample bytes
// asked for. A WAVE_FORMAT_EXTENSIBLE chunk of PCM or float samples (what
// FFmpeg writes above 48 kHz, two channels or 16 bits) reads as the plain
// format it stands for, with the speakers its mask names (0: none named),
// once the chunk holds all of that form and its fields agree; any other keeps
// its tag. The track itself is mixed in its own file (SoundTrackMix).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/sound/riff.h"
#include "platform/sound/wave_format.h"

namespace korvel::movie {

// Reads the format into format and min(data chunk size, maxBytes) sample
// bytes to the start of buffer; the buffer's other bytes are left as they
// are. bytesRead (when given) receives how many were read. False, without a
// message, for an empty path, a file that cannot be opened, is not RIFF/WAVE
// or lacks "fmt " or a later "data" chunk.
bool ReadWaveFile(const std::filesystem::path& path, snd::WaveFormat* format, uint8_t* buffer, size_t maxBytes,
                  size_t* bytesRead = nullptr);

// As ReadWaveFile, into data sized to what was read (never more than the file
// holds).
bool ReadWaveFile(const std::filesystem::path& path, snd::WaveFormat* format, std::vector<uint8_t>* data,
                  size_t maxBytes);

// A file's sample bytes read piece by piece from the start of its "data"
// chunk, as ReadWaveFile reads them, for a sound too long to hold whole.
class WaveDataReader {
 public:
  // Opens the file and reads its format; false as ReadWaveFile.
  bool Open(const std::filesystem::path& path, snd::WaveFormat* format);
  // Reads up to maxBytes of the samples that follow; 0 at the chunk's end (or
  // where the file ends first).
  size_t Read(uint8_t* buffer, size_t maxBytes);
  // A read gave fewer bytes than the file holds: it could not be read on.
  bool ReadFailed() const { return m_failed; }

 private:
  snd::RiffReader m_reader;
  uint64_t m_left = 0;
  bool m_failed = false;
};

// Only the format, of a file the readers above take, and the speaker mask of
// an extensible one (channelMask, when given).
bool ReadWaveFileFormat(const std::filesystem::path& path, snd::WaveFormat* format, uint32_t* channelMask = nullptr);

// The format and the sample bytes of a WAVE image held in memory, read as
// the files above are: data and dataBytes receive the "data" chunk in place
// (cut to the bytes the image holds), channelMask as for a file. False as
// for a file.
bool ReadWaveImage(const uint8_t* image, size_t size, snd::WaveFormat* format, const uint8_t** data,
                   size_t* dataBytes, uint32_t* channelMask = nullptr);

}  // namespace korvel::movie
