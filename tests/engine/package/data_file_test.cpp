// The data-file loader: archives are asked first, in mount order, then the
// loose files below the application folder; mount order follows the header
// time and the user-package mode.
#include "engine/package/data_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/package/byte_order.h"
#include "engine/package/pac_archive.h"
#include "engine/package/package_list.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;
using testsupport::PackFolder;
using testsupport::ReadFileBytes;
using testsupport::ScopedAppFolder;
using testsupport::ScopedMount;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Test content that can be rebuilt from its length and seed. The term i * 7 repeats every 256
// bytes, so i >> 8 shifts each block by one more: with seed 'A', byte 0 is 'A' and byte 256 is
// 'B'. A read from the wrong offset therefore shows. A shorter result is a prefix of a longer one
// with the same seed.
std::string Bytes(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + (i >> 8));
  return s;
}

// Folds result and content into one string, so a test can compare either with a single EXPECT_EQ.
// The bytes are copied out before the loader's buffer is given back.
std::string Load(const char* path) {
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(path, &data, &size) != S_OK) return "<E_FAIL>";
  std::string out(data, size);
  FreeDataFile(&data);
  return out;
}

// An application folder with loose files and one mounted archive whose
// data/cos/M_001.XOJ (5,000 bytes) shadows a loose file of the same name.
class DataFileTest : public ::testing::Test {
 protected:
  // The order matters: the archive has to be on disk before it is mounted, so the mount comes
  // last. Files packed from src are addressed below data/, so src/cos/M_001.XOJ answers to
  // data/cos/M_001.XOJ. The loose file of that name has 3,000 bytes and the packed one 5,000, so
  // size and content both tell which was served.
  DataFileTest() : m_app(m_dir.Path() / "app") {
    WriteFileBytes(m_dir.Path() / "app" / "data" / "cos" / "M_001.XOJ", Bytes(3000, 'L'));
    WriteFileBytes(m_dir.Path() / "app" / "data" / "loose.bin", Bytes(3000, 'F'));
    WriteFileBytes(m_dir.Path() / "outside.bin", "outside");
    WriteFileBytes(m_dir.Path() / "src" / "cos" / "M_001.XOJ", Bytes(5000, 'A'));
    WriteFileBytes(m_dir.Path() / "src" / "Mot" / "A.ANM", "anim");
    m_archive = m_dir.Path() / "app" / "pacdat" / "base.pac";
    fs::create_directories(m_archive.parent_path());
    EXPECT_TRUE(PackFolder(m_dir.Path() / "src", m_archive, 2));
    m_mount = std::make_unique<ScopedMount>(std::vector<fs::path>{m_archive});
  }

  // Members are destroyed in reverse order: the mount goes first, then the application folder
  // setting, and the directory that holds the files last.
  TempDir m_dir;
  ScopedAppFolder m_app;
  fs::path m_archive;
  std::unique_ptr<ScopedMount> m_mount;
};

}  // namespace

TEST_F(DataFileTest, whole_file_reads_prefer_the_archive_then_the_loose_file_below_the_app_folder) {
  ASSERT_EQ(m_mount->Result(), S_OK);
  EXPECT_EQ(Load("data/cos/M_001.XOJ"), Bytes(5000, 'A'));
  EXPECT_EQ(Load("DATA\\COS\\m_001.xoj"), Bytes(5000, 'A'));
  EXPECT_EQ(Load("data/loose.bin"), Bytes(3000, 'F'));
  EXPECT_EQ(Load("Data\\LOOSE.bin"), Bytes(3000, 'F'));  // case-insensitive loose resolution
  // A full path is accepted as long as it leads below the application folder; the next test has
  // the full path that doesn't.
  EXPECT_EQ(Load(testsupport::EnginePath(m_dir.Path() / "app" / "data" / "loose.bin").c_str()), Bytes(3000, 'F'));
  EXPECT_EQ(Load("data/missing.bin"), "<E_FAIL>");
  char* data = nullptr;
  uint32_t size = 77;
  EXPECT_EQ(LoadDataFile(nullptr, &data, &size), E_FAIL);
  FreeDataFile(&data);  // null is fine
  EXPECT_EQ(data, nullptr);
}

TEST_F(DataFileTest, loose_paths_that_leave_the_app_folder_are_refused) {
  // outside.bin does exist beside the application folder, so the relative paths and the full path
  // fail because they are refused, not because the file is missing.
  for (const std::string& path : {std::string("../outside.bin"), std::string("data/../../outside.bin"),
                                  std::string("..\\outside.bin"), (m_dir.Path() / "outside.bin").string(),
                                  std::string("C:\\outside.bin")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Load(path.c_str()), "<E_FAIL>");
    EXPECT_FALSE(DataFileExists(path.c_str()));
    // The size query has no error result: a refused path reads as 0, just as a missing file does.
    EXPECT_EQ(GetDataFileSize(path.c_str()), 0);
    char buffer[8];
    EXPECT_EQ(ReadDataFileExact(path.c_str(), buffer, sizeof(buffer)), E_FAIL);
  }
}

