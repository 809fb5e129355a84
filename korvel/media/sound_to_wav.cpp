/*
 * Decodes the sound of a media file to 16-bit PCM, either streamed into a WAV file or gathered as
 * a WAV image in memory. Both ways pull blocks of kDecodeFrames frames from an AudioFileDecoder
 * until a read returns nothing. The file version writes to the caller's target or into a folder
 * made for that one decode, which RemoveDecodedSound later recognises by its place and prefix. Its
 * failures end in a message box, while the memory version just returns an empty image.
 */
#include "korvel/media/sound_to_wav.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/media/audio_file_decoder.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/sound/riff.h"
#include "platform/sound/wave_format.h"
#include "platform/sound/wave_stream_writer.h"

namespace korvel {
namespace {

// Private folders of decodes without a target: "<temp>/tevora-decode-XXXXXX".
constexpr const char* kPrivateFolderPrefix = "tevora-decode-";
constexpr size_t kDecodeFrames = 8192;

// Raised before the source is opened, so decodes that fail count too.
std::atomic<uint64_t> g_decodes{0};

// b must already be lower case, since only the letters A to Z of a are folded. The sizes are
// compared first because std::equal reads as many characters of lower as a has.
bool EqualsNoCase(const std::string& a, const char* b) {
  const std::string lower(b);
  auto same = [](char x, char y) { return (x >= 'A' && x <= 'Z' ? char(x + 32) : x) == y; };
  return a.size() == lower.size() && std::equal(a.begin(), a.end(), lower.begin(), same);
}

int32_t Fail(SoundDecodeFailure failure) {
  os::ShowMessageBoxUtf8(SoundDecodeFailureText(failure), "", os::MB_OK);
  return 1;
}

// A fresh empty folder only this process knows the name of.
bool MakePrivateFolder(std::filesystem::path* folder) {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
  std::string pattern = (temp / (std::string(kPrivateFolderPrefix) + "XXXXXX")).string();
  // mkdtemp creates the folder and writes its final name over the X's in place, so pattern holds
  // the real path afterwards.
  if (!::mkdtemp(pattern.data())) return false;
  *folder = pattern;
  return true;
}

}  // namespace

const char* SoundDecodeFailureText(SoundDecodeFailure failure) {
  switch (failure) {
    case SoundDecodeFailure::kNone: return "";
    case SoundDecodeFailure::kNoAudioOutput: return "error : pPinSnd=NULL";
    case SoundDecodeFailure::kIllegalMediaType: return "error : illegal mediatype";
    case SoundDecodeFailure::kConverterInput: return "error pPinACM_I=NULL";
    case SoundDecodeFailure::kConverterOutput: return "error pPinACM_O=NULL";
    case SoundDecodeFailure::kWavWriterInput: return "error pPinWav_I=NULL";
    case SoundDecodeFailure::kWavWriterOutput: return "error pPinWav_O=NULL";
    case SoundDecodeFailure::kFileWriterInput: return "error pPinFile_I=NULL";
    case SoundDecodeFailure::kProcessing: break;
  }
  return "処理に失敗しました";
}

std::filesystem::path DecodedSoundName(const std::filesystem::path& source) {
  std::string name = source.filename().string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return source.parent_path() / (name + ".buf.wav");
  // Must be read before the resize cuts the extension off. Only the last extension goes: "a.b.mp3"
  // becomes "a.b.buf.wav".
  const bool wav = EqualsNoCase(name.substr(dot), ".wav");
  name.resize(dot);
  return source.parent_path() / (name + (wav ? ".new.buf.wav" : ".buf.wav"));
}

int32_t DecodeSoundToWav(const std::filesystem::path& source, std::filesystem::path* outPath,
                         const std::filesystem::path* target) {
  ++g_decodes;
  media::AudioOpenError reason;
  std::unique_ptr<media::AudioFileDecoder> decoder = media::AudioFileDecoder::Open(source, &reason);
  if (!decoder)
    return Fail(reason.refusal == media::AudioOpenRefusal::kNoAudio ? SoundDecodeFailure::kNoAudioOutput
                                                                   : SoundDecodeFailure::kProcessing);
  const int channels = decoder->OutputChannels();
  const snd::WaveFormat format =
      snd::MakePcmFormat(uint16_t(channels), uint32_t(decoder->Info().sampleRate), 16);

  std::filesystem::path folder;
  // Made only once the source has opened, so a refused source leaves no folder behind.
  if (!target && !MakePrivateFolder(&folder)) return Fail(SoundDecodeFailure::kProcessing);
  const std::filesystem::path written = target ? *target : folder / DecodedSoundName(source).filename();
  snd::WaveStreamWriter writer;
  bool ok = writer.Open(written, format);
  std::vector<int16_t> pcm(kDecodeFrames * size_t(channels));
  while (ok) {
    const size_t got = decoder->Read(pcm.data(), kDecodeFrames);
    if (got == 0) break;
    ok = writer.Write(pcm.data(), got * size_t(channels) * sizeof(int16_t));
  }
  ok = ok && writer.Close();
  if (!ok) {
    // A partly decoded file is not left behind.
    writer.Abandon();
    // folder is empty when the caller gave a target, whose folder must stay. remove deletes a
    // folder only when nothing is in it, so the writer has to give up its file first.
    if (!folder.empty()) {
      std::error_code ec;
      std::filesystem::remove(folder, ec);
    }
    return Fail(SoundDecodeFailure::kProcessing);
  }
  *outPath = written;
  return 0;
}

std::vector<uint8_t> DecodeSoundToWaveImage(const std::filesystem::path& source) {
  ++g_decodes;
  std::unique_ptr<media::AudioFileDecoder> decoder = media::AudioFileDecoder::Open(source);
  if (!decoder) return {};
  const size_t frameBytes = decoder->OutputFrameBytes();
  const snd::WaveFormat format =
      snd::MakePcmFormat(uint16_t(decoder->OutputChannels()), uint32_t(decoder->Info().sampleRate), 16);
  // The samples are decoded behind room for the header, which is filled in
  // once their size is known.
  std::vector<uint8_t> image(snd::kWaveHeaderBytes);
  for (;;) {
    const size_t at = image.size();
    // Room for a whole block is required before it is read, so the data cannot outgrow
    // kMaxWaveDataBytes. at is never below the header size, so the subtraction cannot wrap.
    if (at - snd::kWaveHeaderBytes + kDecodeFrames * frameBytes > snd::kMaxWaveDataBytes) return {};
    image.resize(at + kDecodeFrames * frameBytes);
    const size_t got = decoder->Read(image.data() + at, kDecodeFrames);
    // Cuts the block to what was read: with 4-byte frames 32768 bytes were added, and a read of
    // 100 frames keeps 400 of them. The last read, of 0 frames, removes its whole block.
    image.resize(at + got * frameBytes);
    if (got == 0) break;
  }
  const std::vector<uint8_t> header = snd::BuildWaveHeader(format, image.size() - snd::kWaveHeaderBytes);
  // A header of another size would overwrite samples or leave a gap before them.
  if (header.size() != snd::kWaveHeaderBytes) return {};
  std::memcpy(image.data(), header.data(), header.size());
  // A pad byte ends a data chunk of odd size, as the header counts it.
  if ((image.size() - snd::kWaveHeaderBytes) & 1) image.push_back(0);
  return image;
}

void RemoveDecodedSound(const std::filesystem::path& decoded) {
  std::error_code ec;
  std::filesystem::remove(decoded, ec);
  const std::filesystem::path folder = decoded.parent_path();
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  // Place and prefix must both match, so the folder of a file written to a caller's target
  // elsewhere is left alone.
  if (!ec && folder.parent_path() == temp && folder.filename().string().rfind(kPrivateFolderPrefix, 0) == 0)
    std::filesystem::remove(folder, ec);  // only when empty
}

uint64_t GetSoundDecodeCountForTesting() { return g_decodes.load(); }

}  // namespace korvel
