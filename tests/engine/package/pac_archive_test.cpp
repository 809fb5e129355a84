// Package archives: what the packer writes reads back byte for byte in every
// scramble mode, and hostile archives are refused or served safely.
#include "engine/package/pac_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/package/byte_order.h"
#include "engine/package/data_buffer.h"
#include "engine/package/pac_scramble.h"
#include "engine/package/pac_writer.h"
#include "engine/package/path_match.h"
#include "engine/package/package_constants.h"
#include "platform/os/file_io.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;
using testsupport::PackFolder;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// A mode 3 key: 32 hexadecimal digits in lower case. The writer refuses the same length in
// capitals.
constexpr char kUserId[] = "0123456789abcdef0123456789abcdef";

// Content that is the same on each call, so a test can rebuild what it expects. The i >> 5 term
// adds one more every 32 bytes, which keeps the 256-byte cycle of i * 131 from repeating exactly.
// With seed 1, byte 0 is 7 and byte 1 is 138.
std::string PatternBytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 5)) & 0xFF);
  return s;
}

// A small source tree with a mix of sizes, a hidden file and an .exe.
void MakeSourceTree(const fs::path& root) {
  // The sizes cover different cases for the compressor: mixed bytes, a long run of one character,
  // nothing at all and a single byte. Tests compare against these exact contents, so a change here
  // has to be made there too.
  WriteFileBytes(root / "cos" / "M_001.XOJ", PatternBytes(5000, 1));
  WriteFileBytes(root / "mot" / "a.anm", std::string(70000, 'x'));
  WriteFileBytes(root / "ui" / "empty.bmp", "");
  WriteFileBytes(root / "ui" / "tiny.bin", "z");
  WriteFileBytes(root / "readme.txt", PatternBytes(300, 2));
  WriteFileBytes(root / ".hidden", "secret");
  // The capitals show that the packer leaves out executables without regard to case.
  WriteFileBytes(root / "tool.EXE", "MZ");
}

// A failed load comes back as "<result N>" with the code of LoadByName, so tests can compare
// content and failure alike as strings.
std::string LoadEntry(const CPacArchive& archive, const char* name) {
  char* data = nullptr;
  uint32_t size = 0;
  const int result = archive.LoadByName(name, &data, &size);
  std::string out = result == 0 ? std::string(data, size) : std::string("<result ") + std::to_string(result) + ">";
  FreeBuffer(data);
  return out;
}

// Compresses at zlib level 1. The stream is compared byte for byte with what the packer stored, so
// both must use the same settings. compressBound gives the largest size needed; compress2 then
// sets n to the real one.
std::string PlainCompress(const std::string& data) {
  uLongf n = compressBound(uLong(data.size()));
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 1);
  out.resize(n);
  return out;
}

// Rewrites one field of the descrambled entry table of an archive file.
struct ArchiveBytes {
  // Offsets used in these tests: the tag at 0, the version at 12, the entry count at 16, the time
  // at 20, the mode at 24, the key length at 25 and the table at 32. An entry takes 272 bytes: 260
  // for the name, then three 32-bit values, the offset at 260, the uncompressed size at 264 and
  // the stored size at 268.
  std::string bytes;
  uint8_t mode() const { return uint8_t(bytes[24]); }
  uint8_t keyLength() const { return uint8_t(bytes[25]); }
  int32_t count() const { return pkgbytes::LoadI32(reinterpret_cast<const uint8_t*>(bytes.data()) + 16); }
  // Returns a plain copy and leaves the file bytes alone. The count comes from the header and is
  // not checked, so it must still be the real one. The key is built from the package key, so an
  // archive packed with a key of its own cannot be read this way.
  std::vector<uint8_t> Table() const {
    std::vector<uint8_t> t(bytes.begin() + 32, bytes.begin() + 32 + count() * 272);
    PacScrambler(mode(), pkgconst::PackageKeyPrefix(keyLength())).Descramble(t.data(), t.size());
    return t;
  }
  // Takes the table by value because scrambling changes it in place. It is written over the old
  // one, so it must keep the length that Table() returned.
  void SetTable(std::vector<uint8_t> t) {
    PacScrambler(mode(), pkgconst::PackageKeyPrefix(keyLength())).Scramble(t.data(), t.size());
    std::memcpy(bytes.data() + 32, t.data(), t.size());
  }
};

class PacArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeSourceTree(m_dir.Path() / "src");
    m_path = m_dir.Path() / "base.pac";
    ASSERT_TRUE(PackFolder(m_dir.Path() / "src", m_path, 2));
  }
  // Writes modified archive bytes to a fresh file and opens it.
  int OpenModified(const std::string& bytes, CPacArchive& archive) {
    // Each call writes under a new number, so a file that an earlier archive object may still have
    // open is not overwritten.
    const fs::path p = m_dir.Path() / ("hostile" + std::to_string(m_serial++) + ".pac");
    WriteFileBytes(p, bytes);
    return archive.Open(p.string());
  }
  // Compares exactly and on the descrambled table. The index matches the opened archive's own
  // index as long as no entry before it is dropped on opening.
  int FindIndex(const std::vector<uint8_t>& table, int count, const char* name) {
    for (int i = 0; i < count; ++i) {
      if (std::strcmp(reinterpret_cast<const char*>(table.data() + i * 272), name) == 0) return i;
    }
    return -1;
  }

  TempDir m_dir;
  fs::path m_path;
  int m_serial = 0;
};

TEST_F(PacArchiveTest, a_killed_pack_leaves_a_locked_temporary_that_the_next_pack_clears) {
  const fs::path out = m_dir.Path() / "w.pac";
  const std::string src = (m_dir.Path() / "src").string();
  // What a killed pack leaves: a full-size temporary of the saves' naming, no longer locked.
  WriteFileBytes(os::TemporaryPathForTesting(out), std::string(1 << 16, 'x'));
  // Counts the files in the test's folder whose name contains the mark of a temporary.
  const auto temporaries = [this] {
    size_t n = 0;
    for (const auto& item : fs::directory_iterator(m_dir.Path()))
      n += item.path().filename().string().find(".~sv") != std::string::npos ? 1 : 0;
    return n;
  };
  // The count is 1 both before and after Create, but for different files: first the one left
  // behind, then the one the new pack writes to.
  ASSERT_EQ(temporaries(), 1u);
  CPacWriter writer;
  ASSERT_EQ(writer.Create(out.string(), src, 0, 2, ""), kPacCreateOk);
  EXPECT_EQ(temporaries(), 1u) << "the debris is gone; the pack's own temporary is there";
  // AddNextEntry returns how many entries are written so far, or a negative number on failure. The
  // loop ends on either, and a failure then shows in Finish, which must return 0.
  for (int written = 0; written >= 0 && written < writer.EntryCount();) written = writer.AddNextEntry();
  ASSERT_EQ(writer.Finish(), 0);
  EXPECT_EQ(temporaries(), 0u);
  CPacArchive archive;
  EXPECT_EQ(archive.Open(out.string()), kPacOpenOk);
}

}  // namespace

