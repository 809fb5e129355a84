// Vertex morphs blend the covered vertices of named containers in place and
// upload only what they wrote; weights and payloads outside the rules, and
// elements naming vertices outside the mesh, change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/character/character_slots.h"
#include "engine/character/part_record.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/vertex_morph.h"
#include "engine/package/data_buffer.h"
#include "platform/d3dx/fvf_layout.h"
#include "tests/support/gfx_device.h"
#include "tests/support/skin_model_builder.h"

namespace {

constexpr int kSlot = 50;
constexpr int kVertices = 8;

struct Elem {
  float p[3];
  float n[3];
  std::int32_t vertex;
};

// A target whose element i moves vertex `vertex(i)` to (base + i, base, 0)
// with normal (0, base, 1).
void Fill(PartRecord& r, float base, int count, std::int32_t (*vertex)(int) = [](int i) { return i; }) {
  auto* data = static_cast<std::uint8_t*>(AllocZeroedBuffer(std::size_t(count) * 28));
  for (int i = 0; i < count; ++i) {
    const Elem e{{base + float(i), base, 0}, {0, base, 1}, vertex(i)};
    std::memcpy(data + std::size_t(i) * 28, &e, 28);
  }
  r.AdoptVertexData(data, count * 28);
}

// Layout: name 0 "other" (elements 0..1), name 1 "face" (elements from `start` to `end`).
void Layout(PartRecord& r, std::int32_t start = 0, std::int32_t end = kVertices) {
  r.SetTextAt(part::kMaterialName, 128, "other");
  r.SetTextAt(part::kMaterialName + 128, 128, "face");
  r.SetInt32At(part::kElementStarts, 0);
  r.SetInt32At(part::kElementStarts + 4, start);
  r.SetInt32At(part::kElementStarts + 8, end);
}

class VertexMorph : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    auto* mesh = new CSkinMesh9(kSlot);
    m_root = testsupport::NewFrame("Root");
    SkinFrame* face = testsupport::AddChild(m_root, testsupport::NewFrame("Face"));
    testsupport::StripSpec spec;
    spec.pairs = kVertices / 2;
    spec.bones = {"Root"};
    testsupport::AddContainer(face, testsupport::NewStripContainer("face", spec));
    // A container whose name matches no layout name.
    testsupport::AddContainer(face, testsupport::NewStripContainer("Face"));
    m_face = static_cast<SkinMeshContainer*>(face->pMeshContainer);
    mesh->SetFrameRoot(m_root);
    PlaceSkinMeshInSlot(kSlot, mesh);
    Layout(m_layout);
    Upload();
  }
  void TearDown() override {
    FreeSkinMeshSlot(kSlot);
    SetBoneMorphWeight(0, 0);
  }
  // Draws every container once, which puts its vertices on the device.
  void Upload() {
    for (auto* c = m_face; c; c = c->Next()) c->GetMesh()->DrawSubset(m_device.Get(), 0);
  }
  const float* Position(int v) const {
    const d3dx::Mesh* mesh = m_face->GetMesh();
    return reinterpret_cast<const float*>(mesh->GetVertexData() + std::size_t(v) * mesh->GetNumBytesPerVertex());
  }
  const float* Normal(int v) const {
    const d3dx::Mesh* mesh = m_face->GetMesh();
    return reinterpret_cast<const float*>(mesh->GetVertexData() + std::size_t(v) * mesh->GetNumBytesPerVertex() +
                                          d3dx::FvfLayoutOf(mesh->GetFVF()).normal);
  }
  std::vector<float> Snapshot() const {
    const d3dx::Mesh* mesh = m_face->GetMesh();
    const float* f = reinterpret_cast<const float*>(mesh->GetVertexData());
    return std::vector<float>(f, f + mesh->GetNumVertices() * mesh->GetNumBytesPerVertex() / 4);
  }

  SkinFrame* m_root = nullptr;
  SkinMeshContainer* m_face = nullptr;
  PartRecord m_layout;
};

}  // namespace

