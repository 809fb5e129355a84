// The save container: every kind and seed reads back what was written, the
// edit history follows the saves, hostile files are refused without handing
// anything out, and a failed save keeps the old file.
#include "engine/package/tv_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "engine/package/byte_order.h"
#include "engine/package/data_buffer.h"
#include "engine/package/id_data.h"
#include "engine/package/package_constants.h"
#include "engine/package/time_counter.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"
#include "tests/support/allocation/largest_allocation.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Fixes the time counter for the life of the object.
class FixedDate {
 public:
  // The hook gets the address of m_date, so Set takes effect by changing the member, with no
  // second registration. The destructor clears the hook before that member goes away. It resets to
  // null and not to an earlier date, so two of these objects must not overlap.
  explicit FixedDate(TimeCounterDate d) : m_date(d) { SetTimeCounterDateForTesting(&m_date); }
  ~FixedDate() { SetTimeCounterDateForTesting(nullptr); }
  void Set(TimeCounterDate d) { m_date = d; }

 private:
  TimeCounterDate m_date;
};

// A date in 2024 whose counter has the given low byte (the container's seed).
TimeCounterDate DateWithSeed(uint8_t seed) {
  // The counter rises by one each second, so the 256 seconds from 12:00:00 to 12:04:15 yield each
  // low byte once and the search succeeds for every seed. At 12:00:00 the low byte is 0x40; seed
  // 0x42 therefore gives 12:00:02, and seed 0x3F comes last, at 12:04:15.
  for (int m = 0; m < 60; ++m) {
    for (int s = 0; s < 60; ++s) {
      TimeCounterDate d{2024, 5, 6, 12, m, s};
      if ((TimeCounterFromDate(d) & 0xFF) == seed) return d;
    }
  }
  return {};
}

// Multiplying by 37 alone would repeat every 256 bytes; the XOR with i >> 7 makes later blocks
// differ. With salt 1, byte 0 is 1 and byte 256 is 3, so data shifted by a block does not compare
// equal.
std::string Payload(size_t n, unsigned salt) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + salt) ^ (i >> 7));
  return s;
}

std::vector<uint8_t> FreshIdData() {
  std::vector<uint8_t> block(kIdDataBytes);
  InitIdData(block.data());
  return block;
}

int32_t Count(const std::vector<uint8_t>& block) { return pkgbytes::LoadI32(block.data() + kIdDataCount); }
// A record begins with a 16-byte id, and its time counter follows at offset 16.
uint32_t TimeOf(const std::vector<uint8_t>& block, int offset) { return pkgbytes::LoadU32(block.data() + offset + 16); }

// A container built by hand: header fields and stream as given, masked.
std::string Craft(uint8_t version, uint32_t uncompressed, const std::string& plainData, int32_t streamCut = 0,
                  int64_t compressedField = -1) {
  uLongf n = compressBound(uLong(plainData.size()));
  std::string stream(n, '\0');
  // On entry n is the capacity of the output, and compress2 replaces it with the length really
  // written, which the resize below depends on.
  compress2(reinterpret_cast<Bytef*>(stream.data()), &n, reinterpret_cast<const Bytef*>(plainData.data()),
            uLong(plainData.size()), 1);
  // The default compressed size is taken after this cut. A cut of 5 bytes thus leaves a header
  // that agrees with the file length, and only the zlib stream itself is incomplete.
  stream.resize(n - size_t(streamCut));
  std::string file(20, '\0');
  std::memcpy(file.data(), "TVDATA\0\0", 8);
  file[8] = char(version);
  file[9] = 1;
  file[10] = 0x42;
  pkgbytes::StoreU32(reinterpret_cast<uint8_t*>(file.data()) + 12, uncompressed);
  pkgbytes::StoreU32(reinterpret_cast<uint8_t*>(file.data()) + 16,
                     compressedField >= 0 ? uint32_t(compressedField) : uint32_t(stream.size()));
  // Masking has to follow the two stores above. The tag, the version and the seed in byte 10 stay
  // plain, since a reader needs the seed before it can unmask the sizes and the stream.
  ScrambleTvBytes(0x42, file.data() + 12, 8);
  ScrambleTvBytes(0x42, stream.data(), stream.size());
  return file + stream;
}

}  // namespace

