// The package archive holds the whole tree: every file comes out of it
// unchanged through the data-file loader, every texture a model names is
// found there, and the same seed always gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/character/mesh_materials.h"
#include "engine/package/data_file.h"
#include "platform/d3dx/frame.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"
#include "tests/tools/mkdata/sample_model.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Archives(const fs::path& app) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(app / "pacdat")) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> DataFiles(const fs::path& data) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(data))
    if (e.is_regular_file()) out.push_back(e.path().lexically_relative(data).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

bool LoadFromPackages(const std::string& path, std::vector<std::uint8_t>* out) {
  char* data = nullptr;
  std::uint32_t size = 0;
  if (LoadDataFile(path.c_str(), &data, &size) != S_OK) return false;
  out->assign(data, data + size);
  FreeDataFile(&data);
  return true;
}

class SamplePackage : public ::testing::Test {
 protected:
  // The loose tree is hidden (the application folder is an empty one), so
  // every read has to come from the archives.
  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{Archives(testsupport::SampleDataPath().parent_path())};
};

TEST_F(SamplePackage, every_generated_file_comes_out_of_the_archive_unchanged) {
  ASSERT_EQ(m_mount.Result(), S_OK);
  const auto files = DataFiles(testsupport::SampleDataPath());
  ASSERT_GT(files.size(), 40u);
  for (const std::string& f : files) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(LoadFromPackages("data/" + f, &bytes)) << f;
    EXPECT_EQ(bytes, mkdatatest::ReadSample(f)) << f;
  }
}

TEST_F(SamplePackage, every_texture_a_model_or_its_material_list_names_resolves_beside_the_model) {
  int textures = 0, lists = 0;
  for (const std::string& f : DataFiles(testsupport::SampleDataPath())) {
    const fs::path file(f);
    const std::string folder = "data/" + file.parent_path().generic_string() + "/";
    if (file.extension() == ".x") {
      mkdatatest::SampleModel m;
      ASSERT_TRUE(m.Load(f, nullptr)) << f;
      for (d3dx::MeshContainer* c : m.Containers())
        for (std::uint32_t i = 0; i < c->NumMaterials; ++i)
          if (const char* t = c->pMaterials[i].pTextureFilename) {
            EXPECT_TRUE(DataFileExists((folder + t).c_str())) << f << " names " << t;
            ++textures;
          }
      // Every model has its material list and texture animation table.
      const std::string base = "data/" + (file.parent_path() / file.stem()).generic_string();
      EXPECT_TRUE(DataFileExists((base + ".mat").c_str())) << f;
      EXPECT_TRUE(DataFileExists((base + ".TXA").c_str())) << f;
    } else if (file.extension() == ".mat") {
      std::vector<std::uint8_t> bytes;
      ASSERT_TRUE(LoadFromPackages("data/" + f, &bytes));
      auto block = std::make_unique<MeshMaterialBlock>();
      ASSERT_TRUE(ReadMaterialListImage(bytes.data(), bytes.size(), block.get())) << f;
      for (int e = 0; e < block->EntryCount(); ++e)
        for (int t = 0; t < mtl::kTextureCount; ++t)
          if (*block->entries[e].TextureName(t)) {
            EXPECT_TRUE(DataFileExists((folder + block->entries[e].TextureName(t)).c_str()))
                << f << " names " << block->entries[e].TextureName(t);
            ++textures;
          }
      ++lists;
    }
  }
  EXPECT_GE(textures, 4);
  EXPECT_GE(lists, 20);
}

std::map<std::string, std::vector<std::uint8_t>> Tree(const fs::path& root) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().lexically_relative(root).generic_string()] =
          std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
  return out;
}

// Runs mkdata into out; environment (assignments for env(1)) goes before it.
int RunMkdata(const fs::path& out, unsigned seed, bool manual = false, const std::string& environment = {}) {
  // The build writes the effect files into the data folder before mkdata
  // runs (it draws the parts' pictures with them); so does the test.
  fs::create_directories(out / "data");
  fs::copy(testsupport::SampleDataPath() / "fx", out / "data" / "fx", fs::copy_options::recursive);
  std::string command = (environment.empty() ? std::string() : "env " + environment + " ") + MKDATA_PROGRAM +
                        " --out '" + (out / "data").string() + "' --seed " + std::to_string(seed);
  if (manual) command += " --manual '" + (out / "manual.pdf").string() + "'";
  command += " > /dev/null";
  return std::system(command.c_str());
}

// Whatever the folder is called: b's name holds letters outside ASCII and
// CP932, as a developer's build folder may.
TEST(SampleContent, the_same_seed_gives_byte_identical_content_archives_and_manual_in_any_folder) {
  testsupport::TempDir a, b("José한글"), c;
  ASSERT_EQ(RunMkdata(a.Path(), 7, true), 0);
  ASSERT_EQ(RunMkdata(b.Path(), 7, true), 0);
  ASSERT_EQ(RunMkdata(c.Path(), 8), 0);
  const auto ta = Tree(a.Path()), tb = Tree(b.Path()), tc = Tree(c.Path());
  ASSERT_TRUE(ta.count("pacdat/sample_content.pac"));
  ASSERT_TRUE(ta.count("manual.pdf"));
  ASSERT_EQ(ta.size(), tb.size());
  for (const auto& [name, bytes] : ta) EXPECT_TRUE(tb.at(name) == bytes) << name;
  EXPECT_FALSE(ta.at("pacdat/sample_content.pac") == tc.at("pacdat/sample_content.pac"));
}

// As the build runs it, with the caller's shader cache setting gone and no
// runtime folder named: the pictures it draws leave nothing in the user's
// cache folder (where Mesa keeps its shader cache by default), anywhere else
// in the home, or in the temporary folder (where Qt makes a runtime folder
// of its own when none is named).
TEST(SampleContent, a_run_writes_nothing_into_the_users_home_cache_or_temporary_folder) {
  testsupport::TempDir out, home;
  const std::string user = (home.Path() / "user").string(), cache = (home.Path() / "cache").string();
  const std::string temporary = (home.Path() / "tmp").string();
  for (const std::string& folder : {user, cache, temporary}) fs::create_directories(folder);
  ASSERT_EQ(RunMkdata(out.Path(), 3, false,
                      "-u MESA_SHADER_CACHE_DIR -u XDG_RUNTIME_DIR HOME='" + user + "' XDG_CACHE_HOME='" + cache +
                          "' TMPDIR='" + temporary + "'"),
            0);
  for (const std::string& folder : {user, cache, temporary})
    EXPECT_TRUE(fs::is_empty(folder)) << fs::directory_iterator(folder)->path();
}

}  // namespace
