/*
 * Checks how wave files are read, by building small files in memory, writing them to a temporary
 * folder and comparing what comes back with the bytes they were built from. The file readers and
 * the in-memory reader get the same bytes and must agree on format and samples. One test covers
 * chunk layouts and size limits, one extensible formats, and one input that must be refused.
 * Outputs are filled with marker values beforehand, so a value the reader failed to write shows
 * up, and none of the tests may raise a message box.
 */
#include "korvel/movie/wave_file_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::movie::ReadWaveFile;
using soundfixtures::WavLayout;

// Fills buffers before a read, so that a byte written past the reported count, or during a refused
// read, can be seen.
constexpr uint8_t kUntouched = 0xA5;

// Values step by 13 modulo 256 (1, 14, 27, and at index 20 the sum 261 wraps to 5). As 13 is odd,
// 256 bytes in a row all differ, so samples read from a wrong offset do not compare equal.
std::vector<uint8_t> Samples(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 13 + 1);
  return v;
}

// The range constructor keeps zero bytes, which a wave header is full of; building from a C string
// would stop at the first one.
std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Bundles the fields into a tuple so that one EXPECT_EQ compares two formats completely.
auto Fields(const snd::WaveFormat& f) {
  return std::tuple(f.formatTag, f.channels, f.samplesPerSec, f.avgBytesPerSec, f.blockAlign, f.bitsPerSample,
                    f.extraSize);
}

class WaveFileAccessTest : public ::testing::Test {
 protected:
  // The loops pass one name for all their cases, so they rely on each write replacing the previous
  // case's file.
  std::filesystem::path Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = m_dir.Path() / name;
    testsupport::WriteFileBytes(path, Text(bytes));
    return path;
  }
  testsupport::TempDir m_dir;
  testsupport::MessageBoxScript m_boxes;
};

