/*
 * Checks decoding of sound files and movies to 16-bit PCM WAV, in a file and in memory. Each
 * source is written to a scratch folder and decoded, and the result is parsed back with a RIFF
 * reader and compared with the samples that went in. Without a target the output goes to a folder
 * of its own under the system's temporary folder, and the caller removes it with
 * RemoveDecodedSound. The system's temporary folder is redirected, so its listing shows whatever a
 * decode left behind. Message boxes are scripted and counted, since a failure has to show exactly
 * one and a success none.
 */
#include "korvel/media/sound_to_wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sound/riff.h"
#include "tests/korvel/media/media_fixtures.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::DecodedSoundName;
using korvel::DecodeSoundToWav;
using korvel::RemoveDecodedSound;

// The format and samples parsed from a decoded file; the samples of all channels are interleaved.
struct DecodedWav {
  snd::WaveFormat format;
  std::vector<int16_t> pcm;
};

// The file as RIFF/WAVE with an 18-byte fmt and a data chunk, or nothing.
bool ReadDecoded(const std::filesystem::path& path, DecodedWav* out) {
  snd::RiffReader r;
  snd::RiffChunk riff, fmt, data;
  if (!r.OpenFile(path) || !r.DescendRiff(snd::FourCC("WAVE"), riff) || !r.FindChunk(snd::FourCC("fmt "), riff, fmt) ||
      fmt.size != 18)
    return false;
  uint8_t b[18];
  if (r.Read(b, 18) != 18) return false;
  out->format = snd::ParseWaveFormat(b);
  // The last two bytes of the 18-byte chunk, low byte first, hold the size of the extra format
  // data.
  out->format.extraSize = uint16_t(b[16] | b[17] << 8);
  // The reader has to leave the fmt chunk before it can search its parent for the data chunk.
  if (!r.Ascend(fmt) || !r.FindChunk(snd::FourCC("data"), riff, data)) return false;
  out->pcm.resize(data.size / 2);
  // A file cut short inside its data chunk yields fewer bytes than the chunk claims and is
  // refused.
  return r.Read(out->pcm.data(), out->pcm.size() * 2) == out->pcm.size() * 2;
}

// Folders are listed as well as files, so an empty result also proves that no empty folder was
// left behind.
std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> v;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) v.push_back(e.path());
  return v;
}

// The system's temporary folder is a folder of the test's own.
class SoundToWavTest : public ::testing::Test {
 protected:
  std::filesystem::path Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = m_dir.Path() / name;
    testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  testsupport::TempDir m_dir;
  testsupport::TempSystemFolder m_tmp;
  testsupport::MessageBoxScript m_boxes;
};

// Only the last extension is replaced, and a dot in a folder name does not count as one. WAV in
// either case gets the extra mark, so song.mp3 and song.wav map to different names, while .wave is
// treated like any other extension.
TEST(DecodedSoundName, replaces_the_extension_and_marks_a_wav_source_as_new) {
  const std::pair<const char*, const char*> cases[] = {
      {"/snd/song.mp3", "/snd/song.buf.wav"},     {"/snd/song.WAV", "/snd/song.new.buf.wav"},
      {"/snd/song.wav", "/snd/song.new.buf.wav"}, {"/snd/noext", "/snd/noext.buf.wav"},
      {"/snd.d/noext", "/snd.d/noext.buf.wav"},   {"/snd/a.b.ogg", "/snd/a.b.buf.wav"},
      {"/snd/song.wave", "/snd/song.buf.wav"},
  };
  for (const auto& [source, name] : cases) EXPECT_EQ(DecodedSoundName(source), std::filesystem::path(name)) << source;
}

