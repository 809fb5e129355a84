// The catalogue of the generated sample content tree, loaded and installed
// from its package archives as the dance editor starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "engine/package/data_file.h"
#include "engine/util/bmp_image.h"
#include "engine/package/package_list.h"
#include "engine/scene/content_tables.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/tabs/shared/dance_catalog_index.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

class SampleCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MountPackageFiles(FindPackageCandidateFiles()), S_OK);
    LoadContentCatalog(m_catalog);
  }
  void TearDown() override { UnmountPackages(); }

  testsupport::TempHome m_home;
  testsupport::ScopedAppFolder m_app{testsupport::SampleDataPath().parent_path()};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
};

TEST_F(SampleCatalog, every_kind_has_records_that_point_at_sample_files) {
  for (int kind = 0; kind < kCatalogKindCount; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_GT(GetCatalogRecordCount(m_catalog, kind), 0);
  }
  for (const DanceItemRecord& d : m_catalog.danceItems) {
    EXPECT_TRUE(DataFileExists(d.motionPath)) << d.motionPath;
    EXPECT_TRUE(DataFileExists(d.thumbnail)) << d.thumbnail;
  }
  EXPECT_EQ(m_catalog.faces.size(), 20u) << "the built-in expressions";
  EXPECT_EQ(m_catalog.lipItems.size(), 6u) << "one lip item per mouth shape";
  for (const EffectRecord& e : m_catalog.effects) EXPECT_TRUE(DataFileExists(e.meshPath)) << e.meshPath;
  // The custom stage (999) has no model of its own.
  for (const StageRecord& s : m_catalog.stages) {
    if (s.number == 999) continue;
    EXPECT_TRUE(DataFileExists(s.meshPath)) << s.meshPath;
  }
  EXPECT_FALSE(m_catalog.motionOffsets.empty());
}

// A dance's motion runs its record's length, has its mirrored twin, and a
// transition motion leads from its end pose type into every start pose type.
TEST_F(SampleCatalog, every_dance_runs_its_length_with_a_mirrored_twin_and_transitions_into_every_other) {
  ASSERT_GE(m_catalog.danceItems.size(), 10u);
  std::set<int> tempos, starts, ends;
  for (const DanceItemRecord& d : m_catalog.danceItems) {
    SCOPED_TRACE(d.motionPath);
    std::string mirror = d.motionPath;
    mirror.insert(mirror.rfind('_'), "_mr");
    EXPECT_TRUE(DataFileExists(mirror.c_str())) << mirror;
    char* bytes = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(LoadDataFile(d.motionPath, &bytes, &size), S_OK);
    DxanmMotion m;
    const DxanmStatus status = ReadDxanmImage(reinterpret_cast<const uint8_t*>(bytes), size, m, 512);
    FreeDataFile(&bytes);
    ASSERT_EQ(status, DxanmStatus::kOk);
    // The length value counts seconds to the last tick on the characters'
    // clock; the record counts ticks of 1/120 s of the editor's.
    EXPECT_NEAR(m.length * 120.0 / korvel::kCharacterBaseSpeed, d.head.length, 1.0);
    EXPECT_GE(d.category, 1);
    EXPECT_LE(d.category, 7);
    // Eight beats: the tempo the dance is timed for.
    tempos.insert(int(std::lround(8 * 60 * 120.0 / d.head.length)));
    starts.insert(d.head.startType);
    ends.insert(d.head.endType);
  }
  EXPECT_TRUE(tempos.count(90) && tempos.count(120) && tempos.count(140));
  const char* const names[] = {"intR_01", "intR_02", "intR_03"};
  for (int from : ends)
    for (int to : starts) {
      ASSERT_LT(from, 3);
      ASSERT_LT(to, 3);
      const std::string path = std::string("data/mot/") + names[from] + "_to_" + names[to] + ".anm";
      EXPECT_TRUE(DataFileExists(path.c_str())) << path;
    }
}

// The dance page lists every sample dance under a category it has a button
// for: none stands in the hidden category of transition dances alone.
TEST_F(SampleCatalog, every_dance_is_reachable_from_a_category_button_of_the_dance_page) {
  korvel::tabs::DanceCatalogIndex index;
  index.Build(m_catalog.danceItems, static_cast<int>(m_catalog.danceItems.size()));
  int reachable = 0;
  for (int category = 0; category < korvel::tabs::kDanceCategoryCount; ++category)
    if (category != korvel::tabs::kHiddenDanceCategory) reachable += index.CategoryCount(category);
  EXPECT_EQ(reachable, static_cast<int>(m_catalog.danceItems.size()));
  EXPECT_EQ(index.CategoryCount(korvel::tabs::kHiddenDanceCategory), 0);
}