TEST(TvData, round_trip_keeps_payload_history_and_kind_for_every_seed) {
  TempDir dir;
  const std::string path = dir.EnginePath("rt.chf");
  FixedDate date({2024, 1, 1, 0, 0, 0});
  for (int seed = 0; seed < 256; ++seed) {
    for (uint8_t kind : {kTvKindCharacter, kTvKindCostume, kTvKindEditData}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " kind " + std::to_string(kind));
      date.Set(DateWithSeed(uint8_t(seed)));
      // Seed 7 gets one large payload per kind and the others 1000 to 1255 bytes, which keeps 768
      // round trips short. The salt changes with seed and kind, so a stale file from the previous
      // pass would not match.
      const std::string payload = Payload(seed == 7 ? 474100 : 1000 + seed, seed * 3 + kind);
      std::vector<uint8_t> written = FreshIdData();
      // The block is updated in place with the new save's record, which is why it can be compared
      // with the block read back below.
      ASSERT_EQ(WriteTvData(payload.data(), int32_t(payload.size()), written.data(), kind, path.c_str()), S_OK);

      const std::string file = ReadFileBytes(os::ToFileSystemPath(path));
      ASSERT_EQ(uint8_t(file[10]), seed);
      // The history block is compressed together with the payload and counts towards the
      // uncompressed size; the compressed size is whatever follows the 20-byte header.
      uint32_t plainSizes[2] = {uint32_t(payload.size()) + kIdDataBytes, uint32_t(file.size()) - 20};
      EXPECT_NE(std::memcmp(file.data() + 12, plainSizes, 8), 0);  // the sizes are stored masked

      // A null data pointer with size 0 asks the reader to allocate a buffer and accept any
      // payload size. The caller then owns the buffer and returns it through FreeBuffer.
      char* data = nullptr;
      uint32_t size = 0;
      std::vector<uint8_t> read(kIdDataBytes);
      uint8_t readKind = 0;
      ASSERT_EQ(ReadTvData(&data, &size, read.data(), &readKind, path.c_str()), S_OK);
      EXPECT_EQ(readKind, kind);
      EXPECT_EQ(std::string(data, size), payload);
      EXPECT_EQ(read, written);
      FreeBuffer(data);
    }
  }
}

TEST(TvData, history_keeps_the_first_save_and_moves_the_latest_and_single_record) {
  TempDir dir;
  const std::string path = dir.EnginePath("h.drf");
  const std::string payload = Payload(100, 1);
  const TimeCounterDate first{2020, 3, 4, 5, 6, 7};
  const TimeCounterDate second{2021, 8, 9, 10, 11, 12};
  FixedDate date(first);
  ASSERT_EQ(WriteTvData(payload.data(), 100, nullptr, kTvKindCostume, path.c_str()), S_OK);
  date.Set(second);
  // With no block passed in, the history is picked up from the file already at this path. The same
  // id saves again, so its single record gets the new time and the count stays 1.
  ASSERT_EQ(WriteTvData(payload.data(), 100, nullptr, kTvKindCostume, path.c_str()), S_OK);

  std::vector<uint8_t> block(kIdDataBytes);
  uint32_t size = 0;
  // A null data pointer address reads the history and the size without handing out the payload.
  ASSERT_EQ(ReadTvData(nullptr, &size, block.data(), nullptr, path.c_str()), S_OK);
  EXPECT_EQ(Count(block), 1);
  EXPECT_EQ(TimeOf(block, kIdDataFirstRecord), TimeCounterFromDate(first));
  EXPECT_EQ(TimeOf(block, kIdDataLatestRecord), TimeCounterFromDate(second));
  EXPECT_EQ(TimeOf(block, kIdDataHistory), TimeCounterFromDate(second));
  EXPECT_EQ(std::memcmp(block.data() + kIdDataHistory, pkgconst::kTvCurrentId, 16), 0);

  // Saving over something that is not a container starts a fresh history.
  WriteFileBytes(os::ToFileSystemPath(path), "not a container at all");
  ASSERT_EQ(WriteTvData(payload.data(), 100, nullptr, kTvKindCostume, path.c_str()), S_OK);
  ASSERT_EQ(ReadTvData(nullptr, &size, block.data(), nullptr, path.c_str()), S_OK);
  EXPECT_EQ(Count(block), 1);
  // The count is 1 with or without a fresh start, so the first record's time is what tells them
  // apart: the old history would still show the 2020 date.
  EXPECT_EQ(TimeOf(block, kIdDataFirstRecord), TimeCounterFromDate(second));
}

TEST(TvData, full_history_changes_only_the_latest_record) {
  TempDir dir;
  const std::string path = dir.EnginePath("full.edf");
  std::vector<uint8_t> block = FreshIdData();
  pkgbytes::StoreI32(block.data() + kIdDataCount, kIdHistoryRecords);
  block[kIdDataHistory + 5] = 0x77;  // some other id's record
  const std::vector<uint8_t> before = block;
  FixedDate date({2022, 2, 2, 2, 2, 2});
  ASSERT_EQ(WriteTvData("x", 1, block.data(), kTvKindEditData, path.c_str()), S_OK);
  EXPECT_EQ(Count(block), kIdHistoryRecords);
  EXPECT_EQ(TimeOf(block, kIdDataLatestRecord), TimeCounterFromDate({2022, 2, 2, 2, 2, 2}));
  // The latest record is copied from the result, so the comparison covers everything else in the
  // block: count, first record and all history records. Its own time needs the separate check
  // above, because the copied bytes would match whatever they held.
  std::vector<uint8_t> expect = before;
  std::memcpy(expect.data() + kIdDataLatestRecord, block.data() + kIdDataLatestRecord, kIdRecordBytes);
  EXPECT_EQ(block, expect);
}