TEST_F(SoundToWavTest, sources_decode_to_16_bit_pcm_at_their_own_rate_in_a_private_folder_and_leave_the_source_folder_alone) {
  const std::vector<int16_t> stereo = soundfixtures::Tone16(2, 44100, 22050);
  const std::vector<uint8_t> mono8 = soundfixtures::Tone8(1, 22050, 11025);
  std::vector<int16_t> mono8As16;
  // 8-bit samples are unsigned around 128, 16-bit ones signed around 0: 128 becomes 0, 0 becomes
  // -32768 and 255 becomes 32512.
  for (uint8_t v : mono8) mono8As16.push_back(int16_t((int(v) - 128) << 8));

  struct Case {
    const char* name;
    std::filesystem::path source;
    uint16_t channels;
    uint32_t rate;
    // When this is null, only the length is compared, as lossy coding changes the samples.
    const std::vector<int16_t>* exact;  // the PCM expected sample for sample, when lossless
    size_t frames;
    // Ogg may differ by 1470 frames, which is 44100 / 30, and MP3 by 1152, the samples in one of
    // its frames.
    double slack = 0;  // frames the decoded length may differ by, when lossy
  };
  std::vector<Case> cases = {
      {"44.1 kHz stereo WAV", Put("tone.WAV", soundfixtures::Wav(snd::MakePcmFormat(2, 44100, 16),
                                                                 soundfixtures::Bytes(stereo))),
       2, 44100, &stereo, 22050},
      {"22.05 kHz mono 8-bit WAV", Put("low.wav", soundfixtures::Wav(snd::MakePcmFormat(1, 22050, 8), mono8)), 1,
       22050, &mono8As16, 11025},
      // Within one movie frame.
      {"Ogg Vorbis", Put("tone.ogg", soundfixtures::EncodeOgg(stereo, 2, 44100)), 2, 44100, nullptr, 22050, 1470},
  };
  // The MP3 case is left out where no encoder is available; the other sources are still checked.
  if (soundfixtures::HaveMp3Encoder()) {
    // Raw frames without a metadata frame also hold the encoder's delay and
    // the padding up to whole frames (one more at the end).
    int delay = 0;
    const std::vector<uint8_t> mp3 = soundfixtures::EncodeMp3(stereo, 2, 44100, 128000, &delay);
    cases.push_back({"MP3", Put("tone.mp3", mp3), 2, 44100, nullptr, 22050 + size_t(delay) + 1152, 1152});
  }
  const auto movie = m_dir.Path() / "clip.avi";
  // The sound is stored uncompressed in the movie, so it can be compared sample for sample. The
  // case is added only if the movie could be written.
  if (mediatest::WriteMuxedFile(movie, "avi", "pcm_s16le", stereo, 2, 44100, true))
    cases.push_back({"movie with pictures", movie, 2, 44100, &stereo, 22050});
  // The user's own file of the decoded name beside the source stays as it is.
  testsupport::WriteFileBytes(m_dir.Path() / "tone.buf.wav", "mine");
  // Taken after the last source is written, so any later difference comes from decoding.
  const std::vector<std::filesystem::path> sourceFolder = Entries(m_dir.Path());

  for (const Case& c : cases) {
    std::filesystem::path out;
    ASSERT_EQ(DecodeSoundToWav(c.source, &out), 0) << c.name;
    EXPECT_EQ(out.filename(), DecodedSoundName(c.source).filename()) << c.name;
    // The file sits two levels down, in a folder made for it, so its plain name cannot clash with
    // other files in the temporary folder.
    EXPECT_EQ(out.parent_path().parent_path(), m_tmp.Path()) << c.name;
    DecodedWav wav;
    ASSERT_TRUE(ReadDecoded(out, &wav)) << c.name;
    EXPECT_EQ(wav.format.formatTag, snd::kFormatPcm);
    EXPECT_EQ(wav.format.channels, c.channels) << c.name;
    EXPECT_EQ(wav.format.samplesPerSec, c.rate) << c.name;
    EXPECT_EQ(wav.format.bitsPerSample, 16);
    // Two channels of 2 bytes make a block of 4, and 44100 such blocks make 176400 bytes per
    // second.
    EXPECT_EQ(wav.format.blockAlign, c.channels * 2);
    EXPECT_EQ(wav.format.avgBytesPerSec, c.rate * c.channels * 2);
    EXPECT_EQ(wav.format.extraSize, 0);
    if (c.exact) {
      EXPECT_EQ(wav.pcm, *c.exact) << c.name;
    } else {
      // The sample count is divided by the channels, since the expected length is in frames.
      EXPECT_NEAR(double(wav.pcm.size() / c.channels), double(c.frames), c.slack) << c.name;
    }
    // The image held in memory is the file, byte for byte.
    const std::string file = testsupport::ReadFileBytes(out);
    EXPECT_EQ(korvel::DecodeSoundToWaveImage(c.source), std::vector<uint8_t>(file.begin(), file.end())) << c.name;
    RemoveDecodedSound(out);
    // Removal has to take the private folder along with the file. Nothing may remain from the
    // decode to memory either.
    EXPECT_TRUE(Entries(m_tmp.Path()).empty()) << c.name;
  }
  EXPECT_EQ(Entries(m_dir.Path()), sourceFolder);
  // The Ogg and MP3 sources both decode to the name tone.buf.wav, so output written beside them
  // would have overwritten this file.
  EXPECT_EQ(testsupport::ReadFileBytes(m_dir.Path() / "tone.buf.wav"), "mine");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SoundToWavTest, a_given_target_is_replaced_once_the_decode_is_complete) {
  const std::vector<int16_t> stereo = soundfixtures::Tone16(2, 48000, 4800);
  const auto source = Put("tone.wav", soundfixtures::Wav(snd::MakePcmFormat(2, 48000, 16), soundfixtures::Bytes(stereo)));
  const auto target = m_dir.Path() / "copy.wav";
  // Old contents give the decode something to replace; ReadDecoded would refuse them if they were
  // still there.
  testsupport::WriteFileBytes(target, "old");
  std::filesystem::path out;
  ASSERT_EQ(DecodeSoundToWav(source, &out, &target), 0);
  EXPECT_EQ(out, target);
  DecodedWav wav;
  ASSERT_TRUE(ReadDecoded(target, &wav));
  EXPECT_EQ(wav.pcm, stereo);
  // With a given target the caller has nothing to clean up: the temporary folder is empty without
  // a call to RemoveDecodedSound.
  EXPECT_TRUE(Entries(m_tmp.Path()).empty());
}

