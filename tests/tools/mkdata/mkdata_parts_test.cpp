// The sample part files, read back through the engine's own part code from
// the packages alone: every header registers in the parts database, names a
// model that loads with its material list, and every morph target is laid
// out for the mesh it moves, vertex for vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <filesystem>
#include <map>

#include "engine/character/data_tables.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_category.h"
#include "engine/character/part_entry_names.h"
#include "engine/character/part_files.h"
#include "engine/character/parts_database.h"
#include "engine/package/data_file.h"
#include "platform/d3dx/mesh.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"
#include "tests/tools/mkdata/sample_model.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kElement = 28;

struct Element {
  d3dx::Vector3 position, normal;
  std::int32_t index;
};

std::vector<std::uint8_t> Load(const std::string& path) {
  char* data = nullptr;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> out;
  if (LoadDataFile(path.c_str(), &data, &size) == S_OK) out.assign(data, data + size);
  FreeDataFile(&data);
  return out;
}

// The elements of a vertex file, or none when its size is not 2,068 plus its
// header's payload size (a positive multiple of 28).
std::vector<Element> Elements(const std::vector<std::uint8_t>& file) {
  std::vector<Element> out;
  if (file.size() <= part::kRecordBytes) return out;
  std::int32_t payload;
  std::memcpy(&payload, file.data() + part::kDataSize, 4);
  if (payload <= 0 || size_t(payload) + part::kRecordBytes != file.size() || payload % kElement != 0) return out;
  for (size_t at = part::kRecordBytes; at < file.size(); at += kElement) {
    float v[6];
    Element e;
    std::memcpy(v, file.data() + at, sizeof v);
    std::memcpy(&e.index, file.data() + at + 24, 4);
    e.position = {v[0], v[1], v[2]};
    e.normal = {v[3], v[4], v[5]};
    out.push_back(e);
  }
  return out;
}

// The container names and element starts a record lays out for its morphs.
struct Layout {
  std::vector<std::string> names;
  std::vector<std::int32_t> starts;
};
Layout LayoutOf(const PartRecord& r) {
  Layout l;
  for (size_t k = 0; k < 10; ++k) {
    const std::string name = r.TextAt(part::kMaterialName + 128 * k, 128);
    if (name.empty()) break;
    l.names.push_back(name);
    l.starts.push_back(r.Int32At(part::kElementStarts + 4 * k));
  }
  l.starts.push_back(r.Int32At(part::kElementStarts + 4 * l.names.size()));
  return l;
}

d3dx::MeshContainer* ContainerNamed(const mkdatatest::SampleModel& m, const std::string& name) {
  for (d3dx::MeshContainer* c : m.Containers())
    if (name == c->Name) return c;
  return nullptr;
}

// Checks that the elements of container k of a layout cover every vertex of
// the model's container of that name once, with the model's own positions
// when `same` is set.
void ExpectCovers(const Layout& l, const std::vector<Element>& elements, const mkdatatest::SampleModel& model,
                  const std::vector<std::string>& modelNames, bool same) {
  ASSERT_EQ(size_t(l.starts.back()), elements.size());
  for (size_t k = 0; k < l.names.size(); ++k) {
    SCOPED_TRACE(l.names[k]);
    d3dx::MeshContainer* c = ContainerNamed(model, modelNames[k]);
    ASSERT_NE(c, nullptr);
    const d3dx::Mesh* mesh = c->MeshData.pMesh;
    ASSERT_EQ(std::uint32_t(l.starts[k + 1] - l.starts[k]), mesh->GetNumVertices());
    std::vector<bool> seen(mesh->GetNumVertices(), false);
    for (std::int32_t i = l.starts[k]; i < l.starts[k + 1]; ++i) {
      const Element& e = elements[size_t(i)];
      ASSERT_GE(e.index, 0);
      ASSERT_LT(std::uint32_t(e.index), mesh->GetNumVertices());
      EXPECT_FALSE(seen[size_t(e.index)]);
      seen[size_t(e.index)] = true;
      EXPECT_NEAR(d3dx::Vec3Length(&e.normal), 1.0f, 1e-3f);
      if (same) {
        const float* p = mesh->GetPosition(std::uint32_t(e.index));
        EXPECT_NEAR(e.position.x, p[0], 1e-4f);
        EXPECT_NEAR(e.position.y, p[1], 1e-4f);
        EXPECT_NEAR(e.position.z, p[2], 1e-4f);
      }
    }
  }
}