TEST(TvData, hostile_or_mismatched_files_are_refused_with_kind_255_and_nothing_handed_out) {
  TempDir dir;
  const std::string good = dir.EnginePath("good.chf");
  const std::string payload = Payload(474099, 5);
  ASSERT_EQ(WriteTvData(payload.data(), int32_t(payload.size()), nullptr, kTvKindCharacter, good.c_str()), S_OK);
  const std::string goodBytes = ReadFileBytes(os::ToFileSystemPath(good));
  const std::string blockAndPayload = std::string(kIdDataBytes, '\0') + "payload";

  struct Case {
    const char* what;
    std::string bytes;
    // The payload size the caller asks for; 0 accepts any size.
    uint32_t expected;
  };
  std::string version2 = goodBytes;
  version2[8] = 2;
  std::string badTag = goodBytes;
  badTag[0] = 'X';
  // Each entry breaks one rule. For the stream that expands too far, the plain data is the history
  // block plus 7 bytes, but the header claims only 6 beyond the block, so inflating yields one
  // byte too many. The 12-byte file ends just where the size fields would begin.
  const Case cases[] = {
      {"version byte 2", version2, 0},
      {"wrong tag", badTag, 0},
      {"expected 474,100 but 474,099 stored", goodBytes, 474100},
      {"inflated length below the history block", Craft(3, kIdDataBytes, std::string(1000, '\0')), 0},
      {"uncompressed size below the history block", Craft(3, 100, std::string(100, '\0')), 0},
      {"stream shorter than it says", Craft(3, uint32_t(blockAndPayload.size()), blockAndPayload, 5), 0},
      {"compressed size beyond the file", Craft(3, uint32_t(blockAndPayload.size()), blockAndPayload, 0, 1u << 20), 0},
      {"uncompressed size 4 GiB", Craft(3, 0xFFFFFFFFu, blockAndPayload), 0},
      {"stream expands beyond the uncompressed size",
       Craft(3, uint32_t(blockAndPayload.size()) - 1, blockAndPayload), 0},
      {"12-byte file", goodBytes.substr(0, 12), 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.EnginePath("bad.chf");
    WriteFileBytes(os::ToFileSystemPath(path), c.bytes);
    char* data = nullptr;
    uint32_t size = c.expected;
    // The outputs start with values a refusal must either replace (kind 9) or leave alone (the
    // 0xEE fill), so a partly written block would be noticed.
    std::vector<uint8_t> block(kIdDataBytes, 0xEE);
    uint8_t kind = 9;
    EXPECT_EQ(ReadTvData(&data, &size, block.data(), &kind, path.c_str()), E_FAIL);
    EXPECT_EQ(kind, kTvKindInvalid);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(block, std::vector<uint8_t>(kIdDataBytes, 0xEE));
  }

  // A caller buffer needs an expected size.
  std::vector<char> buffer(474099);
  char* given = buffer.data();
  uint32_t size = 0;
  uint8_t kind = 0;
  EXPECT_EQ(ReadTvData(&given, &size, nullptr, &kind, good.c_str()), E_FAIL);
  EXPECT_EQ(kind, kTvKindInvalid);
  size = 474099;
  EXPECT_EQ(ReadTvData(&given, &size, nullptr, &kind, good.c_str()), S_OK);
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), payload);
  EXPECT_EQ(ReadTvData(&given, &size, nullptr, &kind, dir.EnginePath("missing.chf").c_str()), E_FAIL);
  EXPECT_EQ(kind, kTvKindInvalid);
  EXPECT_TRUE(CheckTvDataTag(good.c_str()));
  // The loop rewrote this file for each case, so it now holds the last one, the empty file.
  EXPECT_FALSE(CheckTvDataTag(dir.EnginePath("bad.chf").c_str()));
}