TEST_F(DataFileTest, reads_into_a_caller_buffer_take_the_first_bytes_and_zero_fill_the_rest) {
  struct Case {
    const char* path;
    uint32_t length;
    HRESULT result;
    uint32_t count;
    std::string expect;  // buffer start; the rest must be zero
  };
  const std::string archived = Bytes(5000, 'A');
  const std::string loose = Bytes(3000, 'F');
  const Case cases[] = {
      {"data/cos/M_001.XOJ", 6000, S_OK, 5000, archived},              // buffer longer than the entry
      {"data/cos/M_001.XOJ", 5000, S_OK, 5000, archived},              // equal
      {"data/cos/M_001.XOJ", 2068, S_OK, 2068, archived.substr(0, 2068)},  // a part header of a longer entry
      {"data/loose.bin", 4000, S_OK, 3000, loose},                     // loose file shorter than the buffer
      {"data/loose.bin", 2000, S_OK, 2000, loose.substr(0, 2000)},     // loose file longer: cut
      {"data/missing.bin", 100, E_FAIL, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " into " + std::to_string(c.length));
    // The '#' fill makes a byte that the loader left untouched differ from both the content and
    // the expected zeros.
    std::vector<char> buffer(c.length, '#');
    uint32_t count = 0;
    ASSERT_EQ(LoadDataFileInto(c.path, buffer.data(), c.length, &count), c.result);
    if (c.result != S_OK) continue;
    EXPECT_EQ(count, c.count);
    // The two comparisons together cover the whole buffer. For 6,000 bytes asked of the 5,000-byte
    // entry they check 5,000 bytes of content and 1,000 zeros; where the buffer is no longer than
    // the file, the second compares two empty strings.
    EXPECT_EQ(std::string(buffer.data(), c.expect.size()), c.expect);
    EXPECT_EQ(std::string(buffer.data() + c.expect.size(), c.length - c.expect.size()),
              std::string(c.length - c.expect.size(), '\0'));
  }
}

// Unlike LoadDataFileInto, a short file is a failure here: 5,001 bytes asked of a 5,000-byte entry
// give E_FAIL, and the buffer holds zeros throughout instead of the 5,000 bytes that could be
// read.
TEST_F(DataFileTest, exact_reads_succeed_only_when_the_file_holds_n_bytes_and_zero_the_buffer_otherwise) {
  struct Case {
    const char* path;
    uint32_t n;
    HRESULT result;
  };
  const Case cases[] = {
      {"data/cos/M_001.XOJ", 2068, S_OK},  // header of a longer part file, from the archive
      {"data/cos/M_001.XOJ", 5000, S_OK},
      {"data/cos/M_001.XOJ", 5001, E_FAIL},
      {"data/loose.bin", 3000, S_OK},
      {"data/loose.bin", 2999, S_OK},
      {"data/loose.bin", 3001, E_FAIL},  // a loose file one byte short
      {"data/missing.bin", 10, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " exact " + std::to_string(c.n));
    std::vector<char> buffer(c.n, '#');
    ASSERT_EQ(ReadDataFileExact(c.path, buffer.data(), c.n), c.result);
    if (c.result == E_FAIL) { EXPECT_EQ(std::string(buffer.data(), c.n), std::string(c.n, '\0')); }
  }
}

TEST_F(DataFileTest, existence_and_size_come_from_the_archive_before_the_loose_file) {
  EXPECT_TRUE(DataFileExists("data/cos/M_001.XOJ"));
  EXPECT_EQ(GetDataFileSize("data\\cos\\M_001.xoj"), 5000);  // the archive's, not the loose 3000
  EXPECT_EQ(GetDataFileSize("data/loose.bin"), 3000);
  EXPECT_TRUE(DataFileExists("data/mot/a.anm"));
  // The files packed from src are an .XOJ and an .ANM, so the .bin patterns are aimed at the loose
  // file: wildcards work there too, and without regard to case.
  EXPECT_TRUE(DataFileExists("data/*.bin"));
  EXPECT_TRUE(DataFileExists("data/LOOSE.?in"));
  EXPECT_FALSE(DataFileExists("data/*.xyz"));
  EXPECT_FALSE(DataFileExists("data/missing.bin"));
  EXPECT_FALSE(DataFileExists(nullptr));
  EXPECT_EQ(GetDataFileSize("data/missing.bin"), 0);
}