d3dx::Vector3 Mean(const std::vector<Element>& elements) {
  d3dx::Vector3 sum{0, 0, 0};
  for (const Element& e : elements) sum += e.position;
  return sum / float(elements.size());
}

float LargestMove(const std::vector<Element>& a, const std::vector<Element>& b) {
  float most = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const d3dx::Vector3 d = a[i].position - b[i].position;
    most = std::max(most, d3dx::Vec3Length(&d));
  }
  return most;
}

class SampleParts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    for (const auto& e : fs::recursive_directory_iterator(testsupport::SampleDataPath())) {
      const std::string name = "data/" + e.path().lexically_relative(testsupport::SampleDataPath()).generic_string();
      const PartEntryName entry = ParsePartEntryName(name);
      if (entry.kind == PartEntryKind::kModel) m_headers.push_back({entry.category, entry.number});
    }
    std::sort(m_headers.begin(), m_headers.end());
  }
  void TearDown() override { ClearAllDataTables(); }

  static bool LoadedAsMesh(int category) {
    return category == 0 || category == 3 || (category >= 5 && category <= 15) || (category >= 20 && category <= 28);
  }

  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  std::vector<std::pair<int, int>> m_headers;
};

TEST_F(SampleParts, every_header_registers_and_every_meshed_part_names_a_model_with_its_material_list) {
  ASSERT_GE(m_headers.size(), 30u);
  int models = 0;
  for (const auto& [category, number] : m_headers) {
    const PartRecord* r = GetPartRecord(0, category, number);
    SCOPED_TRACE(std::string(1, PartCategoryLetter(category)) + "_" + std::to_string(number));
    ASSERT_FALSE(IsPartRecordEmpty(r));
    EXPECT_STRNE(GetPartName(r), "");
    if (!LoadedAsMesh(category)) continue;
    // The model the record names, beside its header (the binary form will
    // take the same name with its own extension).
    const std::string base = std::string(GetPartFolderOf(0, category, number)) + r->TextAt(part::kBaseName, 64);
    ASSERT_FALSE(Load(base + ".x").empty());
    ASSERT_EQ(Load(base + ".TXA").size(), mtl::kTxaBytes);
    const std::vector<std::uint8_t> list = Load(base + ".mat");
    auto block = std::make_unique<MeshMaterialBlock>();
    ASSERT_TRUE(ReadMaterialListImage(list.data(), list.size(), block.get()));
    // One entry per material, in runs named after the model's containers.
    mkdatatest::SampleModel model;
    ASSERT_TRUE(model.Load(base.substr(5) + ".x", nullptr));
    int entry = 0;
    for (d3dx::MeshContainer* c : model.Containers())
      for (std::uint32_t i = 0; i < c->NumMaterials; ++i, ++entry) {
        ASSERT_LT(entry, block->EntryCount());
        EXPECT_STREQ(block->entries[entry].MeshName(), c->Name);
      }
    EXPECT_EQ(entry, block->EntryCount());
    ++models;
  }
  EXPECT_GE(models, 20);
}