// The buffer a container inflates into grows with what its stream gives: a
// file of half a megabyte claiming 512 MiB, which zlib's ratio allows, costs
// a few times its stream when the stream is cut or damaged, and a good one
// the size it inflates to.
TEST(TvData, inflation_costs_what_the_stream_gives_not_what_the_header_claims) {
  TempDir dir;
  // Bytes zlib cannot shrink, so that the stream is as long as the file.
  std::string noise(520 * 1024, '\0');
  // The xorshift state must not start at 0, since it would then stay 0 and the noise would
  // compress to almost nothing.
  uint32_t x = 2463534242u;
  for (char& c : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = char(x >> 24);
  }
  const std::string plain = std::string(kIdDataBytes, '\0') + noise;
  std::string damaged = Craft(3, kMaxDataFileBytes, plain);
  // One inverted byte is enough: even if the stream still inflates, zlib's checksum at its end no
  // longer agrees.
  damaged[damaged.size() / 2] = char(~damaged[damaged.size() / 2]);
  struct Case {
    const char* what;
    std::string bytes;
    HRESULT result;
  };
  const Case cases[] = {
      {"stream cut short", Craft(3, kMaxDataFileBytes, plain, 4096), E_FAIL},
      {"stream damaged in the middle", damaged, E_FAIL},
      {"whole stream under a larger claim", Craft(3, kMaxDataFileBytes, plain), S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header is left out of the ratio. 512 MiB from about 520 KiB is roughly 1008 to 1, close
    // under deflate's limit of about 1032 to 1, so much shorter noise would be refused for its
    // ratio before any inflating was tested.
    ASSERT_GE(kZlibMaxRatio * (c.bytes.size() - 20), uint64_t{kMaxDataFileBytes}) << "the claim passes the ratio";
    const std::string path = dir.EnginePath("claim.chf");
    WriteFileBytes(os::ToFileSystemPath(path), c.bytes);
    char* data = nullptr;
    uint32_t size = 0;
    // Resetting here, after the file is built and written, leaves only the reader's allocations in
    // the measurement. The bound is about 2 MiB, against the 512 MiB claimed.
    testsupport::ResetLargestAllocation();
    EXPECT_EQ(ReadTvData(&data, &size, nullptr, nullptr, path.c_str()), c.result);
    EXPECT_LE(testsupport::LargestAllocation(), 4 * c.bytes.size());
    if (c.result == S_OK) {
      EXPECT_EQ(std::string(data, size), noise);
    }
    FreeBuffer(data);
  }
}

TEST(TvData, failed_save_leaves_the_old_file_byte_identical_and_no_temporary_file) {
  TempDir dir;
  const std::string path = dir.EnginePath("keep.edf");
  ASSERT_EQ(WriteTvData("first", 5, nullptr, kTvKindEditData, path.c_str()), S_OK);
  const std::string before = ReadFileBytes(os::ToFileSystemPath(path));
  // The hook fails every write and outlives this test if left set, so the result is stored and the
  // hook removed before anything is checked.
  os::SetWriteFailureHookForTesting([](const fs::path&) { return true; });
  const HRESULT result = WriteTvData("second save", 11, nullptr, kTvKindEditData, path.c_str());
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(result, E_FAIL);
  EXPECT_EQ(ReadFileBytes(os::ToFileSystemPath(path)), before);
  // Only keep.edf may remain; a temporary file left beside it would make the count 2.
  size_t files = 0;
  for (const auto& item : fs::directory_iterator(dir.Path())) files += item.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
}

TEST(TimeCounter, counts_seconds_in_31_day_months_of_372_day_years_and_wraps) {
  struct Case {
    TimeCounterDate date;
    uint32_t counter;
  };
  const Case cases[] = {
      {{1980, 1, 1, 0, 0, 0}, 0u},
      {{1980, 1, 1, 0, 0, 1}, 1u},
      {{1980, 2, 1, 0, 0, 0}, 2678400u},
      {{1981, 1, 1, 0, 0, 0}, 32140800u},
      {{2024, 12, 31, 23, 59, 59}, 44u * 32140800u + 11u * 2678400u + 30u * 86400u + 23u * 3600u + 59u * 60u + 59u},
      // 134 years of 372 days pass 2^32 seconds: the counter wraps.
      {{2114, 1, 1, 0, 0, 0}, static_cast<uint32_t>(134ull * 32140800ull)},
  };
  // The seed is the low byte of the counter: the last second of 2024 gives 1446335999 and so seed
  // 255. For 2114 the sum is 4306867200, which wraps to 11899904 and gives seed 0.
  for (const Case& c : cases) {
    EXPECT_EQ(TimeCounterFromDate(c.date), c.counter) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    FixedDate fixed(c.date);
    EXPECT_EQ(GetTimeCounter(), c.counter);
    EXPECT_EQ(GetTvSeed(), uint8_t(c.counter & 0xFF));
  }
  // The literal total checks the sum in the table independently of its factors.
  EXPECT_EQ(TimeCounterFromDate({2024, 12, 31, 23, 59, 59}), 1446335999u);
}