TEST_F(DataFileTest, entry_listing_matches_without_case_keeps_the_stored_spelling_and_skips_loose_files) {
  // A second archive holding the same motion name.
  WriteFileBytes(m_dir.Path() / "src2" / "Mot" / "A.ANM", "anim");
  WriteFileBytes(m_dir.Path() / "src2" / "mot" / "b.anm", "b");
  const fs::path second = m_dir.Path() / "second.pac";
  ASSERT_TRUE(PackFolder(m_dir.Path() / "src2", second, 1, "", 1));
  // The fixture's mount is given up first, so that the list holds just the two archives mounted
  // next.
  m_mount.reset();
  ScopedMount both({m_archive, second});
  ASSERT_EQ(GetMountedPackageCount(), 2);
  // Matches the pattern below and lies in the right folder, yet must not be listed, because the
  // listing covers archive entries.
  WriteFileBytes(m_dir.Path() / "app" / "data" / "mot" / "loose.anm", "loose");

  std::vector<std::string> names{"stale"};
  // The vector is replaced, so "stale" disappears, and the name held by both archives comes out
  // once. A null pattern returns 0 as well but leaves the vector as it was, while ListPackEntries
  // appends to what is there.
  EXPECT_EQ(FindPackageEntries("data/mot/*.anm", names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"data/Mot/A.ANM", "data/mot/b.anm"}));
  std::vector<std::string> kept{"kept"};
  EXPECT_EQ(FindPackageEntries(nullptr, kept), 0);
  EXPECT_EQ(kept, std::vector<std::string>{"kept"});
  EXPECT_EQ(ListPackEntries("DATA/MOT/b.*", kept), 0);
  EXPECT_EQ(kept, (std::vector<std::string>{"kept", "data/mot/b.anm"}));
}

namespace {

// Archives that all hold data/who.txt naming themselves.
class MountOrderTest : public ::testing::Test {
 protected:
  // The content is the label, so loading data/who.txt names the archive that served it. The file
  // lies at the top of the source folder, which keeps its plain data/ name in a mode 3 package
  // too; otherwise the user packages would not compete for the same name.
  fs::path Make(const std::string& label, uint32_t timeValue, uint8_t mode) {
    const fs::path src = m_dir.Path() / ("src-" + label);
    WriteFileBytes(src / "who.txt", label);
    const fs::path out = m_dir.Path() / (label + ".pac");
    const std::string key = mode == 3 ? "00112233445566778899aabbccddeeff" : "";
    EXPECT_TRUE(PackFolder(src, out, mode, key, timeValue));
    return out;
  }
  TempDir m_dir;
};

}  // namespace