TEST_F(PacArchiveTest, round_trip_is_byte_identical_in_every_mode_and_key_length) {
  struct Variant {
    uint8_t mode;
    int k;
  };
  // Key lengths run from none to 52. Mode 7 stands for a mode above 3, which must round-trip as
  // well. In mode 3 the key passed is the 32-digit user id, yet the archive is expected to report
  // a key length of 50.
  const Variant variants[] = {{0, 0}, {0, 1},  {0, 50}, {0, 52}, {1, 0},  {1, 1},  {1, 50},
                              {1, 52}, {2, 0}, {2, 1},  {2, 50}, {2, 52}, {3, 50}, {7, 20}};
  for (const Variant& v : variants) {
    SCOPED_TRACE("mode " + std::to_string(v.mode) + " k " + std::to_string(v.k));
    const fs::path out = m_dir.Path() / "rt.pac";
    const std::string key = v.mode == 3 ? std::string(kUserId) : pkgconst::PackageKeyPrefix(v.k);
    ASSERT_TRUE(PackFolder(m_dir.Path() / "src", out, v.mode, key));
    CPacArchive archive;
    ASSERT_EQ(archive.Open(out.string()), kPacOpenOk);
    EXPECT_EQ(archive.KeyLength(), v.k);
    // In a user package the entries from cos, mot and ui are named "user", the id and a slash,
    // followed by the usual data/ name.
    const std::string prefix = v.mode == 3 ? std::string("user") + kUserId + "/" : "";
    EXPECT_EQ(LoadEntry(archive, (prefix + "data/cos/M_001.XOJ").c_str()), PatternBytes(5000, 1));
    EXPECT_EQ(LoadEntry(archive, (prefix + "data/mot/a.anm").c_str()), std::string(70000, 'x'));
    EXPECT_EQ(LoadEntry(archive, (prefix + "data/ui/empty.bmp").c_str()), "");
    EXPECT_EQ(LoadEntry(archive, (prefix + "data/ui/tiny.bin").c_str()), "z");
    // Files outside the user folders keep the plain "data" name in a user package.
    EXPECT_EQ(LoadEntry(archive, "data/readme.txt"), PatternBytes(300, 2));
    // marker + 5 files: the hidden file and the .exe are not packed.
    EXPECT_EQ(archive.GetEntryCount(), 6);
    EXPECT_EQ(archive.FindEntry("data/.hidden"), -1);
    EXPECT_EQ(archive.FindEntry("data/tool.EXE"), -1);
  }
}

TEST_F(PacArchiveTest, stored_stream_differs_from_plain_zlib_only_in_its_first_half_key_bytes) {
  const std::string content = PatternBytes(5000, 1);
  const std::string plain = PlainCompress(content);
  for (int k : {0, 1, 50, 52}) {
    SCOPED_TRACE("k " + std::to_string(k));
    const fs::path out = m_dir.Path() / "raw.pac";
    ASSERT_TRUE(PackFolder(m_dir.Path() / "src", out, 2, pkgconst::PackageKeyPrefix(k)));
    CPacArchive archive;
    ASSERT_EQ(archive.Open(out.string()), kPacOpenOk);
    const PacEntry* e = archive.GetEntry(archive.FindEntry("data/cos/M_001.XOJ"));
    ASSERT_NE(e, nullptr);
    const std::string raw = ReadFileBytes(out).substr(size_t(e->offset), size_t(e->stored));
    ASSERT_EQ(raw.size(), plain.size());
    // Half the key length, rounded down, is scrambled: 25 bytes for 50 and 26 for 52. For 0 and 1
    // it is nothing, so the stored stream must equal the plain one, and the check for a difference
    // below is skipped because two empty strings cannot differ.
    const size_t scrambled = std::min<size_t>(k / 2, raw.size());
    EXPECT_EQ(raw.substr(scrambled), plain.substr(scrambled));
    if (scrambled > 0) { EXPECT_NE(raw.substr(0, scrambled), plain.substr(0, scrambled)); }
    std::string undone = raw;
    // Undoing the scramble over just those bytes must give the plain stream back.
    archive.Descramble(reinterpret_cast<uint8_t*>(undone.data()), scrambled);
    EXPECT_EQ(undone, plain);
  }
}

