/*
 * Writes small AVI files with SegmentAviWriter and checks them from two sides: VideoFileDecoder
 * reads one back for order, orientation and times, and another is taken apart byte by byte against
 * the RIFF layout. Frame paints a picture that carries its own number, and U32 picks header fields
 * out of the raw bytes. A writer goes through Create, then WriteFrame, then Close, and the file is
 * read only after Close has succeeded. The later tests cover refused arguments, calls after Close
 * and a device that fails to write.
 */
#include "platform/media/segment_avi_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/media/video_file_decoder.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// A frame whose top half has blue k and whose bottom half has red k, so that
// both the order of frames and the way up can be read back.
media::DibFrame Frame(int w, int h, int k) {
  std::vector<uint8_t> top(size_t(w) * size_t(h) * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &top[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // Pixels are four bytes with blue first and red third. With h = 24, rows 0 to 11 get the
      // blue and rows 12 to 23 the red, so a flipped picture shows red at the top. k must stay
      // within 255 to come back unchanged.
      if (y < h / 2) p[0] = uint8_t(k);
      else p[2] = uint8_t(k);
    }
  media::DibFrame f;
  // An EXPECT is used since gtest's ASSERT macros cannot stand in a function that returns a value.
  EXPECT_TRUE(media::ConvertToDibFrame({top.data(), w, h, uint32_t(w) * 4}, 0, w, h, &f));
  return f;
}

uint32_t U32(const std::string& s, size_t at) {
  // The caller must leave four bytes from at onwards. The value is taken in the machine's byte
  // order, which matches RIFF's little-endian fields on a little-endian machine.
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

TEST(SegmentAviWriter, FramesReadBackInOrderTheRightWayUpAtTheirPositions) {
  testsupport::TempDir dir;
  const fs::path path = dir.Path() / "seg_buf0.avi";
  constexpr int kW = 42, kH = 24, kFrames = 12;  // 126-byte rows padded to 128
  auto w = media::SegmentAviWriter::Create(path, kW, kH, 30);
  ASSERT_TRUE(w);
  for (int k = 0; k < kFrames; ++k) ASSERT_TRUE(w->WriteFrame(Frame(kW, kH, 10 * k + 5)));
  EXPECT_EQ(w->Frames(), kFrames);
  ASSERT_TRUE(w->Close());

  std::string error;
  auto d = media::VideoFileDecoder::Open(path, &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->Info().width, kW);
  EXPECT_EQ(d->Info().height, kH);
  EXPECT_NEAR(d->Info().durationSeconds, kFrames / 30.0, 1e-6);
  media::Rgb24Frame f;
  int k = 0;
  while (d->NextFrame(&f)) {
    const uint8_t* topLeft = f.pixels.data();
    const uint8_t* bottomLeft = f.pixels.data() + size_t(kH - 1) * size_t(f.pitch);
    EXPECT_EQ(topLeft[0], 10 * k + 5) << "frame " << k << ": blue on top";
    EXPECT_EQ(topLeft[2], 0) << k;
    EXPECT_EQ(bottomLeft[2], 10 * k + 5) << k;
    EXPECT_NEAR(f.time, k / 30.0, 1e-6) << "position " << k;
    ++k;
  }
  EXPECT_EQ(k, kFrames) << "no empty position before the first frame";
}

TEST(SegmentAviWriter, TheHeadersDescribeOneUncompressedPictureStream) {
  testsupport::TempDir dir;
  const fs::path path = dir.Path() / "seg.avi";
  auto w = media::SegmentAviWriter::Create(path, 426, 240, 30);
  ASSERT_TRUE(w);
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(w->WriteFrame(Frame(426, 240, k)));
  ASSERT_TRUE(w->Close());
  const std::string s = testsupport::ReadFileBytes(path);
  // A row is 426 * 3 = 1278 bytes, padded to 1280, and 240 rows give 307200.
  constexpr uint32_t kImage = 307200;
  ASSERT_EQ(s.size(), 224 + 3 * (8 + kImage) + 8 + 3 * 16);
  EXPECT_EQ(s.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(s, 4), s.size() - 8);
  EXPECT_EQ(s.substr(8, 4), "AVI ");
  EXPECT_EQ(U32(s, 48), 3u) << "total frames";
  EXPECT_EQ(U32(s, 56), 1u) << "streams";
  EXPECT_EQ(s.substr(108, 8), "vidsDIB ");
  EXPECT_EQ(U32(s, 128), 1u) << "scale";
  EXPECT_EQ(U32(s, 132), 30u) << "rate";
  EXPECT_EQ(U32(s, 140), 3u) << "length";
  EXPECT_EQ(U32(s, 144), kImage) << "suggested buffer";
  EXPECT_EQ(U32(s, 148), 0xFFFFFFFFu) << "quality";
  EXPECT_EQ(U32(s, 156), 0u);
  EXPECT_EQ(U32(s, 160), 240u << 16 | 426u) << "frame rectangle right, bottom";
  EXPECT_EQ(s.substr(164, 4), "strf");
  const auto header = media::DibHeader(426, 240);
  EXPECT_EQ(s.substr(172, 40), std::string(header.begin(), header.end()));
  EXPECT_EQ(s.substr(212, 4), "LIST");
  EXPECT_EQ(s.substr(220, 8), "movi00db");
  const size_t index = 224 + 3 * (8 + kImage);
  EXPECT_EQ(s.substr(index, 4), "idx1");
  for (uint32_t k = 0; k < 3; ++k) {
    const size_t e = index + 8 + 16 * k;
    EXPECT_EQ(s.substr(e, 4), "00db");
    EXPECT_EQ(U32(s, e + 4), 0x10u) << "key frame";
    // Offsets count from the word movi at byte 220, so the first chunk at 224 has offset 4 and the
    // second 4 + 307208 = 307212.
    EXPECT_EQ(U32(s, e + 8), 4 + k * (8 + kImage));
    EXPECT_EQ(U32(s, e + 12), kImage);
  }
}

TEST(SegmentAviWriter, BadSizesAndUnwritablePlacesAreRefused) {
  testsupport::TempDir dir;
  EXPECT_FALSE(media::SegmentAviWriter::Create(dir.Path() / "no" / "such.avi", 64, 48, 30));
  EXPECT_FALSE(media::SegmentAviWriter::Create(dir.Path() / "a.avi", 0, 48, 30));
  EXPECT_FALSE(media::SegmentAviWriter::Create(dir.Path() / "a.avi", 64, -1, 30));
  EXPECT_FALSE(media::SegmentAviWriter::Create(dir.Path() / "a.avi", 40000, 48, 30));
  auto w = media::SegmentAviWriter::Create(dir.Path() / "a.avi", 64, 48, 30);
  ASSERT_TRUE(w);
  // The refused frame must leave the writer usable: the next one, of the right size, is accepted.
  EXPECT_FALSE(w->WriteFrame(Frame(64, 40, 1))) << "another size";
  EXPECT_TRUE(w->WriteFrame(Frame(64, 48, 1)));
  EXPECT_TRUE(w->Close());
  EXPECT_FALSE(w->Close());
  EXPECT_FALSE(w->WriteFrame(Frame(64, 48, 1))) << "closed";
}

TEST(SegmentAviWriter, AWriteThatFailsIsReportedAndTheCloseFailsToo) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto w = media::SegmentAviWriter::Create("/dev/full", 640, 480, 30);
  if (!w) GTEST_SKIP() << "the header already failed";
  bool failed = false;
  // A frame holds 640 * 3 * 480 = 921600 bytes. The loop gives a writer that buffers up to four
  // frames to meet the error and stops at the first refusal.
  for (int k = 0; k < 4 && !failed; ++k) failed = !w->WriteFrame(Frame(640, 480, k));
  EXPECT_TRUE(failed);
  EXPECT_FALSE(w->Close());
}

}  // namespace
