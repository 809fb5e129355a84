// The payload of project files: its stored layout, a round trip, and the
// versions, lengths and settings a reader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_limits.h"
#include "korvel/timeline/files/project_payload.h"

namespace korvel::timeline {
namespace {

ProjectPayload Sample() {
  ProjectPayload p;
  p.characterInUse = {1, 0, 1};
  p.slots[0] = {"chara\\a.chr", "cos\\a.cos", {1.5f, 9, -2}};
  p.slots[2] = {"", "cos\\c.cos", {0, 0, 4}};
  p.settings = {2, 3, 0, 14400, 128, 4, 60, 30, 0x00102030};
  p.voicePath = "voice.wav";
  p.bgmPath = "bgm\\song.ogg";
  p.tail.volume = 80;
  p.tail.interpolationLength[1] = 60;
  p.tail.direction[2] = 180;
  p.tail.lipSyncOff = 1;
  p.userItems = std::vector<UserItemEntry>(kUserItemTableEntries);
  p.userItems[1001] = {1, 1001, 5, 6, {7}};
  p.timelineBlock = {1, 2, 3, 4, 5};
  return p;
}

std::vector<uint8_t> Bytes(const ProjectPayload& p) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(EncodeProjectPayload(p, out, error)) << error;
  return out;
}

// Where the settings group begins in the sample.
constexpr std::size_t kSettingsAt = 8 + 4 + 12 + (4 + 11 + 4 + 9 + 12) + (4 + 4 + 12) + (4 + 0 + 4 + 9 + 12);

TEST(ProjectPayloadTest, APayloadIsLaidOutAsStoredAndReadsBack) {
  const std::vector<uint8_t> bytes = Bytes(Sample());
  ASSERT_EQ(bytes.size(), kSettingsAt + 36 + (4 + 9) + (4 + 12) + 1032 + 320000 + 5);
  EXPECT_EQ(std::memcmp(bytes.data(), "EDT\0\0\0\0\0", 8), 0);
  int32_t fps;
  std::memcpy(&fps, &bytes[kSettingsAt + 28], 4);
  EXPECT_EQ(fps, 30);

  ProjectPayload read;
  std::string error;
  ASSERT_TRUE(DecodeProjectPayload(bytes, read, error)) << error;
  EXPECT_EQ(read.slots[0].characterPath, "chara\\a.chr");
  EXPECT_EQ(read.slots[0].position[0], 1.5f);
  EXPECT_EQ(read.slots[0].position[1], 0) << "characters start on the ground";
  EXPECT_EQ(read.slots[2].costumePath, "cos\\c.cos");
  EXPECT_EQ(read.settings.length, 14400);
  EXPECT_EQ(read.bgmPath, "bgm\\song.ogg");
  EXPECT_EQ(read.tail.direction[2], 180);
  EXPECT_EQ(read.userItems[1001].fileNumber, 5);
  EXPECT_EQ(read.timelineBlock, Sample().timelineBlock);
}

TEST(ProjectPayloadTest, DamagedOrForeignPayloadsAreRefusedWithTheirMessage) {
  const std::vector<uint8_t> good = Bytes(Sample());
  auto putI32 = [](std::vector<uint8_t>& b, std::size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
  } cases[] = {
      {"not a project", [](auto& b) { b[0] = 'X'; }, "コルヴェルのファイルではありません"},
      {"version 130", [&](auto& b) { putI32(b, 8, 130); },
       "コルヴェルのファイルバージョンが違います\nこのファイルのバーションは130で正しいバージョンは129です。"},
      {"path of 260 bytes", [&](auto& b) { putI32(b, 24, 260); }, "ファイルの読み込みに失敗しました。"},
      {"negative path length", [&](auto& b) { putI32(b, 24, -5); }, "ファイルの読み込みに失敗しました。"},
      {"frame rate 0", [&](auto& b) { putI32(b, kSettingsAt + 28, 0); }, "ファイルの読み込みに失敗しました。"},
      {"frame rate 17", [&](auto& b) { putI32(b, kSettingsAt + 28, 17); }, "ファイルの読み込みに失敗しました。"},
      {"frame rate 240", [&](auto& b) { putI32(b, kSettingsAt + 28, 240); }, "ファイルの読み込みに失敗しました。"},
      {"tempo 0", [&](auto& b) { putI32(b, kSettingsAt + 16, 0); }, "ファイルの読み込みに失敗しました。"},
      {"negative length", [&](auto& b) { putI32(b, kSettingsAt + 12, -1); }, "ファイルの読み込みに失敗しました。"},
      {"cut inside the user items", [](auto& b) { b.resize(b.size() - 1000); }, "ファイルの読み込みに失敗しました。"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    ProjectPayload read;
    read.voicePath = "kept";
    std::string error;
    EXPECT_FALSE(DecodeProjectPayload(bytes, read, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
    EXPECT_EQ(read.voicePath, "kept") << c.what;
  }
  for (std::size_t size = 0; size < kSettingsAt + 2000; size += 7) {
    ProjectPayload read;
    std::string error;
    EXPECT_FALSE(DecodeProjectPayload(std::span(good).first(size), read, error)) << size;
  }
}

TEST(ProjectPayloadTest, VersionWithoutUserItemsIsReadAndLongPathsAreNotWritten) {
  ProjectPayload p = Sample();
  std::vector<uint8_t> bytes = Bytes(p);
  // A version-128 payload is the same without the user-item table.
  const std::size_t tableAt = bytes.size() - 5 - 320000;
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(tableAt), bytes.end() - 5);
  const int32_t v128 = 128;
  std::memcpy(&bytes[8], &v128, 4);
  ProjectPayload read;
  std::string error;
  ASSERT_TRUE(DecodeProjectPayload(bytes, read, error)) << error;
  EXPECT_TRUE(read.userItems.empty());
  EXPECT_EQ(read.timelineBlock, p.timelineBlock);

  p.bgmPath = std::string(260, 'a');
  std::vector<uint8_t> out;
  EXPECT_FALSE(EncodeProjectPayload(p, out, error));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace korvel::timeline