TEST_F(PacArchiveTest, entry_reads_zero_fill_a_longer_buffer_and_take_a_prefix_into_a_shorter_one) {
  CPacArchive archive;
  ASSERT_EQ(archive.Open(m_path.string()), kPacOpenOk);
  const int i = archive.FindEntry("DATA\\COS\\m_001.xoj");
  ASSERT_GE(i, 0);
  const std::string content = PatternBytes(5000, 1);

  std::vector<char> longer(6000, 'q');
  // The result is the number of bytes delivered, 5,000 here and not the 6,000 asked for. The 'q'
  // fill shows that the last 1,000 bytes really were set to zero.
  EXPECT_EQ(archive.ReadEntry(i, longer.data(), 6000), 5000);
  EXPECT_EQ(std::string(longer.data(), 5000), content);
  EXPECT_EQ(std::string(longer.data() + 5000, 1000), std::string(1000, '\0'));

  std::vector<char> header(2068);
  EXPECT_EQ(archive.ReadEntry(i, header.data(), 2068), 2068);
  EXPECT_EQ(std::string(header.data(), 2068), content.substr(0, 2068));

  uint32_t size = 0;
  // LoadInto is stricter than ReadEntry: a buffer shorter than the entry gives 7 instead of a
  // prefix, and size reports the full 5,000 bytes that are needed.
  EXPECT_EQ(archive.LoadInto("data/cos/M_001.XOJ", header.data(), 2068, &size), 7);
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(archive.ReadEntry(-1, header.data(), 10), kPacReadBadIndex);
  EXPECT_EQ(archive.ReadEntry(archive.GetEntryCount(), header.data(), 10), kPacReadBadIndex);
  // The two loaders report the same condition with opposite signs: an unknown name is -6 here and
  // 6 from LoadByName, a closed archive -1 and 1.
  EXPECT_EQ(archive.LoadInto("data/none", header.data(), 10, &size), -6);
  char* data = nullptr;
  EXPECT_EQ(archive.LoadByName("data/none", &data, &size), 6);
  archive.Close();
  EXPECT_EQ(archive.LoadByName("data/cos/M_001.XOJ", &data, &size), 1);
  EXPECT_EQ(archive.LoadInto("data/cos/M_001.XOJ", header.data(), 10, &size), -1);
  // After Close the queries still answer, with no entries and an empty name.
  EXPECT_EQ(archive.GetEntryCount(), 0);
  EXPECT_EQ(archive.GetEntryName(0), "");
}

TEST_F(PacArchiveTest, header_checks_give_their_result_codes) {
  const std::string good = ReadFileBytes(m_path);
  CPacArchive archive;
  EXPECT_EQ(archive.Open((m_dir.Path() / "missing.pac").string()), kPacOpenCannotOpen);
  // Twelve bytes end before the version field, and a header cut that short is reported as a bad
  // tag.
  EXPECT_EQ(OpenModified(good.substr(0, 12), archive), kPacOpenBadTag);
  std::string bad = good;
  bad[3] = 'X';
  EXPECT_EQ(OpenModified(bad, archive), kPacOpenBadTag);
  bad = good;
  pkgbytes::StoreI32(reinterpret_cast<uint8_t*>(bad.data()) + 12, 105);
  EXPECT_EQ(OpenModified(bad, archive), kPacOpenBadVersion);
  // The object was reused for each attempt; a refused header leaves it closed.
  EXPECT_FALSE(archive.IsOpen());
}

TEST_F(PacArchiveTest, archive_whose_first_entry_is_not_the_marker_is_not_genuine) {
  ArchiveBytes a{ReadFileBytes(m_path)};
  std::vector<uint8_t> table = a.Table();
  table[0] ^= 0x20;  // "data/..." -> "Data/...": the marker compares exactly
  a.SetTable(table);
  CPacArchive archive;
  EXPECT_EQ(OpenModified(a.bytes, archive), kPacOpenNotGenuine);
  EXPECT_TRUE(archive.IsNotGenuine());
  EXPECT_TRUE(archive.IsOpen());  // the table stays loaded; the loader never uses it
}