TEST_F(VertexMorph, vertex_morph_blends_the_covered_vertices_for_weights_from_0_to_1_only) {
  PartRecord b, c;
  Fill(b, 0, kVertices);
  Fill(c, 10, kVertices);
  struct Case {
    float w;
    bool applies;
  };
  for (const Case& k : {Case{0.0f, true}, Case{1.0f, true}, Case{0.25f, true}, Case{-0.01f, false},
                        Case{1.01f, false}, Case{std::nanf(""), false}}) {
    SCOPED_TRACE(k.w);
    const std::vector<float> before = Snapshot();
    ApplyVertexMorph(&m_layout, &b, &c, k.w, kSlot);
    if (!k.applies) {
      EXPECT_EQ(Snapshot(), before);
      continue;
    }
    for (int v = 0; v < kVertices; ++v) {
      EXPECT_FLOAT_EQ(Position(v)[0], float(v) + 10 * k.w);
      EXPECT_FLOAT_EQ(Position(v)[1], 10 * k.w);
      EXPECT_FLOAT_EQ(Normal(v)[1], 10 * k.w) << "normals blend without normalising";
    }
  }
  // Payloads of different sizes, or a missing one: nothing happens.
  PartRecord shorter;
  Fill(shorter, 20, kVertices - 1);
  const std::vector<float> before = Snapshot();
  ApplyVertexMorph(&m_layout, &b, &shorter, 0.5f, kSlot);
  ApplyVertexMorph(&m_layout, &b, nullptr, 0.5f, kSlot);
  ApplyVertexMorph(&m_layout, &b, &c, 0.5f, kSlot + 1);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(VertexMorph, four_and_six_target_morphs_check_only_their_first_weights) {
  PartRecord r[6];
  for (int i = 0; i < 6; ++i) Fill(r[i], float(10 * i), kVertices);
  // Morph4: w2 and w3 are not checked.
  ApplyVertexMorph4(&m_layout, &r[0], &r[1], &r[2], &r[3], 0.5f, 2.0f, 0.5f, kSlot);
  // lerp(lerp(0, 10, .5), lerp(20, 30, 2), .5) = lerp(5, 40, .5) = 22.5
  EXPECT_FLOAT_EQ(Position(3)[1], 22.5f);
  const std::vector<float> before = Snapshot();
  ApplyVertexMorph4(&m_layout, &r[0], &r[1], &r[2], &r[3], 1.5f, 0.5f, 0.5f, kSlot);
  EXPECT_EQ(Snapshot(), before);

  // Morph6: U = lerp(lerp(0, 10, w1), lerp(0, 20, w2), .5), V likewise of 30, 40, 50.
  ApplyVertexMorph6(&m_layout, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], 1.0f, 0.5f, 2.0f, kSlot);
  // U = (10 + 10) / 2 = 10; V = (40 + 40) / 2 = 40; lerp(10, 40, 2) = 70.
  EXPECT_FLOAT_EQ(Position(0)[1], 70.0f);
  const std::vector<float> after = Snapshot();
  ApplyVertexMorph6(&m_layout, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], 0.5f, 1.5f, 0.5f, kSlot);
  ApplyVertexMorph6(&m_layout, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], -1.0f, 0.5f, 0.5f, kSlot);
  EXPECT_EQ(Snapshot(), after);
}

TEST_F(VertexMorph, the_character_morph_uses_the_character_weight_and_the_first_record_as_layout) {
  PartRecord a, b;
  Layout(a);
  Fill(a, 0, kVertices);
  Fill(b, 8, kVertices);
  SetBoneMorphWeight(0, 25);
  ApplyCharacterVertexMorph(&a, &b, kSlot, 0);
  EXPECT_FLOAT_EQ(Position(5)[0], 5 + 2.0f);
  EXPECT_FLOAT_EQ(Position(5)[1], 2.0f);
}