TEST_F(SoundToWavTest, each_failure_shows_one_message_returns_1_and_leaves_nothing) {
  // The extension promises sound but the bytes are plain text, so the refusal has to come from the
  // contents.
  const auto text = Put("notes.mp3", {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
  const auto pictures = m_dir.Path() / "silent.avi";
  const bool havePictures = mediatest::WriteVideoFile(pictures, 5, 10, 32, 32);
  const auto good = Put("tone.ogg", soundfixtures::EncodeOgg(soundfixtures::Tone16(2, 44100, 4410), 2, 44100));
  // The parent folder does not exist, so writing fails although the source is good.
  const auto unwritable = m_dir.Path() / "missing" / "out.wav";
  testsupport::WriteFileBytes(m_dir.Path() / "old.wav", "old");
  const auto existing = m_dir.Path() / "old.wav";
  struct Case {
    const char* name;
    std::filesystem::path source;
    const std::filesystem::path* target;
    const char* message;
  };
  std::vector<Case> cases = {
      {"a file that is no media", text, nullptr, "処理に失敗しました"},
      {"a missing file", m_dir.Path() / "gone.ogg", nullptr, "処理に失敗しました"},
      {"a target that cannot be written", good, &unwritable, "処理に失敗しました"},
      {"a source that cannot be read keeps an existing target", text, &existing, "処理に失敗しました"},
  };
  // A movie that opens but has no sound gets its own message, unlike the general one of the other
  // cases.
  if (havePictures) cases.push_back({"pictures without sound", pictures, nullptr, "error : pPinSnd=NULL"});
  for (const Case& c : cases) {
    const size_t before = m_boxes.Count();
    // A marker value shows that the output path is left untouched on failure.
    std::filesystem::path out = "unchanged";
    EXPECT_EQ(DecodeSoundToWav(c.source, &out, c.target), 1) << c.name;
    EXPECT_EQ(out, std::filesystem::path("unchanged")) << c.name;
    // This has to stop the test on a mismatch, because the checks below read the last box.
    ASSERT_EQ(m_boxes.Count(), before + 1) << c.name;
    EXPECT_EQ(m_boxes.Last().TextUtf8(), c.message) << c.name;
    EXPECT_EQ(m_boxes.Last().TitleUtf8(), "") << c.name;
    EXPECT_EQ(m_boxes.Last().flags, os::MB_OK) << c.name;
    EXPECT_TRUE(Entries(m_tmp.Path()).empty()) << c.name;
    // Decoding to memory takes no target, so only the cases that fail because of their source
    // apply to it. It reports failure by an empty image.
    if (!c.target) {
      EXPECT_TRUE(korvel::DecodeSoundToWaveImage(c.source).empty()) << c.name;
      EXPECT_EQ(m_boxes.Count(), before + 1) << c.name << ": the image shows no message of its own";
    }
  }
  // A failed decode must not create the absent folder on the way.
  EXPECT_FALSE(std::filesystem::exists(unwritable.parent_path()));
  // The target is replaced only after a complete decode, so a source that cannot be read leaves
  // the old file whole.
  EXPECT_EQ(testsupport::ReadFileBytes(existing), "old");
}

TEST(SoundDecodeFailureText, every_failure_has_its_own_message) {
  using korvel::SoundDecodeFailure;
  const std::pair<SoundDecodeFailure, const char*> cases[] = {
      {SoundDecodeFailure::kNone, ""},
      {SoundDecodeFailure::kNoAudioOutput, "error : pPinSnd=NULL"},
      {SoundDecodeFailure::kIllegalMediaType, "error : illegal mediatype"},
      {SoundDecodeFailure::kConverterInput, "error pPinACM_I=NULL"},
      {SoundDecodeFailure::kConverterOutput, "error pPinACM_O=NULL"},
      {SoundDecodeFailure::kWavWriterInput, "error pPinWav_I=NULL"},
      {SoundDecodeFailure::kWavWriterOutput, "error pPinWav_O=NULL"},
      {SoundDecodeFailure::kFileWriterInput, "error pPinFile_I=NULL"},
      {SoundDecodeFailure::kProcessing, "処理に失敗しました"},
  };
  // The texts are compared character for character, so small differences count, such as the colon
  // that some of them have and others lack.
  for (const auto& [failure, text] : cases) EXPECT_STREQ(korvel::SoundDecodeFailureText(failure), text);
}

}  // namespace
