/*
 * Checks the RIFF reader and the wave writer against images whose bytes and offsets are known.
 * Small helpers build chunks and wrap them in a RIFF header, with wrong sizes where a case needs
 * them. A test then opens the image from memory or a file, descends into the WAVE form and
 * searches for chunks inside it. The reader keeps one position that searches, seeks and reads
 * share, so the order of these calls matters.
 */
#include "platform/sound/riff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/file_io.h"
#include "tests/support/temp_home.h"

namespace {

using snd::FourCC;
using snd::RiffChunk;
using snd::RiffReader;

// Low byte first, as RIFF stores its numbers: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// The size field counts the body without the zero byte that pads an odd body to an even length.
// The id must have at least four characters, as four are copied.
void PutChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
  v.insert(v.end(), id, id + 4);
  Put32(v, uint32_t(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}

// The true size counts the four bytes of "WAVE" and the chunks, but not the 8-byte header before
// them. An override of 0 means the true size, so a claimed size of 0 can't be built here.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks, uint32_t sizeOverride = 0) {
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  Put32(v, sizeOverride ? sizeOverride : uint32_t(chunks.size() + 4));
  v.insert(v.end(), {'W', 'A', 'V', 'E'});
  v.insert(v.end(), chunks.begin(), chunks.end());
  return v;
}

TEST(RiffReader, wave_image_round_trips_format_and_data) {
  snd::WaveFormat f = snd::MakePcmFormat(2, 22050, 16, 18);
  const uint8_t pcm[6] = {1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> image = snd::BuildWaveImage(f, pcm, sizeof pcm);
  // 12 bytes of RIFF header, 8 + 18 for the format chunk and 8 for the data header make 46. The
  // RIFF size leaves out the first 8, hence 38 plus the data.
  ASSERT_EQ(image.size(), 46u + 6u);
  EXPECT_EQ(0, std::memcmp(image.data(), "RIFF", 4));
  EXPECT_EQ(image[4], 38 + 6);
  EXPECT_EQ(image[16], 18);  // fmt chunk of 18 bytes
  RiffReader r;
  ASSERT_TRUE(r.OpenBorrowed(image.data(), image.size()));
  RiffChunk riff, fmt, data;
  ASSERT_TRUE(r.DescendRiff(FourCC("WAVE"), riff));
  EXPECT_EQ(riff.dataOffset, 8u);
  ASSERT_TRUE(r.FindChunk(FourCC("fmt "), riff, fmt));
  EXPECT_EQ(fmt.size, 18u);
  // The search for the format has moved the reader on. This goes back to the first chunk, past the
  // four bytes of the form type, which count as part of the RIFF data.
  ASSERT_TRUE(r.Seek(riff.dataOffset + 4));
  ASSERT_TRUE(r.FindChunk(FourCC("data"), riff, data));
  EXPECT_EQ(data.dataOffset, 46u);
  EXPECT_EQ(data.size, 6u);
  uint8_t got[8] = {};
  EXPECT_EQ(r.Read(got, 8), 6u);  // short read at the end of the file
  EXPECT_EQ(0, std::memcmp(got, pcm, 6));
}

TEST(RiffReader, search_skips_odd_sized_chunks_with_their_pad_byte) {
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "LIST", {9, 9, 9});  // odd: padded
  PutChunk(chunks, "fact", {1, 0, 0, 0});
  PutChunk(chunks, "data", {7, 8});
  std::vector<uint8_t> file = Riff(chunks);
  RiffReader r;
  ASSERT_TRUE(r.OpenOwned(file));
  RiffChunk riff, data;
  ASSERT_TRUE(r.DescendRiff(FourCC("WAVE"), riff));
  ASSERT_TRUE(r.FindChunk(FourCC("data"), riff, data));
  // The terms are the RIFF header, LIST (8 + 3 + 1 pad), fact (8 + 4) and the header of data
  // itself. Without the pad byte the search would land one byte early and miss what follows.
  EXPECT_EQ(data.dataOffset, 12u + 12u + 12u + 8u);
  EXPECT_EQ(data.size, 2u);
}

TEST(RiffReader, hostile_headers_are_refused_without_reading_outside) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> huge;
  PutChunk(huge, "LIST", {});
  // Bytes 4 to 7 of a chunk are its size field, which is changed only after the chunk was built
  // with a true one.
  huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;  // claims 4 GB
  std::vector<uint8_t> overrun;
  PutChunk(overrun, "data", {1, 2, 3, 4});
  overrun[4] = 40;  // claims more than the file holds
  std::vector<Case> cases = {
      {"empty", {}},
      {"short header", {'R', 'I', 'F', 'F', 4, 0}},
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"chunk claims 4 GB", Riff(huge)},
      {"data beyond the end", Riff(overrun)},
      {"truncated chunk header", Riff({'d', 'a', 't'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RiffReader r;
    ASSERT_TRUE(r.OpenBorrowed(c.file.data(), c.file.size()));
    RiffChunk riff, data;
    // A file may be refused at either step: bad RIFF headers at the descent, bad chunks at the
    // search. Opening must succeed even for the empty file.
    if (r.DescendRiff(FourCC("WAVE"), riff)) {
      EXPECT_FALSE(r.FindChunk(FourCC("data"), riff, data));
    }
  }
}

TEST(RiffReader, riff_size_beyond_the_file_is_clipped_to_the_file) {
  std::vector<uint8_t> chunks;
  PutChunk(chunks, "data", {1, 2});
  std::vector<uint8_t> file = Riff(chunks, 0x7FFFFFFF);
  RiffReader r;
  ASSERT_TRUE(r.OpenBorrowed(file.data(), file.size()));
  RiffChunk riff, data;
  ASSERT_TRUE(r.DescendRiff(FourCC("WAVE"), riff));
  // The claimed size of 0x7FFFFFFF is cut so that the form ends where the file does, and the chunk
  // inside can still be found.
  EXPECT_EQ(riff.dataOffset + riff.size, file.size());
  EXPECT_TRUE(r.FindChunk(FourCC("data"), riff, data));
}

TEST(RiffReader, written_file_reads_back_and_failed_write_keeps_old_file) {
  testsupport::TempDir dir;
  auto path = dir.Path() / "tone.wav";
  snd::WaveFormat f = snd::MakePcmFormat(1, 8000, 8);
  const uint8_t pcm[3] = {0x80, 0xFF, 0x00};
  ASSERT_TRUE(snd::WriteWaveFile(path, f, pcm, sizeof pcm));
  RiffReader r;
  ASSERT_TRUE(r.OpenFile(path));
  RiffChunk riff, data;
  ASSERT_TRUE(r.DescendRiff(FourCC("WAVE"), riff));
  ASSERT_TRUE(r.FindChunk(FourCC("data"), riff, data));
  uint8_t got[3];
  ASSERT_EQ(r.Read(got, 3), 3u);
  EXPECT_EQ(got[1], 0xFF);
  r.Close();
  // The parent folder doesn't exist, so the write must report failure.
  EXPECT_FALSE(snd::WriteWaveFile(dir.Path() / "missing" / "x.wav", f, pcm, 3));
  // A write that fails half-way (a full disk) keeps the old file.
  std::string before = testsupport::ReadFileBytes(path);
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  const uint8_t other[1] = {1};
  EXPECT_FALSE(snd::WriteWaveFile(path, f, other, 1));
  // Takes the hook out again, or later writes would go on failing. The check before it is an
  // EXPECT, so this line is reached even when that check fails.
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

}  // namespace

TEST(RiffReader, file_reads_in_any_order_give_the_files_bytes_even_after_it_shrank_and_grew_again) {
  testsupport::TempDir dir;
  auto path = dir.Path() / "bytes.bin";
  std::string bytes(20000, '\0');
  // i * 7 alone repeats every 256 bytes; adding i / 251 makes neighbouring blocks differ, so a
  // read from the wrong block shows up.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
  testsupport::WriteFileBytes(path, bytes);
  RiffReader r;
  ASSERT_TRUE(r.OpenFile(path));
  // Reads that follow each other, go back over what was read, jump ahead
  // past the stream's buffer and come back to the start.
  const struct {
    uint64_t at;
    size_t n;
  } reads[] = {{0, 4}, {4, 413}, {417, 4}, {417, 417}, {834, 5000}, {5834, 1}, {100, 9}, {19000, 1000}, {0, 20000}};
  for (const auto& c : reads) {
    SCOPED_TRACE(c.at);
    std::string got(c.n, '\0');
    ASSERT_TRUE(r.Seek(c.at));
    ASSERT_EQ(r.Read(got.data(), c.n), c.n);
    EXPECT_EQ(got, bytes.substr(c.at, c.n));
    EXPECT_EQ(r.Tell(), c.at + c.n);
  }
  // The file shrinks under the reader: the read comes up short. Once it has
  // its bytes again, they are read again.
  testsupport::WriteFileBytes(path, bytes.substr(0, 1000));
  char tail[100];
  ASSERT_TRUE(r.Seek(950));
  // Only bytes 950 to 999 are left, so 50 of the 100 arrive.
  EXPECT_EQ(r.Read(tail, 100), 50u);
  testsupport::WriteFileBytes(path, bytes);
  // These bytes weren't in the shortened file, so the end met by the short read must not be
  // remembered.
  ASSERT_TRUE(r.Seek(1000));
  ASSERT_EQ(r.Read(tail, 100), 100u);
  EXPECT_EQ(std::string(tail, 100), bytes.substr(1000, 100));
}