TEST_F(MountOrderTest, newest_ordinary_package_serves_first_and_user_packages_come_last) {
  struct Archive {
    const char* label;
    uint32_t timeValue;
    uint8_t mode;
  };
  struct Case {
    const char* what;
    std::vector<Archive> archives;
    const char* winner;
  };
  // In the second case the user package is the newer one and still loses, so the mode counts
  // before the time. In the last, 0x80000000 read as a signed number would be negative and sort as
  // the older.
  const Case cases[] = {
      {"newer first", {{"old", 100, 2}, {"new", 200, 2}}, "new"},
      {"ordinary before user", {{"user", 300, 3}, {"base", 100, 0}}, "base"},
      {"newer user first", {{"u1", 100, 3}, {"u2", 200, 3}}, "u2"},
      {"tie keeps discovery order", {{"first", 100, 2}, {"second", 100, 1}}, "first"},
      {"time compared unsigned", {{"low", 0x7FFFFFFFu, 2}, {"high", 0x80000000u, 2}}, "high"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<fs::path> paths;
    // The paths go in as the case lists them, and that is the discovery order the tie falls back
    // on.
    for (const Archive& a : c.archives) paths.push_back(Make(a.label, a.timeValue, a.mode));
    ScopedMount mount(paths);
    ASSERT_EQ(GetMountedPackageCount(), int(paths.size()));
    EXPECT_EQ(Load("data/who.txt"), c.winner);
  }
}

TEST_F(MountOrderTest, invalid_or_duplicate_candidates_are_never_served) {
  // The good archive is the oldest. Each of the others has a time value of 900 or more before its
  // bytes are altered, so one that was wrongly accepted with its time intact would serve first and
  // show up in the last check.
  const fs::path good = Make("good", 50, 2);
  const fs::path zeroTime = Make("zero", 900, 2);
  {
    std::string b = ReadFileBytes(zeroTime);
    pkgbytes::StoreU32(reinterpret_cast<uint8_t*>(b.data()) + 20, 0);
    WriteFileBytes(zeroTime, b);
  }
  const fs::path oldVersion = Make("v105", 901, 2);
  {
    std::string b = ReadFileBytes(oldVersion);
    pkgbytes::StoreI32(reinterpret_cast<uint8_t*>(b.data()) + 12, 105);
    WriteFileBytes(oldVersion, b);
  }
  const fs::path badTag = Make("badtag", 902, 2);
  {
    std::string b = ReadFileBytes(badTag);
    b[0] = 'X';
    WriteFileBytes(badTag, b);
  }
  const fs::path fake = Make("fake", 903, 0);
  {
    // Rename the marker entry: mode 0 XORs every table byte with one constant.
    std::string b = ReadFileBytes(fake);
    // Byte 32 is the first character of the first entry's name. Flipping a bit under an XOR flips
    // the same bit of the plain text, so 'd' (0x64) becomes 'D' (0x44).
    b[32] ^= 0x20;
    WriteFileBytes(fake, b);
  }
  // The good path is listed twice but counted once. The mount succeeds as long as one candidate is
  // valid.
  ScopedMount mount({zeroTime, oldVersion, badTag, fake, good, good});
  EXPECT_EQ(mount.Result(), S_OK);
  EXPECT_EQ(GetMountedPackageCount(), 1);
  EXPECT_EQ(Load("data/who.txt"), "good");
}

TEST_F(MountOrderTest, same_path_spelled_with_other_case_and_same_time_mounts_once) {
  const fs::path upper = Make("X", 70, 2);
  const fs::path lower = Make("x", 70, 2);  // a different file on this file system
  ScopedMount mount({upper, lower});
  EXPECT_EQ(GetMountedPackageCount(), 1);
  EXPECT_EQ(Load("data/who.txt"), "X");
  // An equal time alone does not make a duplicate: with a different path both archives are
  // mounted.
  ScopedMount other({upper, Make("y", 70, 2)});
  EXPECT_EQ(GetMountedPackageCount(), 2);
}

TEST_F(MountOrderTest, no_valid_archive_fails_the_mount) {
  WriteFileBytes(m_dir.Path() / "junk.pac", "not an archive");
  ScopedMount mount({m_dir.Path() / "junk.pac"});
  EXPECT_EQ(mount.Result(), E_FAIL);
  EXPECT_EQ(GetMountedPackageCount(), 0);
}

TEST_F(MountOrderTest, at_most_5000_archives_are_mounted_the_newest_first) {
  // Copies of one small archive, each stamped with its own time value.
  const std::string bytes = ReadFileBytes(Make("one", 1, 2));
  std::vector<fs::path> paths;
  // Time values start at 1 because a header time of zero is refused. The oldest copy comes first
  // in the list, so cutting at 5,000 before sorting would lose the newest archive instead.
  for (uint32_t i = 1; i <= 5001; ++i) {
    std::string copy = bytes;
    pkgbytes::StoreU32(reinterpret_cast<uint8_t*>(copy.data()) + 20, i);
    paths.push_back(m_dir.Path() / "many" / ("p" + std::to_string(i) + ".pac"));
    WriteFileBytes(paths.back(), copy);
  }
  ScopedMount mount(paths);
  ASSERT_EQ(GetMountedPackageCount(), 5000);
  // Index 0 is the newest, so index i holds time 5001 - i, down to 2 at index 4999.
  EXPECT_EQ(GetMountedPackage(0)->TimeValue(), 5001u);
  EXPECT_EQ(GetMountedPackage(4999)->TimeValue(), 2u);  // the oldest one is left out
  EXPECT_EQ(GetMountedPackage(5000), nullptr);
}

TEST(DataFileNames, cp932_names_reach_utf8_files_and_packed_entries_whose_trail_byte_is_0x5c) {
  TempDir dir;
  ScopedAppFolder app(dir.Path() / "app");
  // "表" is U+8868 on the file system and 0x95 0x5C in CP932.
  WriteFileBytes(dir.Path() / "app" / "data" / "\xE8\xA1\xA8" / "a.bmp", "loose");
  WriteFileBytes(dir.Path() / "src" / "ui" / "\xE8\xA1\xA8.bmp", "packed");
  const fs::path archive = dir.Path() / "jp.pac";
  ASSERT_TRUE(PackFolder(dir.Path() / "src", archive, 2));
  ScopedMount mount({archive});
  // 0x5C is also the backslash. Here it is the second byte of a character and must not split the
  // path, while the backslashes after data and ui must.
  EXPECT_EQ(Load("data\\ui\\\x95\x5C.bmp"), "packed");
  EXPECT_EQ(Load("data/\x95\x5C/a.bmp"), "loose");
  EXPECT_EQ(Load("data\\\x95\x5C\\A.BMP"), "loose");
  std::vector<std::string> names;
  FindPackageEntries("data/ui/*", names);
  // The listing gives the name in CP932, the form the loader takes, although the source file's
  // name was UTF-8.
  EXPECT_EQ(names, std::vector<std::string>{"data/ui/\x95\x5C.bmp"});
}
