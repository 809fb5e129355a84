#pragma once
// Decoding any sound file the suite plays (MP3, WMA, Ogg Vorbis, the sound of
// a movie, a WAV of any coding) to a 16-bit PCM WAV file at the source's own
// sampling rate and channel count (more than two are mixed down to two); the
// pictures of a movie are left out. Used by the movie sound track and by the
// timeline's playback preparation, which read the file and then remove it.
// Runs on the calling thread until the whole file is decoded.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvel {

// What a decode can fail on; each has its own message. Only the first two and
// kProcessing occur with our decoder; the stage messages stay for the callers
// that tell them apart.
enum class SoundDecodeFailure {
  kNone,
  kNoAudioOutput,     // the file has no sound that can be decoded
  kIllegalMediaType,  // the decoded sound is not PCM
  kConverterInput,
  kConverterOutput,
  kWavWriterInput,
  kWavWriterOutput,
  kFileWriterInput,
  kProcessing,        // any other failing step
};

// The message of a failure (UTF-8); empty for kNone.
const char* SoundDecodeFailureText(SoundDecodeFailure failure);

// The name a decoded copy of source takes: the extension (from the last '.'
// of the file name on) replaced by ".buf.wav", a ".wav" one (any case) by
// ".new.buf.wav"; a name without extension gets ".buf.wav" appended.
// "song.mp3" -> "song.buf.wav", "song.WAV" -> "song.new.buf.wav".
std::filesystem::path DecodedSoundName(const std::filesystem::path& source);

// Decodes source and writes the WAV file to target when one is given (an
// existing file there is replaced once the new one is complete), else to a
// fresh private folder of its own under the system's temporary folder, under
// DecodedSoundName (so a file beside the source is never touched and sources
// in read-only folders decode too). Returns 0 with outPath set to the file
// written; 1 after one message box (no caption) naming the failure, with
// nothing written and outPath unchanged.
int32_t DecodeSoundToWav(const std::filesystem::path& source, std::filesystem::path* outPath,
                         const std::filesystem::path* target = nullptr);

// Decodes source as DecodeSoundToWav does, into a whole WAV image held in
// memory (nothing is written, no message is shown); empty when the file
// cannot be decoded or its sound is too long for a WAV file.
std::vector<uint8_t> DecodeSoundToWaveImage(const std::filesystem::path& source);

// Deletes a file DecodeSoundToWav wrote, and the private folder it made for it.
void RemoveDecodedSound(const std::filesystem::path& decoded);

// Test hook: how many decodes DecodeSoundToWav and DecodeSoundToWaveImage
// have begun in this process.
uint64_t GetSoundDecodeCountForTesting();

}  // namespace korvel
