// The sample project of the generated content tree, read through the dance
// editor's own project reader with the installed catalogue: three preset
// dancers dance to the first piece of music, with faces, a sung chorus, camera
// moves, effects and captions, and nothing it names is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/package/data_file.h"
#include "engine/package/package_list.h"
#include "engine/scene/content_tables.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/timeline/files/project_file.h"
#include "platform/os/cp932.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

class SampleProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MountPackageFiles(FindPackageCandidateFiles()), S_OK);
    LoadContentCatalog(m_catalog);
    ClearContentTables();
    InstallCatalog(m_catalog);
  }
  void TearDown() override {
    ClearContentTables();
    UnmountPackages();
  }

  testsupport::TempHome m_home;
  testsupport::ScopedAppFolder m_app{testsupport::SampleDataPath().parent_path()};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
};

TEST_F(SampleProject, reads_with_three_dancers_dancing_to_the_first_piece_and_nothing_missing) {
  ASSERT_NE(std::find(m_catalog.sampleProjects.begin(), m_catalog.sampleProjects.end(),
                      "data/database/sample_01.edf"),
            m_catalog.sampleProjects.end())
      << "the packages list it among the sample projects";
  const CatalogFaceNames faces(&m_catalog);
  ProjectReadContext context;
  context.faces = &faces;
  ProjectFileImage image;
  ProjectReadError error;
  const std::string path = os::Utf8ToCp932((testsupport::SampleDataPath() / "database" / "sample_01.edf").string());
  ASSERT_TRUE(ReadProjectFile(path, context, image, error)) << error.textUtf8;
  EXPECT_TRUE(image.warnings.empty()) << image.warnings.front();

  const ProjectPayload& p = image.payload;
  std::set<int> dancers;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(p.characterInUse[size_t(c)], 1);
    bool listed = false;
    for (const CharacterListEntry& e : m_catalog.characterList)
      listed |= p.slots[size_t(c)].characterPath == std::string(e.name, strnlen(e.name, sizeof e.name));
    EXPECT_TRUE(listed) << "a preset dancer: " << os::Cp932ToUtf8(p.slots[size_t(c)].characterPath);
    EXPECT_GE(image.block.characters[size_t(c)][0].items.size(), 10u) << "dances";
    EXPECT_GE(image.block.characters[size_t(c)][1].items.size(), 5u) << "faces";
    for (const DragItem& face : image.block.characters[size_t(c)][1].items) EXPECT_GE(face.m_ContentId, 0);
  }
  EXPECT_GE(image.block.characters[0][2].items.size(), 20u) << "the sung chorus's lip items";
  EXPECT_EQ(p.bgmPath, "data/sound/song_01_120bpm.ogg");
  EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::SampleDataPath().parent_path() / p.bgmPath));
  EXPECT_EQ(p.settings.tempo, 120);
  EXPECT_GE(p.settings.length, 60 * 120) << "a minute or more";
  EXPECT_FALSE(image.block.effects.at(0).items.empty());
  EXPECT_GE(image.block.cameras.at(0).items.size(), 4u);
  ASSERT_FALSE(image.block.texts.at(0).items.empty());
  EXPECT_NE(image.block.texts.at(0).items.front().m_Text, nullptr);
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

}  // namespace
}  // namespace korvel::timeline