TEST_F(SampleParts, face_morph_targets_cover_their_meshes_vertex_for_vertex_and_change_the_shape) {
  int faces = 0;
  for (const auto& [category, number] : m_headers) {
    if (category != 3 && category != 5 && category != 6) continue;
    const PartRecord* r = GetPartRecord(0, category, number);
    const std::string folder = GetPartFolderOf(0, category, number);
    SCOPED_TRACE(PartModelFileName(folder.c_str(), category, number));
    // The bits come from the vertex files found in the package: 0..3, and no
    // eye gaze file is mistaken for another target.
    for (int bit = 0; bit < 192; ++bit) EXPECT_EQ(TestPartFlagBit(r, bit), bit < 4) << bit;
    mkdatatest::SampleModel model;
    ASSERT_TRUE(model.Load(folder.substr(5) + r->TextAt(part::kBaseName, 64) + ".x", nullptr));
    const Layout layout = LayoutOf(*r);
    ASSERT_FALSE(layout.names.empty());
    std::vector<std::vector<Element>> targets;
    for (int i = 0; i < 4; ++i) {
      targets.push_back(Elements(Load(PartVertexFileName(folder.c_str(), category, number, i))));
      ExpectCovers(layout, targets.back(), model, layout.names, i == 0);
    }
    // Every other expression moves part of the face by a visible amount.
    for (int i = 1; i < 4; ++i) EXPECT_GT(LargestMove(targets[0], targets[size_t(i)]), 0.05f) << i;
    ++faces;
  }
  EXPECT_GE(faces, 5);
}

TEST_F(SampleParts, the_face_expression_sets_are_part_zeros_expressions_and_the_editors_parts_wear_part_zeros_models) {
  const struct {
    int category, number;
    bool header;  // the face editor's parts have one; the catalogue's mouth sets list no part
  } sets[] = {{3, 10, true}, {5, 10, true}, {6, 5, false}, {6, 10, true}};
  for (const auto& s : sets) {
    const std::string folder = GetPartFolderForCategory(s.category);
    SCOPED_TRACE(PartVertexFileName(folder.c_str(), s.category, s.number, 0));
    const PartRecord* r = GetPartRecord(0, s.category, s.number);
    EXPECT_EQ(IsPartRecordEmpty(r), !s.header);
    if (s.header) {
      EXPECT_EQ(std::string(r->TextAt(part::kBaseName, 64)), std::string(1, PartCategoryLetter(s.category)) + "_000");
    }
    for (int bit = 0; bit < 192; ++bit) EXPECT_EQ(TestPartFlagBit(r, bit), bit < 4) << bit;
    for (int i = 0; i < 4; ++i) {
      const std::vector<Element> set = Elements(Load(PartVertexFileName(folder.c_str(), s.category, s.number, i)));
      const std::vector<Element> own = Elements(Load(PartVertexFileName(folder.c_str(), s.category, 0, i)));
      ASSERT_FALSE(set.empty()) << i;
      ASSERT_EQ(set.size(), own.size()) << i;
      EXPECT_EQ(LargestMove(set, own), 0.0f) << i;
    }
  }
  // The editor's eye has the look record of eye 0's look model.
  auto look = std::make_unique<PartRecord>(), own = std::make_unique<PartRecord>();
  ASSERT_EQ(ReadDataFileExact("data/eye/D_010_V.XOJ", look->Data(), part::kRecordBytes), S_OK);
  ASSERT_EQ(ReadDataFileExact("data/eye/D_000_V.XOJ", own->Data(), part::kRecordBytes), S_OK);
  EXPECT_EQ(std::memcmp(look->Data(), own->Data(), part::kRecordBytes), 0);
}