TEST_F(PacArchiveTest, hostile_headers_and_tables_are_refused) {
  const std::string good = ReadFileBytes(m_path);
  // Changes just the count in the header, so the table and data behind it no longer agree with it.
  auto withCount = [&](int32_t n) {
    std::string b = good;
    pkgbytes::StoreI32(reinterpret_cast<uint8_t*>(b.data()) + 16, n);
    return b;
  };
  CPacArchive archive;
  EXPECT_EQ(OpenModified(withCount(-1), archive), kPacOpenBadTable);
  EXPECT_EQ(OpenModified(withCount(INT32_MAX), archive), kPacOpenBadTable);
  // 0x01000000 entries of 272 bytes make 4,563,402,752 bytes. In 32 bits that wraps to
  // 268,435,456, a plausible positive size, so the table size has to be worked out in a wider
  // type.
  EXPECT_EQ(OpenModified(withCount(0x01000000), archive), kPacOpenBadTable);
  // table cut short
  const int32_t n = ArchiveBytes{good}.count();
  // One byte less than the header and the table need.
  EXPECT_EQ(OpenModified(good.substr(0, size_t(32 + n * 272 - 1)), archive), kPacOpenBadTable);
  // mode 1 with a key longer than the package key
  std::string mode1 = good;
  mode1[24] = 1;
  mode1[25] = char(200);
  EXPECT_EQ(OpenModified(mode1, archive), kPacOpenBadTable);
  // zero entries: nothing to prove it genuine
  EXPECT_EQ(OpenModified(withCount(0), archive), kPacOpenNotGenuine);
}

