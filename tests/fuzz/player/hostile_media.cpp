#include "tests/fuzz/player/hostile_media.h"

#include <cstdint>

namespace playerfuzz {
namespace {

std::string U32(uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
std::string U16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

std::string Chunk(const std::string& tag, const std::string& data) { return tag + U32(uint32_t(data.size())) + data; }
std::string List(const std::string& kind, const std::string& data) {
  return "LIST" + U32(uint32_t(data.size() + 4)) + kind + data;
}
std::string Riff(const std::string& kind, const std::string& data) {
  return "RIFF" + U32(uint32_t(data.size() + 4)) + kind + data;
}

// 33 bytes: a "LIST" of kind "INFO" whose one subchunk declares size bytes,
// which FFmpeg's WAV reader allocates zeroed before it reads them.
std::string WavInfoDeclaring(uint32_t size) {
  return Riff("WAVE", "LIST" + U32(0x7FFFFFF0) + "INFO" + "INAM" + U32(size) + "x");
}

constexpr int kSide = 4;

std::string MainHeader(uint32_t streams) {
  std::string h = U32(33333) + U32(0) + U32(0) + U32(0x10) + U32(1) + U32(0) + U32(streams) + U32(0) +
                  U32(kSide) + U32(kSide);
  return Chunk("avih", h + std::string(16, '\0'));
}

// A stream header: type, handler, then flags .. sample size.
std::string StreamHeader(const std::string& type, const std::string& handler, uint32_t rate, uint32_t bufferSize,
                         uint32_t sampleSize) {
  std::string h = type + handler + U32(0) + U16(0) + U16(0) + U32(0) + U32(1) + U32(rate) + U32(0) +
                  U32(1) + U32(bufferSize) + U32(0xFFFFFFFF) + U32(sampleSize);
  return Chunk("strh", h + U16(0) + U16(0) + U16(kSide) + U16(kSide));
}

std::string PictureFormat() {
  const uint32_t image = kSide * kSide * 3;
  return Chunk("strf", U32(40) + U32(kSide) + U32(kSide) + U16(1) + U16(24) + U32(0) + U32(image) +
                           std::string(16, '\0'));
}

std::string SoundFormat() { return Chunk("strf", U16(1) + U16(1) + U32(8000) + U32(16000) + U16(2) + U16(16)); }

// An AVI whose picture stream's "strn" (its name) declares size bytes, which
// FFmpeg's AVI reader allocates before it reads the name.
std::string AviStreamNameDeclaring(uint32_t size) {
  const std::string strl = StreamHeader("vids", "DIB ", 30, kSide * kSide * 3, 0) + "strn" + U32(size) + "ab";
  return Riff("AVI ", List("hdrl", MainHeader(1) + List("strl", strl)));
}

// An AVI of a picture and a sound stream whose index puts the picture's
// chunk far behind the file's end with a size of 117 MB: the streams look
// stored apart, the reader seeks to the chunk, and past the end it reads the
// packet in a block of 50 MB.
std::string AviIndexPastTheEnd() {
  const std::string picture(kSide * kSide * 3, '\x55');
  const std::string hdrl = List("hdrl", MainHeader(2) +
                                            List("strl", StreamHeader("vids", "DIB ", 30, kSide * kSide * 3, 0) +
                                                             PictureFormat()) +
                                            List("strl", StreamHeader("auds", std::string(4, '\0'), 8000,
                                                                      4096, 2) +
                                                             SoundFormat()));
  const std::string movi = List("movi", Chunk("00db", picture) + Chunk("01wb", std::string(32, '\0')));
  const std::string index = "01wb" + U32(0x10) + U32(uint32_t(4 + 8 + picture.size())) + U32(32) + "00db" +
                            U32(0x10) + U32(0x20000000) + U32(0x7000000);
  return Riff("AVI ", hdrl + movi + Chunk("idx1", index));
}

}  // namespace

std::vector<HostileFile> HostileMediaFiles() {
  return {
      {"wav_info_declaring_1gib.wav", WavInfoDeclaring(0x3FFFFFF0), false},
      {"wav_info_declaring_0x3fffffff.wav", WavInfoDeclaring(0x3FFFFFFF), false},
      {"avi_stream_name_declaring_1800mb.avi", AviStreamNameDeclaring(0x6C000000), true},
      {"avi_index_past_the_end.avi", AviIndexPastTheEnd(), true},
  };
}

}  // namespace playerfuzz