TEST_F(SampleParts, each_eye_has_a_look_companion_with_five_gaze_shapes_per_expression) {
  for (int number : {0, 1, 2}) {
    const std::string folder = GetPartFolderForCategory(3);
    char name[32];
    std::snprintf(name, sizeof name, "D_%03d_V", number);
    SCOPED_TRACE(name);
    auto look = std::make_unique<PartRecord>();
    ASSERT_EQ(ReadDataFileExact((folder + name + ".XOJ").c_str(), look->Data(), part::kRecordBytes), S_OK);
    // The look part is merged onto an eye of the same container name, which
    // renames it: its layout names it as renamed.
    const Layout layout = LayoutOf(*look);
    ASSERT_EQ(layout.names, std::vector<std::string>{"m_ey_kuro"});
    mkdatatest::SampleModel model;
    ASSERT_TRUE(model.Load(folder.substr(5) + look->TextAt(part::kBaseName, 64) + ".x", nullptr));
    ASSERT_EQ(model.Containers().size(), 1u);
    const std::vector<std::string> modelNames = {model.Containers()[0]->Name};
    for (int i = 0; i < 4; ++i) {
      std::vector<std::vector<Element>> gaze;
      for (int j = 0; j < 5; ++j) {
        std::snprintf(name, sizeof name, "D_%03d_%03d_%d.vtx", number, i, j);
        gaze.push_back(Elements(Load(folder + name)));
        ExpectCovers(layout, gaze.back(), model, modelNames, i == 0 && j == 0);
      }
      // Open eyes look up, down, towards +X and towards -X; closed and
      // smiling eyes (1 and 2) keep the irises hidden wherever they look.
      const d3dx::Vector3 own = Mean(gaze[0]);
      if (i == 0 || i == 3) {
        EXPECT_GT(Mean(gaze[1]).y, own.y + 0.02f);
        EXPECT_LT(Mean(gaze[2]).y, own.y - 0.02f);
        EXPECT_GT(Mean(gaze[3]).x, own.x + 0.02f);
        EXPECT_LT(Mean(gaze[4]).x, own.x - 0.02f);
      } else {
        for (int j = 1; j < 5; ++j) EXPECT_LT(LargestMove(gaze[0], gaze[size_t(j)]), 1e-5f) << j;
      }
    }
  }
}

TEST_F(SampleParts, body_shape_morphs_start_as_modelled_and_grow_only_above_the_waist) {
  // Body base 1 to 2, and each costume top or set to its partner four
  // categories above: equal payloads, the start being the part's own mesh.
  struct Pair {
    int start, end, number;
    const char* model;
  };
  const Pair pairs[] = {{1, 2, 0, "body/A_000.x"}, {12, 16, 0, "cos/M_000.x"}, {12, 16, 1, "cos/M_001.x"},
                        {13, 17, 1, "cos/N_001.x"}, {14, 18, 0, "cos/O_000.x"}, {14, 18, 1, "cos/O_001.x"},
                        {15, 19, 1, "cos/P_001.x"}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.model);
    const PartRecord* a = GetPartRecord(0, p.start, p.number);
    const PartRecord* b = GetPartRecord(0, p.end, p.number);
    ASSERT_NE(a->VertexData(), nullptr);
    ASSERT_NE(b->VertexData(), nullptr);
    ASSERT_EQ(a->VertexDataSize(), b->VertexDataSize());
    const auto asFile = [](const PartRecord* r) {
      std::vector<std::uint8_t> file(r->Data(), r->Data() + part::kRecordBytes);
      file.insert(file.end(), r->VertexData(), r->VertexData() + r->VertexDataSize());
      return Elements(file);
    };
    const std::vector<Element> from = asFile(a), to = asFile(b);
    mkdatatest::SampleModel model;
    ASSERT_TRUE(model.Load(p.model, nullptr));
    const Layout layout = LayoutOf(*a);
    ExpectCovers(layout, from, model, layout.names, true);
    float most = 0;
    for (size_t i = 0; i < from.size(); ++i) {
      const d3dx::Vector3 d = to[i].position - from[i].position;
      EXPECT_GE(d3dx::Vec3Dot(&d, &from[i].normal), -1e-4f);  // never inwards
      if (from[i].position.y < 10.5f) { EXPECT_LT(d3dx::Vec3Length(&d), 0.03f) << i; }  // waist and below
      most = std::max(most, d3dx::Vec3Length(&d));
    }
    EXPECT_GT(most, 0.08f);
  }
}

}  // namespace
