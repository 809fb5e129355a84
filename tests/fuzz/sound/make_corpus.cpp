// Writes the seed corpus of the sound fuzz targets: small WAV, Ogg Vorbis and
// MP3 files laid out as the common tools write them.
//   sound_fuzz_corpus <folder>    (makes <folder>/wav, <folder>/ogg, <folder>/mp3)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/sound/sound_fixtures.h"

namespace sf = soundfixtures;
namespace fs = std::filesystem;

namespace {

bool Put(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_fuzz_corpus <folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  for (const char* kind : {"wav", "ogg", "mp3"}) fs::create_directories(root / kind);
  bool ok = true;
  const std::vector<int16_t> mono = sf::Tone16(1, 8000, 800);
  const std::vector<int16_t> stereo = sf::Tone16(2, 11025, 441);

  sf::WavLayout extra;
  extra.fmtSize = 18;
  extra.listBeforeData = true;
  extra.factBeforeFmt = true;
  ok &= Put(root / "wav" / "mono16.wav", sf::Wav(snd::MakePcmFormat(1, 8000, 16), sf::Bytes(mono)));
  ok &= Put(root / "wav" / "stereo8_chunks.wav",
            sf::Wav(snd::MakePcmFormat(2, 11025, 8), sf::Tone8(2, 11025, 300), extra));
  std::vector<uint8_t> piped = sf::Wav(snd::MakePcmFormat(2, 11025, 16), sf::Bytes(stereo));
  for (size_t at : {size_t(4), size_t(40)}) piped[at] = piped[at + 1] = piped[at + 2] = piped[at + 3] = 0xFF;
  ok &= Put(root / "wav" / "piped_sizes.wav", piped);
  ok &= Put(root / "wav" / "empty_data.wav", sf::Wav(snd::MakePcmFormat(1, 8000, 16), {}));

  const std::vector<uint8_t> ogg = sf::EncodeOgg(mono, 1, 8000, 1);
  ok &= Put(root / "ogg" / "mono.ogg", ogg);
  ok &= Put(root / "ogg" / "chain_other_format.ogg", Join(ogg, sf::EncodeOgg(stereo, 2, 11025, 2)));
  ok &= Put(root / "ogg" / "chain_same_serial.ogg", Join(ogg, ogg));
  // Longer than a slot's ring holds, so that a slot streams it.
  ok &= Put(root / "ogg" / "streamed.ogg", sf::EncodeOgg(sf::Tone16(1, 8000, 8000 * 5 / 2, 200.0f), 1, 8000, 4));
  // Granule positions that trim a link's start or start it late, alone and
  // in a chain: the lengths and seeks are reckoned from them.
  ok &= Put(root / "ogg" / "trimmed_start.ogg", sf::ShiftOggGranules(ogg, -300));
  ok &= Put(root / "ogg" / "late_start.ogg", sf::ShiftOggGranules(ogg, 5000));
  ok &= Put(root / "ogg" / "chain_trimmed_late.ogg",
            Join(sf::ShiftOggGranules(sf::EncodeOgg(stereo, 2, 11025, 3), -200), sf::ShiftOggGranules(ogg, 4000)));

  if (sf::HaveMp3Encoder()) {
    int delay = 0;
    const std::vector<int16_t> tone = sf::Tone16(1, 32000, 32000 / 8);
    const std::vector<uint8_t> mp3 = sf::EncodeMp3(tone, 1, 32000, 32000, &delay);
    ok &= !mp3.empty();
    if (!mp3.empty()) {
      ok &= Put(root / "mp3" / "plain.mp3", mp3);
      const uint32_t frames = 6;  // about what the file holds; the tag is not checked against it
      ok &= Put(root / "mp3" / "lame_tag.mp3",
                Join(sf::Mp3TagFrame(mp3.data(), frames, uint32_t(mp3.size()), "LAME3.100", uint32_t(delay), 600),
                     mp3));
      std::vector<uint8_t> id3 = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 8, 'T', 'I', 'T', '2', 0, 0, 0, 0};
      id3.insert(id3.end(), {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 8, 0, 0, 'j', 'u', 'n', 'k'});
      ok &= Put(root / "mp3" / "id3v24_footer_junk.mp3", Join(id3, mp3));
    }
  }
  if (!ok) std::fprintf(stderr, "sound_fuzz_corpus: could not write every file\n");
  return ok ? 0 : 1;
}
