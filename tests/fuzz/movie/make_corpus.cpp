// Writes the movie WAV fuzz corpus: the layouts the readers take (16- and
// 18-byte fmt chunks, a LIST or fact chunk on the way, odd data with its pad
// byte, float and 8-bit samples) and damaged ones (no data chunk, sizes past
// the end, a fmt chunk at the very end).
//
//   movie_wav_fuzz_corpus <corpus folder>     (writes <folder>/wav)
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/platform/sound/sound_fixtures.h"

namespace fs = std::filesystem;
namespace sf = soundfixtures;

namespace {

void Write(const fs::path& folder, const char* name, const std::vector<uint8_t>& bytes) {
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path folder = fs::path(argv[1]) / "wav";
  fs::create_directories(folder);
  const snd::WaveFormat stereo = snd::MakePcmFormat(2, 48000, 16);
  const std::vector<uint8_t> pcm = sf::Bytes(sf::Tone16(2, 48000, 24));
  Write(folder, "fmt16.wav", sf::Wav(stereo, pcm, {16}));
  Write(folder, "fmt18.wav", sf::Wav(stereo, pcm, {18}));
  Write(folder, "list.wav", sf::Wav(stereo, pcm, {16, true}));
  Write(folder, "fact.wav", sf::Wav(snd::MakePcmFormat(1, 22050, 8), sf::Tone8(1, 22050, 33), {18, false, true}));
  sf::WavLayout floats;
  floats.formatTag = snd::kFormatIeeeFloat;
  Write(folder, "float.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 32), std::vector<uint8_t>(64, 0x3F), floats));
  std::vector<uint8_t> noData = sf::Wav(stereo, {});
  noData.resize(noData.size() - 8);
  noData[4] = uint8_t(noData.size() - 8);
  Write(folder, "no_data.wav", noData);
  std::vector<uint8_t> past = sf::Wav(stereo, pcm);
  past[past.size() - pcm.size() - 2] = 0x7F;  // the data size claims far more
  Write(folder, "data_past_end.wav", past);
  Write(folder, "fmt_at_end.wav", {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 8, 0, 0,
                                   0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0});
  return 0;
}
