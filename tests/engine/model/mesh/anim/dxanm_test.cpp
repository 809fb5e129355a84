/*
 * Tests writing and reading DXANM images, both as bytes and as animation sets of a mesh. An image
 * is a 28-byte header, one record per bone, an optional sample block and a closing 40 bytes with
 * nine displacement values and the length. ReadDxanmImage and WriteDxanmImage convert between
 * bytes and a DxanmMotion without a mesh; the mesh's loaders then build a set from the bones they
 * can place. Failures are reported in a message box, so tests that check the text put a
 * MessageBoxScript in place before the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "mesh_fixture.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

using testanim::TestMesh;

namespace {

// The engine's CP932 form of a path in the folder.
std::string PathIn(const testsupport::TempDir& dir, const char* name) { return dir.EnginePath(name); }

// Engine paths are CP932, so the path is converted before the file system sees it.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  const std::string s = testsupport::ReadFileBytes(os::ToFileSystemPath(path));
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// The three bones differ in where the test mesh knows them. DanceBiped_COG is in its animation set
// and its frame tree, Hand is in the tree only, and NotInTheModel is in neither. A loader that
// goes by the set therefore keeps one bone, and one that goes by the tree keeps two.
DxanmMotion TwoBoneMotion() {
  DxanmMotion m;
  m.ticksPerSecond = 4800;
  m.callbackKeyCount = 1;
  DxanmBone cog{"DanceBiped_COG", {{0, {1, 1, 1}}}, {{0, {0, 0, 0, 1}}},
                {{0, {0, 1, 0}}, {4800, {0, 2, 0}}}};
  DxanmBone hand{"Hand", {}, {{0, {0, 0, 0, 1}}}, {{0, {1, 0, 0}}}};
  DxanmBone stray{"NotInTheModel", {}, {}, {{0, {5, 5, 5}}}};
  m.bones = {cog, hand, stray};
  // Nine different values, so that a shifted or shortened read shows: the last is 0.5 * 8 = 4.
  for (int i = 0; i < 9; ++i) m.displacement[i] = 0.5f * i;
  m.length = 2.5f;
  return m;
}

}  // namespace

TEST(DxanmFile, save_then_load_gives_back_keys_ticks_displacement_and_length) {
  TestMesh t;
  testsupport::TempDir dir;
  const std::string path = PathIn(dir, "walk.anm");
  const char* frames[3] = {"DanceBiped_COG", "Spine", "Hand"};
  // The three frames name what the displacement is measured on, and 0.5 is the time in seconds up
  // to which it is measured. No bone list is given, so both of the set's animations are written.
  ASSERT_EQ(t.mesh.SaveDxanmFile(path.c_str(), frames, 0.5, 0.0, nullptr, nullptr), 0);

  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  DxanmMotion file;
  ASSERT_EQ(ReadDxanmImage(bytes.data(), bytes.size(), file, 512), DxanmStatus::kOk);
  EXPECT_EQ(file.ticksPerSecond, 4800.0);
  ASSERT_EQ(file.bones.size(), 2u);
  // COG moves from (0, 1, 0) to (1, 1, 0) in half a second; its children follow.
  EXPECT_FLOAT_EQ(file.displacement[0], 1.0f);
  EXPECT_FLOAT_EQ(file.displacement[1], 0.0f);
  // Index 3 starts the second frame's values: Spine hangs below the centre of gravity and is
  // carried along by the same 1.
  EXPECT_NEAR(file.displacement[3], 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(file.length, 4799.0f / 4800.0f);  // tick unit 0 stands for 4800
  std::size_t records = 0;
  // A record is the name with its terminator, three 4-byte counts, 16 bytes for each vector key (a
  // time and three floats) and 20 for each rotation key (a time and four).
  for (const DxanmBone& b : file.bones)
    records += b.name.size() + 1 + 12 + 16 * (b.scale.size() + b.translation.size()) + 20 * b.rotation.size();
  EXPECT_EQ(bytes.size(), 28 + records + 40);  // no sample block

  float displacement[9] = {};
  float length = 0;
  d3dx::KeyframedAnimationSet* set = t.mesh.LoadDxanmFile(path.c_str(), displacement, &length);
  ASSERT_NE(set, nullptr);
  // The set takes the file's name without folder and extension.
  EXPECT_STREQ(set->GetName(), "walk");
  EXPECT_EQ(set->GetPlaybackType(), d3dx::PLAYBACK_ONCE);
  EXPECT_EQ(set->GetNumAnimations(), 2u);
  EXPECT_EQ(length, file.length);
  EXPECT_EQ(displacement[0], file.displacement[0]);
  d3dx::KeyVector3 k;
  ASSERT_EQ(set->GetTranslationKey(0, 1, &k), d3dx::S_OK);
  EXPECT_EQ(k.Time, 4800.0f);
  // The full second moves x by 2, which fits the displacement of 1 measured at half a second.
  EXPECT_EQ(k.Value.x, 2.0f);
  d3dx::KeyQuaternion r;
  ASSERT_EQ(set->GetRotationKey(0, 1, &r), d3dx::S_OK);
  // The file keeps the rotation as the set stores it; GetBonePose would return its conjugate with
  // x = -0.6.
  EXPECT_FLOAT_EQ(r.Value.x, 0.6f);
  EXPECT_FLOAT_EQ(r.Value.w, 0.8f);
  set->Release();
}

TEST(DxanmFile, bone_list_tick_unit_and_samples_shape_the_file) {
  TestMesh t;
  testsupport::TempDir dir;
  const std::string path = PathIn(dir, "part.anm");
  // A null ends the list. "Nope" matches no animation and is passed over, which leaves one record.
  const char* bones[] = {"Spine", "Nope", nullptr};
  const char* frames[3] = {"DanceBiped_COG", nullptr, nullptr};
  // The sample block has eight fixed places, and -1 marks an unused one.
  const std::int32_t samples[8] = {0, 24, -1, -1, -1, -1, -1, 48};
  ASSERT_EQ(t.mesh.SaveDxanmFile(path.c_str(), frames, 0, 2400, bones, samples), 0);
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  DxanmMotion file;
  ASSERT_EQ(ReadDxanmImage(bytes.data(), bytes.size(), file, 512), DxanmStatus::kOk);
  ASSERT_EQ(file.bones.size(), 1u);
  EXPECT_EQ(file.bones[0].name, "Spine");
  EXPECT_EQ(file.length, 0.0f);  // the first frame name's animation was not written
  // The sample block: value 24 is half a second in, where COG stands at x = 1.
  const std::size_t block = bytes.size() - 8 * 40;
  std::int32_t value;
  float x;
  std::memcpy(&value, bytes.data() + block + 40, 4);
  std::memcpy(&x, bytes.data() + block + 44, 4);
  EXPECT_EQ(value, 24);
  EXPECT_NEAR(x, 1.0f, 1e-5);
  std::memcpy(&value, bytes.data() + block + 80, 4);
  // Unused places are still written, with -1, so the block keeps its size.
  EXPECT_EQ(value, -1);

  // With the first frame name matching, the length uses the tick unit.
  const char* cog[3] = {"DanceBiped_COG", nullptr, nullptr};
  ASSERT_EQ(t.mesh.SaveDxanmFile(path.c_str(), cog, 0, 2400, nullptr, nullptr), 0);
  const std::vector<std::uint8_t> again = ReadBytes(path);
  ASSERT_EQ(ReadDxanmImage(again.data(), again.size(), file, 512), DxanmStatus::kOk);
  // The 4799 ticks are divided by the given unit of 2400, which makes the length nearly 2 instead
  // of nearly 1.
  EXPECT_FLOAT_EQ(file.length, 4799.0f / 2400.0f);
}

TEST(DxanmFile, unwritable_path_shows_a_message_and_returns_1) {
  TestMesh t;
  // Has to exist before the save, which reports its failure in a message box.
  testsupport::MessageBoxScript boxes;
  // No file can be created under this path, so opening the output fails.
  EXPECT_EQ(t.mesh.SaveDxanmFile("/proc/no/such/folder/x.anm", nullptr, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(boxes.Last().TextUtf8(), "ファイルを作成できませんでした");
  EXPECT_EQ(boxes.Last().TitleUtf8(), "/proc/no/such/folder/x.anm");
}

TEST(DxanmFile, readers_refuse_a_sixth_tag_letter_and_another_version_with_their_messages) {
  TestMesh t;
  testsupport::TempDir dir;
  std::vector<std::uint8_t> good = WriteDxanmImage(TwoBoneMotion());
  struct Case {
    const char* name;
    // Positions count from 0, so 5 is the sixth letter of the tag; position 8 lies in the version.
    std::size_t at;
    std::uint8_t byte;
    const char* message;
  } cases[] = {
      {"sixth.anm", 5, 'X', "DXANMファイルではありません"},
      {"v102.anm", 8, 102, "ファイルバージョンが違います"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    bytes[c.at] = c.byte;
    const std::string path = PathIn(dir, c.name);
    testsupport::WriteFileBytes(os::ToFileSystemPath(path), std::string(bytes.begin(), bytes.end()));
    // Made anew for each case, so the count of one box belongs to this load alone.
    testsupport::MessageBoxScript boxes;
    EXPECT_EQ(t.mesh.LoadDxanmFile(path.c_str(), nullptr, nullptr), nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().TextUtf8(), c.message);
    // The title comes back as UTF-8 while the path is CP932, so the path is converted for the
    // comparison.
    EXPECT_EQ(boxes.Last().TitleUtf8(), os::Cp932ToUtf8(path));
    // The same bytes through the memory reader give the same text, but the box is titled with the
    // method's name because there is no path.
    EXPECT_EQ(t.mesh.LoadAnimetionSetInMemory(bytes.data(), bytes.size(), "s", nullptr, nullptr,
                                              nullptr, 1),
              nullptr);
    EXPECT_EQ(boxes.Last().TextUtf8(), c.message);
    EXPECT_EQ(boxes.Last().TitleUtf8(), "LoadAnimetionSetInMemory");
    // The check covers the version as well as the tag: both altered images fail it.
    EXPECT_FALSE(CSkinMesh9::IsDxanmImage(bytes.data(), bytes.size()));
  }
  EXPECT_TRUE(CSkinMesh9::IsDxanmImage(good.data(), good.size()));

  testsupport::MessageBoxScript boxes;
  EXPECT_EQ(t.mesh.LoadDxanmFile(PathIn(dir, "missing.anm").c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(boxes.Last().TextUtf8(), "ファイルが見つかりませんでした");
  // A null buffer has its own message, apart from the one for a wrong tag.
  EXPECT_EQ(t.mesh.LoadAnimetionSetInMemory(nullptr, 0, "s", nullptr, nullptr, nullptr, 1), nullptr);
  EXPECT_EQ(boxes.Last().TextUtf8(), "pBuf = NULL");
  EXPECT_EQ(boxes.Last().TitleUtf8(), "LoadAnimetionSetInMemory");
}

TEST(DxanmFile, file_reader_keeps_set_bones_and_memory_reader_keeps_tree_bones) {
  TestMesh t;
  testsupport::TempDir dir;
  const std::vector<std::uint8_t> image = WriteDxanmImage(TwoBoneMotion());
  const std::string path = PathIn(dir, "two.anm");
  testsupport::WriteFileBytes(os::ToFileSystemPath(path), std::string(image.begin(), image.end()));

  // This reader matches bones against the animations the mesh's set already has.
  d3dx::KeyframedAnimationSet* fromFile = t.mesh.LoadDxanmFile(path.c_str(), nullptr, nullptr);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->GetNumAnimations(), 1u);  // Hand is not in the mesh's set
  fromFile->Release();

  const float offset[3] = {10, 20, 30};
  float displacement[9];
  float length = 0;
  d3dx::KeyframedAnimationSet* fromMemory = t.mesh.LoadAnimetionSetInMemory(
      image.data(), image.size(), "mem", displacement, &length, offset, d3dx::PLAYBACK_LOOP);
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_STREQ(fromMemory->GetName(), "mem");
  EXPECT_EQ(fromMemory->GetPlaybackType(), d3dx::PLAYBACK_LOOP);
  ASSERT_EQ(fromMemory->GetNumAnimations(), 2u);  // COG and Hand; the stray bone has no frame
  // The set is sized for the three bones in the image, although one of them finds no frame.
  EXPECT_EQ(fromMemory->GetMaxNumAnimations(), 3u);
  d3dx::KeyVector3 k;
  fromMemory->GetTranslationKey(0, 1, &k);
  // The offset is added to the keys of DanceBiped_COG: its second key (0, 2, 0) plus (10, 20, 30)
  // gives x = 10 and y = 22.
  EXPECT_EQ(k.Value.x, 10.0f);
  EXPECT_EQ(k.Value.y, 22.0f);
  fromMemory->GetScaleKey(0, 0, &k);
  EXPECT_EQ(k.Value.x, 1.0f);  // scale untouched
  fromMemory->GetTranslationKey(1, 0, &k);
  EXPECT_EQ(k.Value.x, 1.0f);  // Hand untouched
  EXPECT_EQ(length, 2.5f);
  EXPECT_EQ(displacement[8], 4.0f);
  fromMemory->Release();
}

TEST(DxanmFile, a_file_image_in_memory_reads_as_its_file_named_after_the_path) {
  TestMesh t;
  const std::vector<std::uint8_t> image = WriteDxanmImage(TwoBoneMotion());
  float length = 0;
  d3dx::KeyframedAnimationSet* set =
      t.mesh.LoadDxanmImage(image.data(), image.size(), "data/mot/two.anm", nullptr, &length);
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->GetName(), "two");
  EXPECT_EQ(set->GetNumAnimations(), 1u);  // Hand is not in the mesh's set
  EXPECT_EQ(set->GetPlaybackType(), d3dx::PLAYBACK_ONCE);
  EXPECT_EQ(length, 2.5f);
  set->Release();

  testsupport::MessageBoxScript boxes;
  EXPECT_EQ(t.mesh.LoadDxanmImage(nullptr, 0, "data/mot/none.anm", nullptr, nullptr), nullptr);
  // Nine bytes less cut into the closing 40, so the image is refused even though its bone records
  // are whole.
  EXPECT_EQ(t.mesh.LoadDxanmImage(image.data(), image.size() - 9, "data/mot/cut.anm", nullptr, nullptr), nullptr);
  // One box for the null image and one for the cut one.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().TitleUtf8(), "data/mot/cut.anm");
}

TEST(DxanmFile, readers_clamp_callback_keys_to_the_mesh_key_and_need_a_controller) {
  TestMesh t;
  DxanmMotion m = TwoBoneMotion();
  // The count in the image is an upper wish: the set gets one key if the mesh has an end key, and
  // none otherwise.
  m.callbackKeyCount = 1000;
  const std::vector<std::uint8_t> image = WriteDxanmImage(m);
  d3dx::KeyframedAnimationSet* set =
      t.mesh.LoadAnimetionSetInMemory(image.data(), image.size(), "s", nullptr, nullptr, nullptr, 1);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetNumCallbackKeys(), 0u);  // the mesh has no end key yet
  set->Release();
  t.mesh.SetEndCallbackKey(5);
  set = t.mesh.LoadAnimetionSetInMemory(image.data(), image.size(), "s", nullptr, nullptr, nullptr, 1);
  ASSERT_EQ(set->GetNumCallbackKeys(), 1u);
  d3dx::KeyCallback key;
  set->GetCallbackKey(0, &key);
  // The key stands one tick before the end at 4800, so playback passes it before the set finishes.
  EXPECT_EQ(key.Time, 4799.0f);
  // The callback data points to the number given to SetEndCallbackKey.
  EXPECT_EQ(*static_cast<std::int32_t*>(key.pCallbackData), 5);
  set->Release();

  TestMesh bare(false);
  testsupport::TempDir dir;
  const std::string path = PathIn(dir, "x.anm");
  testsupport::WriteFileBytes(os::ToFileSystemPath(path), std::string(image.begin(), image.end()));
  // The image itself is valid; it is refused because this mesh was made without a controller to
  // load for.
  EXPECT_EQ(bare.mesh.LoadDxanmFile(path.c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(bare.mesh.LoadAnimetionSetInMemory(image.data(), image.size(), "s", nullptr, nullptr,
                                               nullptr, 1),
            nullptr);
}

TEST(DxanmFile, hostile_images_are_refused_without_reading_past_them) {
  const std::vector<std::uint8_t> good = WriteDxanmImage(TwoBoneMotion());
  // Overwrites four bytes in a fresh copy, so each case has exactly one altered number.
  auto patched = [&](std::size_t at, std::int32_t value) {
    std::vector<std::uint8_t> b = good;
    std::memcpy(b.data() + at, &value, 4);
    return b;
  };
  // The first record starts at 28 with "DanceBiped_COG" (14 characters).
  const std::size_t counts = 28 + 15;
  std::vector<std::vector<std::uint8_t>> cases = {
      patched(20, 1000000),  // N far beyond the bytes
      patched(20, -1),
      patched(24, -1),       // callback key count
      patched(counts, -1),   // scale key count
      patched(counts + 4, 0x7FFFFFFF),
  };
  // Keeps the valid header and follows it with 300 letters and no zero, so a search for the name's
  // end has to stop at the end of the data.
  std::vector<std::uint8_t> unterminated(good.begin(), good.begin() + 28);
  unterminated.insert(unterminated.end(), 300, 'A');
  cases.push_back(unterminated);
  std::vector<std::uint8_t> longName(good.begin(), good.begin() + 28);
  // This name is terminated but has 260 characters. The zeros after it are enough for three empty
  // counts and two more empty records, so the length of the name is what has to be refused.
  longName.insert(longName.end(), 260, 'A');
  longName.push_back(0);
  longName.insert(longName.end(), 100, 0);
  cases.push_back(longName);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    DxanmMotion out;
    EXPECT_EQ(ReadDxanmImage(cases[i].data(), cases[i].size(), out, 4096), DxanmStatus::kCorrupt)
        << "case " << i;
  }
  // Every cut of a good image is refused: the motion length value is at the end.
  for (std::size_t n = 0; n < good.size(); ++n) {
    DxanmMotion out;
    // Compared with kOk and not with kCorrupt, because a cut inside the header may give another
    // status.
    EXPECT_NE(ReadDxanmImage(good.data(), n, out, 4096), DxanmStatus::kOk) << "cut at " << n;
  }
  // The file reader takes at most 512 records.
  DxanmMotion many;
  // Empty records keep the image small, so the number of records is what is tested here.
  many.bones.resize(513, DxanmBone{"b", {}, {}, {}});
  const std::vector<std::uint8_t> big = WriteDxanmImage(many);
  DxanmMotion out;
  EXPECT_EQ(ReadDxanmImage(big.data(), big.size(), out, 512), DxanmStatus::kCorrupt);
  // The limit is the caller's argument: the same image passes when 4096 records are allowed.
  EXPECT_EQ(ReadDxanmImage(big.data(), big.size(), out, 4096), DxanmStatus::kOk);

  TestMesh t;
  testsupport::MessageBoxScript boxes;
  // The corrupt images also go through the mesh's reader, which has to return null and reports
  // them with the message for a wrong tag.
  for (const auto& bytes : cases)
    EXPECT_EQ(t.mesh.LoadAnimetionSetInMemory(bytes.data(), bytes.size(), "s", nullptr, nullptr,
                                              nullptr, 1),
              nullptr);
  EXPECT_EQ(boxes.Last().TextUtf8(), "DXANMファイルではありません");
}