// Every thumbnail is a picture of what it stands for: each reads as a BMP of
// its page's size, no two of a kind are the same picture (a stripe in one
// hue per item would differ only in colour, so the middle must differ from
// the corners too), and a dance's or a stage's shows someone in the middle.
TEST_F(SampleCatalog, every_thumbnail_is_its_own_picture_with_something_in_the_middle) {
  struct Kind {
    const char* name;
    std::vector<std::string> paths;
    int width, height;
    bool figure;  // a dancer stands in the middle
  };
  std::vector<Kind> kinds = {{"dances", {}, 174, 117, true}, {"effects", {}, 174, 117, false},
                             {"cameras", {}, 174, 117, false}, {"stages", {}, 364, 252, true},
                             {"lip items", {}, 174, 117, false}, {"faces", {}, 64, 48, false}};
  for (const DanceItemRecord& d : m_catalog.danceItems) kinds[0].paths.push_back(d.thumbnail);
  for (const EffectRecord& e : m_catalog.effects)
    if (e.stageKind == 0) kinds[1].paths.push_back(e.thumbnail);
  for (const struct CameraRecord& c : m_catalog.cameras) kinds[2].paths.push_back(c.thumbnail);
  for (const StageRecord& s : m_catalog.stages) kinds[3].paths.push_back(s.thumbnail);
  for (const LipItemRecord& l : m_catalog.lipItems) kinds[4].paths.push_back(l.thumbnail);
  for (const FaceRecord& f : m_catalog.faces) kinds[5].paths.push_back("data/ui/catalog/" + std::string(f.thumbnailKey) + ".bmp");
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    ASSERT_GE(k.paths.size(), 3u);
    std::set<std::vector<uint32_t>> pictures;
    for (const std::string& path : k.paths) {
      SCOPED_TRACE(path);
      char* bytes = nullptr;
      uint32_t size = 0;
      ASSERT_EQ(LoadDataFile(path.c_str(), &bytes, &size), S_OK);
      CBmpImage image;
      const int loaded = image.LoadFromMemoryCopy(bytes, int(size));
      FreeDataFile(&bytes);
      ASSERT_NE(loaded, 0);
      ASSERT_EQ(image.Width(), k.width);
      ASSERT_EQ(image.Height(), k.height);
      std::vector<uint32_t> pixels;
      for (int y = 0; y < k.height; ++y)
        for (int x = 0; x < k.width; ++x) pixels.push_back(image.GetPixel(x, y) & 0xFFFFFF);
      pictures.insert(pixels);
      const uint32_t corner = image.GetPixel(1, 1) & 0xFFFFFF;
      int differs = 0;
      for (int y = k.height / 4; y < k.height * 3 / 4; ++y) differs += (image.GetPixel(k.width / 2, y) & 0xFFFFFF) != corner;
      if (k.figure) {
        EXPECT_GT(differs, k.height / 5) << "something stands in the middle";
      }
    }
    EXPECT_EQ(pictures.size(), k.paths.size()) << "each its own picture";
  }
}

// Every picture of the catalogue's folder is drawn from its content, with
// the shading a rendered picture has (a flat pictogram has a handful of
// colours); the face editor's part pictures, one per expression, each show
// their own expression of the part.
TEST_F(SampleCatalog, every_catalogue_picture_is_a_shaded_picture_and_each_face_part_shows_its_expression) {
  std::map<std::string, std::set<std::vector<uint32_t>>> partPictures;
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testsupport::SampleDataPath() / "ui" / "catalog")) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CBmpImage image;
    ASSERT_NE(image.LoadFromMemoryCopy(bytes.data(), int(bytes.size())), 0);
    std::set<uint32_t> colours;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        colours.insert(image.GetPixel(x, y) & 0xFFFFFF);
        pixels.push_back(image.GetPixel(x, y) & 0xFFFFFF);
      }
    EXPECT_GT(colours.size(), 64u) << "a shaded picture";
    ++pictures;
    const std::string kind = name.substr(0, name.find('_'));
    if (kind == "fce" || kind == "fceb" || kind == "fcm") {
      EXPECT_EQ(image.Width(), 143);
      EXPECT_EQ(image.Height(), 85);
      partPictures[kind].insert(pixels);
    }
  }
  EXPECT_GE(pictures, 90);
  ASSERT_EQ(partPictures.size(), 3u);
  for (const auto& [kind, set] : partPictures) EXPECT_EQ(set.size(), 4u) << kind << ": one picture per expression";
}

TEST_F(SampleCatalog, loads_without_a_message_box_as_every_face_finds_its_expression_files) {
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
  EXPECT_TRUE(m_catalog.faceVertexCheckDone);
}

TEST_F(SampleCatalog, installation_finds_stage_zero_and_places_the_dancers_at_the_first_preset) {
  ASSERT_FALSE(m_catalog.initialPositions.empty());
  static float placed[9];
  std::memset(placed, 0, sizeof placed);
  CatalogSceneSteps steps;
  steps.setInitialPosition = [](int ch, float x, float y, float z) {
    placed[ch * 3] = x;
    placed[ch * 3 + 1] = y;
    placed[ch * 3 + 2] = z;
  };
  SetCatalogSceneSteps(steps);
  ClearContentTables();
  const CatalogInstallResult result = InstallCatalog(m_catalog);
  SetCatalogSceneSteps({});
  EXPECT_TRUE(result.defaultStageFound);
  EXPECT_EQ(result.skippedRecords, 0);
  EXPECT_EQ(std::memcmp(placed, m_catalog.initialPositions[0].positions, sizeof placed), 0);
  EXPECT_EQ(GetDanceTableEntry(0)->length, 480);
  EXPECT_EQ(GetDanceMotionPath(0), "data/mot/dance_001.anm");
  EXPECT_EQ(GetCameraTableEntry(1)->targetMode, kCameraCharacterFrame);
  EXPECT_EQ(GetLipTableEntry(5)->length, 12);
}

}  // namespace