TEST_F(VertexMorph, elements_outside_the_mesh_or_the_payload_write_nothing_and_only_the_written_span_uploads) {
  // Elements 0..7 name vertices -1, 1, 2, 3, 2^31-1, 5, 6, 9: the first, the
  // fifth and the last are outside the mesh.
  PartRecord b, c;
  auto vertex = [](int i) -> std::int32_t {
    const std::int32_t v[kVertices] = {-1, 1, 2, 3, 0x7FFFFFFF, 5, 6, 9};
    return v[i];
  };
  Fill(b, 0, kVertices, vertex);
  Fill(c, 100, kVertices, vertex);
  const std::vector<float> before = Snapshot();
  ApplyVertexMorph(&m_layout, &b, &c, 1.0f, kSlot);
  for (int v : {0, 4, 7}) EXPECT_FLOAT_EQ(Position(v)[1], before[v * m_face->GetMesh()->GetNumBytesPerVertex() / 4 + 1]);
  EXPECT_FLOAT_EQ(Position(3)[1], 100.0f);
  std::uint32_t first = 0, count = 0;
  ASSERT_TRUE(m_face->GetMesh()->GetPendingVertexUpload(&first, &count));
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(count, 6u) << "vertices 1..6 were written";
  std::uint32_t untouched = 0;
  EXPECT_FALSE(m_face->Next()->GetMesh()->GetPendingVertexUpload(nullptr, &untouched)) << "a container no layout name matches";

  // A range starting beyond the payload, a negative start, and a range longer
  // than the payload (cut at its end) or than the mesh (cut at its vertices).
  Upload();
  auto wrap = [](int i) -> std::int32_t { return i % kVertices; };
  PartRecord two, twoEnd;
  Fill(two, 50, 10, wrap);
  Fill(twoEnd, 50, 10, wrap);
  for (auto [start, end] : {std::pair{12, 20}, std::pair{-3, 4}}) {
    PartRecord layout;
    Layout(layout, start, end);
    const std::vector<float> now = Snapshot();
    ApplyVertexMorph(&layout, &two, &twoEnd, 1.0f, kSlot);
    EXPECT_EQ(Snapshot(), now) << start;
  }
  // Elements 6..9 (the range cut at the payload's ten) name vertices 6, 7, 0, 1.
  PartRecord tail;
  Layout(tail, 6, 40);
  ApplyVertexMorph(&tail, &two, &twoEnd, 1.0f, kSlot);
  EXPECT_FLOAT_EQ(Position(6)[0], 56.0f);
  EXPECT_FLOAT_EQ(Position(0)[0], 58.0f);
  EXPECT_FLOAT_EQ(Position(1)[0], 59.0f);
  // Elements 0..9 on a mesh of eight vertices: only the first eight are taken,
  // so elements 8 and 9 do not come round to vertices 0 and 1 again.
  PartRecord wide, w0, w1;
  Layout(wide, 0, 10);
  Fill(w0, 70, 10, wrap);
  Fill(w1, 70, 10, wrap);
  ApplyVertexMorph(&wide, &w0, &w1, 1.0f, kSlot);
  EXPECT_FLOAT_EQ(Position(0)[0], 70.0f);
  EXPECT_FLOAT_EQ(Position(1)[0], 71.0f);
  EXPECT_FLOAT_EQ(Position(7)[0], 77.0f);
}

TEST_F(VertexMorph, the_bone_offset_morph_starts_from_the_skin_matrix_every_call) {
  BoneMorphEntry entry{};
  std::strcpy(entry.boneName, "Root");
  entry.translation[1] = 2.0f;
  entry.scale[0] = 1.0f;
  const d3dx::Matrix own = *m_face->pSkinInfo->GetBoneOffsetMatrix(0);
  SetBoneMorphWeight(0, 50);
  for (int i = 0; i < 3; ++i) ApplyBoneOffsetMorph(entry, kSlot, 0);
  const d3dx::Matrix& m = m_face->BoneOffsetMatrices[0];
  EXPECT_FLOAT_EQ(m._11, 1.5f) << "scale 1 + 1 x 0.5";
  EXPECT_FLOAT_EQ(m._42, own._42 + 1.0f) << "repeated calls do not accumulate";
  EXPECT_FLOAT_EQ(m._41, own._41 * 1.5f);
  SetBoneMorphWeight(0, 0);
  ApplyBoneOffsetMorph(entry, kSlot, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_FLOAT_EQ(m_face->BoneOffsetMatrices[0].m[r][c], own.m[r][c]) << "w = 0 restores the bind pose";
}