TEST_F(WaveFileAccessTest, readable_layouts_give_the_format_with_no_extra_size_and_at_most_max_bytes) {
  const snd::WaveFormat f = snd::MakePcmFormat(2, 44100, 16);
  const std::vector<uint8_t> data = Samples(400);
  std::vector<uint8_t> truncated = soundfixtures::Wav(f, data);
  // Only the end is cut and the sizes in the headers stay as they were. Of 400 sample bytes 300
  // remain, and the read is expected to succeed with those 300.
  truncated.resize(truncated.size() - 100);  // the data chunk claims 100 bytes more than there are
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    size_t max;
    size_t expectRead;
  } cases[] = {
      {"16-byte fmt", soundfixtures::Wav(f, data, WavLayout{16}), 1000, 400},
      {"18-byte fmt", soundfixtures::Wav(f, data, WavLayout{18}), 1000, 400},
      {"LIST between fmt and data", soundfixtures::Wav(f, data, WavLayout{16, true}), 1000, 400},
      {"fact ahead of fmt", soundfixtures::Wav(f, data, WavLayout{18, false, true}), 1000, 400},
      {"data longer than max", soundfixtures::Wav(f, data), 256, 256},
      {"max of 0", soundfixtures::Wav(f, data), 0, 0},
      {"file shorter than its data chunk", truncated, 1000, 300},
  };
  for (const Case& c : cases) {
    const auto path = Put("clip.wav", c.file);
    // Larger than the 400 sample bytes, so each case leaves a tail that must stay untouched; it
    // also matches the largest max passed below.
    std::vector<uint8_t> buffer(1000, kUntouched);
    snd::WaveFormat got;
    // The 0 expected below must therefore come from the reader, not from what the caller left in
    // the struct.
    got.extraSize = 77;
    size_t read = 12345;
    ASSERT_TRUE(ReadWaveFile(path, &got, buffer.data(), c.max, &read)) << c.name;
    EXPECT_EQ(read, c.expectRead) << c.name;
    EXPECT_EQ(got.formatTag, snd::kFormatPcm);
    EXPECT_EQ(got.channels, 2);
    EXPECT_EQ(got.samplesPerSec, 44100u);
    // Two channels of 16 bits make a 4-byte block, and 44100 blocks a second make 176400 bytes.
    EXPECT_EQ(got.avgBytesPerSec, 176400u);
    EXPECT_EQ(got.blockAlign, 4);
    EXPECT_EQ(got.bitsPerSample, 16);
    EXPECT_EQ(got.extraSize, 0) << c.name;
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + long(read), data.begin())) << c.name;
    // With a max of 256 this checks bytes 256 to 999; with a max of 0 it checks the whole buffer.
    for (size_t i = read; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kUntouched) << c.name << " byte " << i;

    snd::WaveFormat formatOnly;
    ASSERT_TRUE(korvel::movie::ReadWaveFileFormat(path, &formatOnly)) << c.name;
    EXPECT_EQ(formatOnly.samplesPerSec, 44100u);
    std::vector<uint8_t> sized;
    // The vector overload has to size the vector to the bytes really read: 300 for the truncated
    // file, though max is 1000.
    ASSERT_TRUE(ReadWaveFile(path, &got, &sized, c.max)) << c.name;
    EXPECT_EQ(sized, std::vector<uint8_t>(data.begin(), data.begin() + long(c.expectRead))) << c.name;

    // The same bytes held in memory give the format and, in place, every
    // sample byte the file holds.
    std::vector<uint8_t> whole;
    // SIZE_MAX lifts the limit, so whole also holds 400 bytes in the cases whose max was 256 or 0.
    ASSERT_TRUE(ReadWaveFile(path, &got, &whole, SIZE_MAX)) << c.name;
    snd::WaveFormat imageFormat;
    imageFormat.extraSize = 77;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    ASSERT_TRUE(korvel::movie::ReadWaveImage(c.file.data(), c.file.size(), &imageFormat, &samples, &sampleBytes))
        << c.name;
    EXPECT_EQ(Fields(imageFormat), Fields(got)) << c.name;
    // samples points into the image, so c.file has to outlive it; the range is copied here just to
    // compare it.
    EXPECT_EQ(std::vector<uint8_t>(samples, samples + sampleBytes), whole) << c.name;
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// An extensible "fmt " chunk of PCM or float samples reads as the plain
// format it stands for, with its speakers; one that does not hold all of
// that form, whose fields disagree or whose sub-format is another keeps its
// tag. Either way the samples behind it are found.
TEST_F(WaveFileAccessTest, an_extensible_format_of_pcm_or_float_reads_as_its_plain_format_once_its_fields_agree) {
  constexpr uint16_t kExtensible = 0xFFFE, kPcm = snd::kFormatPcm, kFloat = snd::kFormatIeeeFloat;
  // 600 bytes are a whole number of blocks for each format used below, whose blocks are 2, 4, 6, 8
  // or 12 bytes long.
  const std::vector<uint8_t> data = Samples(600);
  // Builds one file at 96000 Hz. The full extensible form takes 40 bytes: 18 of the basic format
  // with its extra size, then 22 for valid bits, speaker mask and sub-format GUID. A smaller bytes
  // value cuts that form short.
  auto ext = [&](uint16_t channels, uint16_t bits, uint16_t subFormat, uint32_t mask, uint16_t validBits = 0,
                 uint32_t bytes = 40) {
    WavLayout l;
    l.extensible = true;
    l.formatTag = subFormat;
    l.channelMask = mask;
    l.validBits = validBits;
    l.extensibleBytes = bytes;
    return soundfixtures::Wav(snd::MakePcmFormat(channels, 96000, bits), data, l);
  };
  // Where the extra size and the sub-format GUID's last byte lie in those files.
  constexpr size_t kExtraSizeAt = 36, kGuidEndAt = 59;
  // Takes the file by value, so the change stays in the returned copy. For the extra size it
  // replaces the low byte, turning 22 into 10.
  auto patched = [](std::vector<uint8_t> file, size_t at, uint8_t value) {
    file[at] = value;
    return file;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint16_t tag;
    // The speakers expected from the reader: the mask from the file if the format was accepted, 0
    // if the tag stays extensible. Mask 0x3F has six bits for six channels and passes; 0x7 has
    // three bits for two channels and does not.
    uint32_t mask;
  } cases[] = {
      {"24-bit PCM, front left and right", ext(2, 24, kPcm, 0x3), kPcm, 0x3},
      {"float, no speakers named", ext(2, 32, kFloat, 0), kFloat, 0},
      {"20 valid bits of 24", ext(2, 24, kPcm, 0x3, 20), kPcm, 0x3},
      {"mono, front centre", ext(1, 16, kPcm, 0x4), kPcm, 0x4},
      {"5.1 with back speakers", ext(6, 16, kPcm, 0x3F), kPcm, 0x3F},
      {"more valid bits than the sample holds", ext(2, 16, kPcm, 0x3, 24), kExtensible, 0},
      {"three speakers for two channels", ext(2, 16, kPcm, 0x7), kExtensible, 0},
      {"a speaker beyond the known ones", ext(2, 16, kPcm, 0x80000001u), kExtensible, 0},
      {"an extra size below 22", patched(ext(2, 16, kPcm, 0x3), kExtraSizeAt, 10), kExtensible, 0},
      {"a GUID of another kind", patched(ext(2, 16, kPcm, 0x3), kGuidEndAt, 0x72), kExtensible, 0},
      {"a compressed sub-format", ext(2, 16, snd::kFormatMpegLayer3, 0x3), kExtensible, 0},
      {"a chunk cut before its sub-format", ext(2, 16, kPcm, 0x3, 0, 28), kExtensible, 0},
      {"a chunk of the 18 bytes only", ext(2, 16, kPcm, 0x3, 0, 18), kExtensible, 0},
  };
  for (const Case& c : cases) {
    const auto path = Put("ext.wav", c.file);
    snd::WaveFormat f;
    // A mask of 0 is a real answer here, so the variable starts at another value to prove that the
    // reader stored it.
    uint32_t mask = 12345;
    ASSERT_TRUE(korvel::movie::ReadWaveFileFormat(path, &f, &mask)) << c.name;
    EXPECT_EQ(f.formatTag, c.tag) << c.name;
    EXPECT_EQ(mask, c.mask) << c.name;
    EXPECT_EQ(f.samplesPerSec, 96000u) << c.name;
    EXPECT_EQ(f.extraSize, 0) << c.name;
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadWaveFile(path, &f, &read, SIZE_MAX)) << c.name;
    EXPECT_EQ(read, data) << c.name;

    snd::WaveFormat imageFormat;
    uint32_t imageMask = 12345;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    ASSERT_TRUE(korvel::movie::ReadWaveImage(c.file.data(), c.file.size(), &imageFormat, &samples, &sampleBytes,
                                             &imageMask))
        << c.name;
    EXPECT_EQ(Fields(imageFormat), Fields(f)) << c.name;
    EXPECT_EQ(imageMask, c.mask) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(samples, samples + sampleBytes), data) << c.name;
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(WaveFileAccessTest, unreadable_files_are_refused_without_a_message) {
  const snd::WaveFormat f = snd::MakePcmFormat(1, 8000, 8);
  std::vector<uint8_t> noData = soundfixtures::Wav(f, {});
  noData.resize(noData.size() - 8);  // the empty data chunk's header is gone
  // Corrects the RIFF size at offset 4 to match the shortened file, so the absent data chunk is
  // the one thing wrong with it. The file is small enough for the size to fit in this low byte.
  noData[4] = uint8_t(noData.size() - 8);
  std::vector<uint8_t> notWave = soundfixtures::Wav(f, Samples(10));
  notWave[8] = 'A';  // "AAVE"
  // 28 bytes in all, and the RIFF size of 20 agrees with that. The "fmt " chunk holds 8 bytes, the
  // tag, the channel count and the rate 0x1F40 (8000), and ends before the byte rate.
  std::vector<uint8_t> fmtAtTheEnd = {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'A', 'V', 'E',
                                      'f', 'm', 't', ' ', 8, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0};
  const std::vector<std::pair<const char*, std::filesystem::path>> cases = {
      {"no data chunk", Put("nodata.wav", noData)},
      {"not WAVE", Put("notwave.wav", notWave)},
      {"not RIFF at all", Put("text.wav", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'})},
      {"fmt cut short by the end of the file", Put("short.wav", fmtAtTheEnd)},
      {"missing file", m_dir.Path() / "missing.wav"},
      {"a folder", m_dir.Path()},
      {"no path", std::filesystem::path()},
  };
  for (const auto& [name, path] : cases) {
    std::vector<uint8_t> buffer(16, kUntouched);
    snd::WaveFormat got;
    EXPECT_FALSE(ReadWaveFile(path, &got, buffer.data(), buffer.size())) << name;
    std::vector<uint8_t> sized;
    EXPECT_FALSE(ReadWaveFile(path, &got, &sized, 16)) << name;
    EXPECT_FALSE(korvel::movie::ReadWaveFileFormat(path, &got)) << name;
    // A refused read must leave the caller's buffer as it was, not partly filled.
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, kUntouched)) << name;
    // The missing file, the folder and the empty path have no bytes to load, so the in-memory
    // check is left out for them.
    if (std::filesystem::is_regular_file(path)) {
      const std::string bytes = testsupport::ReadFileBytes(path);
      const uint8_t* samples = nullptr;
      size_t sampleBytes = 0;
      EXPECT_FALSE(korvel::movie::ReadWaveImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &got,
                                                &samples, &sampleBytes))
          << name << " in memory";
    }
  }
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  // A null image of length 0 must be refused even though the format pointer is null as well.
  EXPECT_FALSE(korvel::movie::ReadWaveImage(nullptr, 0, nullptr, &samples, &sampleBytes)) << "no image";
  EXPECT_EQ(m_boxes.Count(), 0u);
}

}  // namespace