TEST_F(PacArchiveTest, entries_that_do_not_fit_the_file_or_leave_the_data_tree_are_dropped) {
  ArchiveBytes a{ReadFileBytes(m_path)};
  const int n = a.count();
  const int64_t fileSize = int64_t(a.bytes.size());
  struct Damage {
    const char* what;
    void (*apply)(uint8_t* entry, int64_t fileSize);
  };
  // Each case damages one field of an otherwise good entry. An offset of 40 points into the table,
  // which starts at 32. A stored size equal to the file size must run past the end, since the
  // offset is above zero. 400,000,000 fits a signed 32-bit value, but zlib expands by about 1032
  // to 1 at most, so some 5,000 stored bytes yield only about 5 million.
  const Damage damages[] = {
      {"offset beyond the end", [](uint8_t* e, int64_t s) { pkgbytes::StoreI32(e + 260, int32_t(s)); }},
      {"negative offset", [](uint8_t* e, int64_t) { pkgbytes::StoreI32(e + 260, -100); }},
      {"offset inside the table", [](uint8_t* e, int64_t) { pkgbytes::StoreI32(e + 260, 40); }},
      {"stored beyond the end", [](uint8_t* e, int64_t s) { pkgbytes::StoreI32(e + 268, int32_t(s)); }},
      {"negative stored size", [](uint8_t* e, int64_t) { pkgbytes::StoreI32(e + 268, -1); }},
      {"uncompressed 2^31", [](uint8_t* e, int64_t) { pkgbytes::StoreU32(e + 264, 0x80000000u); }},
      {"uncompressed beyond what zlib can expand to",
       [](uint8_t* e, int64_t) { pkgbytes::StoreI32(e + 264, 400'000'000); }},
      {"name without terminating zero", [](uint8_t* e, int64_t) { std::memset(e, 'a', 260); }},
      {"name with ..", [](uint8_t* e, int64_t) { std::strcpy(reinterpret_cast<char*>(e), "data/../../etc/passwd"); }},
      {"absolute name", [](uint8_t* e, int64_t) { std::strcpy(reinterpret_cast<char*>(e), "/etc/passwd"); }},
      {"drive letter", [](uint8_t* e, int64_t) { std::strcpy(reinterpret_cast<char*>(e), "C:\\boot.ini"); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> table = a.Table();
    const int victim = FindIndex(table, n, "data/cos/M_001.XOJ");
    // Index 0 is the marker, and damage there would make the whole archive not genuine; -1 would
    // mean the name was not found.
    ASSERT_GT(victim, 0);
    d.apply(table.data() + victim * 272, fileSize);
    // Starts again from the intact archive, so the cases do not add up.
    ArchiveBytes b = a;
    b.SetTable(table);
    CPacArchive archive;
    ASSERT_EQ(OpenModified(b.bytes, archive), kPacOpenOk);
    // A bad entry costs only itself: the archive opens and the count falls by one.
    EXPECT_EQ(archive.GetEntryCount(), n - 1);
    EXPECT_EQ(archive.FindEntry("data/cos/M_001.XOJ"), -1);
    EXPECT_EQ(LoadEntry(archive, "data/mot/a.anm"), std::string(70000, 'x'));  // the others still serve
    // The marker at index 0 is exempt from the name check.
    for (int i = 0; i < archive.GetEntryCount(); ++i) EXPECT_TRUE(IsSafeDataName(archive.GetEntry(i)->name) || i == 0);
  }
}

TEST_F(PacArchiveTest, corrupt_or_mis_sized_streams_fail_to_read) {
  ArchiveBytes a{ReadFileBytes(m_path)};
  const int n = a.count();
  std::vector<uint8_t> table = a.Table();
  // The same index serves for ReadEntry below. That holds because these changes still pass the
  // checks on opening, so no entry is dropped and none moves.
  const int i = FindIndex(table, n, "data/cos/M_001.XOJ");
  uint8_t* e = table.data() + i * 272;
  const int32_t offset = pkgbytes::LoadI32(e + 260);
  const int32_t stored = pkgbytes::LoadI32(e + 268);
  struct Variant {
    const char* what;
    int32_t size;
    bool flipData;
    int32_t storedDelta;
  };
  const Variant variants[] = {
      {"size smaller than the stream", 4999, false, 0},
      {"size larger than the stream", 5001, false, 0},
      {"bytes flipped in the stream", 5000, true, 0},
      {"stream cut short", 5000, false, -10},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    std::vector<uint8_t> t = table;
    pkgbytes::StoreI32(t.data() + i * 272 + 264, v.size);
    // Taking ten bytes off the end also removes the four-byte checksum that closes a zlib stream.
    pkgbytes::StoreI32(t.data() + i * 272 + 268, stored + v.storedDelta);
    ArchiveBytes b = a;
    b.SetTable(t);
    if (v.flipData) {
      // XOR with a nonzero value changes each of the 40 bytes. If the altered stream still
      // decoded, the checksum at its end would not match.
      for (int j = 100; j < 140; ++j) b.bytes[size_t(offset + j)] ^= 0x5A;
    }
    CPacArchive archive;
    ASSERT_EQ(OpenModified(b.bytes, archive), kPacOpenOk);
    EXPECT_TRUE(LoadEntry(archive, "data/cos/M_001.XOJ").starts_with("<result 7>"));
    // Larger than any of the sizes tried, so the failure comes from the stream and not from a
    // short buffer.
    std::vector<char> buffer(8000);
    EXPECT_EQ(archive.ReadEntry(i, buffer.data(), uint32_t(buffer.size())), kPacReadError);
  }
}

TEST_F(PacArchiveTest, writer_refuses_keys_it_cannot_store_and_leaves_no_file_on_failure) {
  CPacWriter writer;
  const std::string out = (m_dir.Path() / "w.pac").string();
  const std::string src = (m_dir.Path() / "src").string();
  EXPECT_EQ(writer.Create(out, src, 0, 1, pkgconst::PackageKeyPrefix(53)), kPacCreateBadKey);
  // The header keeps the key length in a single byte, so 255 is the most it can record.
  EXPECT_EQ(writer.Create(out, src, 0, 2, std::string(256, 'k')), kPacCreateBadKey);
  EXPECT_EQ(writer.Create(out, src, 0, 3, "0123456789ABCDEF0123456789ABCDEF"), kPacCreateBadKey);
  // The folder does not exist, and the writer does not create it.
  EXPECT_EQ(writer.Create((m_dir.Path() / "no" / "dir" / "w.pac").string(), src, 0, 2, ""), kPacCreateCannotOpen);

  // An unfinished pack leaves neither the archive nor a temporary file behind.
  ASSERT_EQ(writer.Create(out, src, 0, 2, ""), kPacCreateOk);
  ASSERT_EQ(writer.AddNextEntry(), 1);
  // One of the six entries is written, so Finish returns 1 and discards the pack.
  EXPECT_EQ(writer.Finish(), 1);
  size_t files = 0;
  // The source tree is a directory and is not counted, so a leftover archive or temporary would
  // raise the number above one.
  for (const auto& item : fs::directory_iterator(m_dir.Path())) files += item.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);  // base.pac only
}
