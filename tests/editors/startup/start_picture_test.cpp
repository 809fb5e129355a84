// The stored picture of an editor's first frame: it comes back only under its
// own key and size, a damaged file is refused, and the key follows the files
// and settings the first frame depends on.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/startup/start_picture.h"
#include "tests/editors/startup/start_picture_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using startpicturetest::PatternPicture;
using testsupport::TempDir;
using testsupport::TempHome;

std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture a start of Pindle takes from its cache file, given the key and
// size of that start.
std::optional<pindle::StartPicture> Taken(std::string_view key, uint32_t width, uint32_t height) {
  pindle::StartPictureLoading loading("Pindle");
  return loading.Take(key, width, height);
}

void Put(const std::filesystem::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(StartPicture, a_written_picture_reads_back_under_its_key_and_size_only) {
  TempHome home;
  const auto path = pindle::StartPicturePath("Pindle");
  EXPECT_EQ(path.parent_path(), home.Path() / "cache");
  const pindle::StartPicture picture = PatternPicture(32, 24);
  ASSERT_TRUE(pindle::WriteStartPicture(path, "key-1", picture));
  const auto back = Taken("key-1", 32, 24);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, picture.pixels);
  EXPECT_FALSE(Taken("key-2", 32, 24));
  EXPECT_FALSE(Taken("key-", 32, 24));
  EXPECT_FALSE(Taken("key-1", 24, 32));
  EXPECT_FALSE(Taken("key-1", 32, 23));
  // A picture whose pixels do not fill its size is not written.
  pindle::StartPicture cut = picture;
  cut.pixels.pop_back();
  EXPECT_FALSE(pindle::WriteStartPicture(path, "key-1", cut));
  EXPECT_TRUE(Taken("key-1", 32, 24));
  std::filesystem::remove(path);
  EXPECT_FALSE(Taken("key-1", 32, 24));
}

TEST(StartPicture, a_damaged_file_is_refused) {
  TempHome home;
  const auto path = pindle::StartPicturePath("Pindle");
  ASSERT_TRUE(pindle::WriteStartPicture(path, "k", PatternPicture(8, 4)));
  const std::vector<char> good = Bytes(path);
  struct Case {
    const char* what;
    std::vector<char> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"cut short", {good.begin(), good.end() - 1}});
  cases.push_back({"longer", good});
  cases.back().bytes.push_back(0);
  cases.push_back({"empty", {}});
  cases.push_back({"other magic", good});
  cases.back().bytes[0] = 'X';
  cases.push_back({"other version", good});
  cases.back().bytes[4] = 2;
  cases.push_back({"key length past the end", good});
  cases.back().bytes[11] = 0x7f;
  cases.push_back({"other width", good});
  cases.back().bytes[13] = 4;  // after magic, version, length and the one-byte key
  for (const Case& c : cases) {
    Put(path, c.bytes);
    EXPECT_FALSE(Taken("k", 8, 4)) << c.what;
  }
}

TEST(StartPicture, the_key_follows_the_files_and_the_settings) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "data" / "ui");
  const auto sheet = dir.Path() / "data" / "ui" / "01a.bmp";
  Put(sheet, {'a', 'b'});
  const std::vector<std::filesystem::path> inputs = {dir.Path() / "data", dir.Path() / "pack.pac"};
  const std::string key = pindle::StartPictureKey(inputs, "hdr=0");
  EXPECT_EQ(pindle::StartPictureKey(inputs, "hdr=0"), key);
  EXPECT_NE(pindle::StartPictureKey(inputs, "hdr=1"), key);
  // A package that appears, a file that changes its size or its time, a new file.
  Put(dir.Path() / "pack.pac", {'p'});
  const std::string withPackage = pindle::StartPictureKey(inputs, "hdr=0");
  EXPECT_NE(withPackage, key);
  Put(sheet, {'a', 'b', 'c'});
  const std::string longer = pindle::StartPictureKey(inputs, "hdr=0");
  EXPECT_NE(longer, withPackage);
  std::filesystem::last_write_time(sheet, std::filesystem::last_write_time(sheet) - std::chrono::hours(1));
  const std::string older = pindle::StartPictureKey(inputs, "hdr=0");
  EXPECT_NE(older, longer);
  Put(dir.Path() / "data" / "ui" / "02a.bmp", {});
  EXPECT_NE(pindle::StartPictureKey(inputs, "hdr=0"), older);
}

}  // namespace
