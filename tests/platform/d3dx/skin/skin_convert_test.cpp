// Conversion of skinned meshes to indexed blended form: the posed result, the
// palettes, the subsets and the refusal of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/math/math.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

using namespace d3dx;

namespace {

// 32 bytes per vertex: position 12, normal 12, one pair of texture coordinates 8. These are the
// eight floats MakeSkinned fills.
constexpr std::uint32_t kSourceFvf = FVF_XYZ | FVF_NORMAL | FVF_TEX1;

// Owns one reference to each object and drops it at the end of the scope, also when an ASSERT
// leaves the test early. Converted meshes are not held here, so the tests release those
// themselves.
struct SkinnedMesh {
  Mesh* mesh = nullptr;
  SkinInfo* skin = nullptr;
  ~SkinnedMesh() {
    SafeRelease(mesh);
    SafeRelease(skin);
  }
};

// A mesh of `faces` random triangles over `vertices` random points in
// `materials` materials; each vertex moved by 1..maxInfluences random bones.
void MakeSkinned(SkinnedMesh& out, std::uint32_t bones, std::uint32_t vertices, std::uint32_t faces,
                 std::uint32_t materials, std::uint32_t maxInfluences, unsigned seed) {
  // All random choices come from this one generator, so inserting or reordering a draw changes
  // everything made after it.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> coord(-1, 1), weight(0.1f, 1.0f);
  ASSERT_EQ(CreateMeshFVF(faces, vertices, 0, kSourceFvf, &out.mesh), S_OK);
  std::uint8_t* v = nullptr;
  out.mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  for (std::uint32_t i = 0; i < vertices; ++i) {
    float* f = reinterpret_cast<float*>(v + std::size_t(i) * out.mesh->GetNumBytesPerVertex());
    for (int k = 0; k < 8; ++k) f[k] = coord(rng);
  }
  void* idx = nullptr;
  out.mesh->LockIndexBuffer(0, &idx);
  std::uint32_t* attr = nullptr;
  out.mesh->LockAttributeBuffer(0, &attr);
  for (std::uint32_t f = 0; f < faces; ++f) {
    for (int c = 0; c < 3; ++c) {
      const std::uint16_t s = static_cast<std::uint16_t>(rng() % vertices);
      // Indices are 16 bits wide, so the vertex count must stay within 65536. A triangle may name
      // the same vertex twice.
      std::memcpy(static_cast<std::uint8_t*>(idx) + (f * 3 + c) * 2, &s, 2);
    }
    attr[f] = rng() % materials;
  }
  ASSERT_EQ(CreateSkinInfoFVF(vertices, kSourceFvf, bones, &out.skin), S_OK);
  // Gathered per bone, because SetBoneInfluence takes a bone's whole list in one call.
  std::vector<std::vector<std::uint32_t>> verts(bones);
  std::vector<std::vector<float>> weights(bones);
  for (std::uint32_t i = 0; i < vertices; ++i) {
    const std::uint32_t n = 1 + rng() % maxInfluences;
    // The set makes the bones of a vertex distinct. Drawing goes on until n are found, so
    // maxInfluences must not exceed bones or the loop would never end.
    std::set<std::uint32_t> used;
    while (used.size() < n) used.insert(rng() % bones);
    for (std::uint32_t b : used) {
      verts[b].push_back(i);
      // Weights lie between 0.1 and 1 and are not scaled to a sum of 1, which leaves that step to
      // the conversion and keeps the sum of each vertex above zero.
      weights[b].push_back(weight(rng));
    }
  }
  for (std::uint32_t b = 0; b < bones; ++b) {
    // A bone that no vertex drew is set with a count of 0, and that must succeed too.
    ASSERT_EQ(out.skin->SetBoneInfluence(b, static_cast<std::uint32_t>(verts[b].size()), verts[b].data(),
                                         weights[b].data()),
              S_OK);
    Matrix offset;
    MatrixTranslation(&offset, coord(rng), coord(rng), coord(rng));
    out.skin->SetBoneOffsetMatrix(b, &offset);
  }
}

// One rigid transform per bone: with row vectors r * t turns first and then moves. There is no
// scaling, so posing does not magnify rounding errors.
std::vector<Matrix> RandomPose(std::uint32_t bones, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-2, 2);
  std::vector<Matrix> pose(bones);
  for (Matrix& m : pose) {
    Matrix r, t;
    MatrixRotationYawPitchRoll(&r, u(rng), u(rng), u(rng));
    MatrixTranslation(&t, u(rng), u(rng), u(rng));
    m = r * t;
  }
  return pose;
}

Vector3 Apply(const float* p, const Matrix& m) {
  const Vector3 in{p[0], p[1], p[2]};
  Vector3 r;
  Vec3TransformCoord(&r, &in, &m);
  return r;
}

// Each source vertex posed with its normalised influences (offset, then bone).
std::vector<Vector3> SkinSource(const SkinnedMesh& s, const std::vector<Matrix>& pose) {
  const std::uint32_t n = s.mesh->GetNumVertices();
  std::vector<Vector3> sum(n);
  std::vector<float> total(n, 0);
  // The skin stores influences by bone, so the sums build up bone by bone and can be divided only
  // after the last one.
  for (std::uint32_t b = 0; b < s.skin->GetNumBones(); ++b) {
    const std::uint32_t count = s.skin->GetNumBoneInfluences(b);
    std::vector<std::uint32_t> v(count);
    std::vector<float> w(count);
    s.skin->GetBoneInfluence(b, v.data(), w.data());
    // The offset matrix stands on the left and is therefore applied before the bone's pose.
    const Matrix m = *s.skin->GetBoneOffsetMatrix(b) * pose[b];
    for (std::uint32_t i = 0; i < count; ++i) {
      sum[v[i]] += Apply(s.mesh->GetPosition(v[i]), m) * w[i];
      total[v[i]] += w[i];
    }
  }
  // Raw weights 0.2 and 0.6 count as 0.25 and 0.75. Every vertex needs a non-zero total, which
  // MakeSkinned ensures by giving each at least one influence.
  for (std::uint32_t i = 0; i < n; ++i) sum[i] = sum[i] * (1.0f / total[i]);
  return sum;
}

// Each converted vertex posed the way the skinning shader does it.
std::vector<Vector3> SkinConverted(const Mesh* mesh, const SkinInfo* skin, const std::vector<BoneCombination>& table,
                                   std::uint32_t influences, const std::vector<Matrix>& pose) {
  std::vector<Vector3> out(mesh->GetNumVertices());
  for (const BoneCombination& bc : table) {
    for (std::uint32_t n = bc.VertexStart; n < bc.VertexStart + bc.VertexCount; ++n) {
      const std::uint8_t* v = mesh->GetVertexData() + std::size_t(n) * mesh->GetNumBytesPerVertex();
      const float* w = reinterpret_cast<const float*>(v + 12);
      // Only influences - 1 weights are stored after the 12-byte position, followed by the four
      // index bytes. With 3 influences the weights are at 12 and 16 and the indices at 20; with 1
      // there are no weights and the indices are at 12.
      const std::uint8_t* index = v + 12 + 4 * (influences - 1);
      float last = 1;
      Vector3 sum{0, 0, 0};
      for (std::uint32_t i = 0; i < influences; ++i) {
        // The last weight is what the stored ones leave of 1: after 0.5 and 0.3 it is 0.2, and
        // with a single influence it is 1.
        const float weight = i + 1 < influences ? w[i] : last;
        last -= weight;
        // The index byte selects a slot in this combination's palette, not a bone of the skeleton.
        // Since at() throws past the end, even an entry with zero weight must hold a valid slot.
        const std::uint32_t bone = bc.BoneId.at(index[i]);
        // Skipped before the bone is used, since a zero-weight entry may point at a slot marked
        // kUnusedBone, which is no index into pose.
        if (weight == 0) continue;
        EXPECT_NE(bone, kUnusedBone);
        sum += Apply(reinterpret_cast<const float*>(v), *skin->GetBoneOffsetMatrix(bone) * pose[bone]) * weight;
      }
      out[n] = sum;
    }
  }
  return out;
}

}  // namespace

TEST(IndexedBlendedMesh, converted_vertices_pose_like_their_source_and_palettes_fit) {
  // The palette must hold the worst face, the smaller of bones and 3 * maxInfluences: 12 of 26 in
  // the second case, 9 of 12 in the last, all 5 bones in the fourth. A new case below that limit
  // may be refused instead of converted.
  struct Case {
    std::uint32_t bones, palette, maxInfluences, materials;
  } cases[] = {{20, 20, 4, 1}, {60, 26, 4, 3}, {60, 26, 1, 2}, {5, 5, 2, 1}, {40, 12, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bones << " bones, palette " << c.palette);
    SkinnedMesh s;
    MakeSkinned(s, c.bones, 300, 500, c.materials, c.maxInfluences, c.bones * 7 + c.palette);
    Mesh* converted = nullptr;
    std::uint32_t influences = 0;
    std::vector<BoneCombination> table;
    std::vector<std::uint32_t> remap;
    ASSERT_EQ(s.skin->ConvertToIndexedBlendedMesh(s.mesh, MESH_MANAGED, c.palette, nullptr, &influences, &table,
                                                  &remap, &converted),
              S_OK);
    std::uint32_t sourceMost = 0;
    s.skin->GetMaxVertexInfluences(&sourceMost);
    // Holds because no case goes beyond four influences per vertex, the number the conversion
    // keeps.
    EXPECT_EQ(influences, sourceMost);
    EXPECT_EQ(converted->GetFVF() & FVF_LASTBETA_UBYTE4, FVF_LASTBETA_UBYTE4);
    EXPECT_EQ(converted->GetNumFaces(), s.mesh->GetNumFaces());
    // remap gives the source vertex of each converted one. This is an ASSERT because the last loop
    // uses remap's size to index the posed vertices.
    ASSERT_EQ(remap.size(), converted->GetNumVertices());

    // Every combination uses at most the palette; faces keep their material
    // and only address their own combination's vertices.
    std::vector<std::uint32_t> facesPerMaterial(c.materials, 0), sourcePerMaterial(c.materials, 0);
    const std::uint32_t* srcAttr = s.mesh->GetAttributeData();
    for (std::uint32_t f = 0; f < s.mesh->GetNumFaces(); ++f) ++sourcePerMaterial[srcAttr[f]];
    for (std::size_t g = 0; g < table.size(); ++g) {
      const BoneCombination& bc = table[g];
      ASSERT_EQ(bc.BoneId.size(), c.palette);
      std::set<std::uint32_t> used(bc.BoneId.begin(), bc.BoneId.end());
      // The list has the full palette length, and its free slots hold kUnusedBone, which must not
      // count as a bone.
      used.erase(kUnusedBone);
      EXPECT_LE(used.size(), c.palette);
      facesPerMaterial[bc.AttribId] += bc.FaceCount;
      for (std::uint32_t f = bc.FaceStart; f < bc.FaceStart + bc.FaceCount; ++f) {
        // A converted face's attribute is the number of its combination; the source material
        // survives only in AttribId.
        EXPECT_EQ(converted->GetAttributeData()[f], g);
        for (int k = 0; k < 3; ++k) {
          const std::uint32_t v = converted->GetIndex(f, k);
          EXPECT_GE(v, bc.VertexStart);
          EXPECT_LT(v, bc.VertexStart + bc.VertexCount);
        }
      }
    }
    // Comparing counts per material shows a face that was lost, doubled or given to the wrong
    // material.
    EXPECT_EQ(facesPerMaterial, sourcePerMaterial);
    std::uint32_t ranges = 0;
    // A null table asks for the number of ranges only.
    converted->GetAttributeTable(nullptr, &ranges);
    EXPECT_EQ(ranges, table.size());
    // With more bones than slots at least one material has to be split. This relies on the random
    // faces of a material touching many bones; a sparse mesh could fit without a split.
    if (c.bones > c.palette) { EXPECT_GT(table.size(), c.materials); }

    // Faces of the converted mesh are the source's triangles, posed alike.
    const std::vector<Matrix> pose = RandomPose(c.bones, 99);
    const std::vector<Vector3> expect = SkinSource(s, pose);
    const std::vector<Vector3> got = SkinConverted(converted, s.skin, table, influences, pose);
    for (std::uint32_t n = 0; n < remap.size(); ++n) {
      // The two sides add the same products in a different order and with differently rounded
      // weights, so they agree only within a tolerance.
      const Vector3 d = got[n] - expect[remap[n]];
      ASSERT_LT(Vec3Length(&d), 1e-4f) << "vertex " << n << " from " << remap[n];
    }
    converted->Release();
  }
}

TEST(IndexedBlendedMesh, a_vertex_keeps_its_four_strongest_bones) {
  SkinnedMesh s;
  ASSERT_EQ(CreateMeshFVF(1, 3, 0, kSourceFvf, &s.mesh), S_OK);
  std::uint16_t* idx = nullptr;
  s.mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
  idx[0] = 0, idx[1] = 1, idx[2] = 2;
  ASSERT_EQ(CreateSkinInfoFVF(3, kSourceFvf, 6, &s.skin), S_OK);
  // Bones 2 and 5 tie at 0.2 and are expected in bone order. The influences are set on vertex 0
  // alone, so the conversion must also accept vertices 1 and 2, which have none.
  const float weights[6] = {0.05f, 0.3f, 0.2f, NAN, 0.25f, 0.2f};
  for (std::uint32_t b = 0; b < 6; ++b) {
    const std::uint32_t v = 0;
    s.skin->SetBoneInfluence(b, 1, &v, &weights[b]);
  }
  Mesh* converted = nullptr;
  std::uint32_t influences = 0;
  std::vector<BoneCombination> table;
  ASSERT_EQ(s.skin->ConvertToIndexedBlendedMesh(s.mesh, 0, 6, nullptr, &influences, &table, nullptr, &converted),
            S_OK);
  EXPECT_EQ(influences, 4u);
  EXPECT_EQ(converted->GetFVF() & FVF_POSITION_MASK, FVF_XYZB4);
  // Vertex 0: bones 1, 4, 2, 5 (the 0.05 and the NaN dropped), weights scaled to 1.
  const std::uint8_t* v = converted->GetVertexData();
  const float* w = reinterpret_cast<const float*>(v + 12);
  // Of the four betas three are float weights and the last holds the index bytes: 12 + 3 * 4 = 24.
  const std::uint8_t* index = v + 24;
  const std::uint32_t bones[4] = {1, 4, 2, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table[0].BoneId[index[i]], bones[i]);
  // The kept weights sum to 0.3 + 0.25 + 0.2 + 0.2 = 0.95. The fourth is not stored: it is what
  // the other three leave of 1, about 0.21.
  EXPECT_NEAR(w[0], 0.3f / 0.95f, 1e-6);
  EXPECT_NEAR(w[1], 0.25f / 0.95f, 1e-6);
  EXPECT_NEAR(w[2], 0.2f / 0.95f, 1e-6);
  converted->Release();
}

TEST(IndexedBlendedMesh, bad_input_is_refused_without_a_mesh) {
  SkinnedMesh s;
  MakeSkinned(s, 8, 10, 6, 1, 4, 3);
  SkinnedMesh other;
  MakeSkinned(other, 8, 11, 6, 1, 4, 3);
  // Starts as a bogus non-null pointer, so the null check after the first refusal shows that the
  // call cleared it.
  Mesh* out = reinterpret_cast<Mesh*>(1);
  EXPECT_EQ(s.skin->ConvertToIndexedBlendedMesh(other.mesh, 0, 8, nullptr, nullptr, nullptr, nullptr, &out),
            D3DERR_INVALIDCALL);  // vertex count differs
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(s.skin->ConvertToIndexedBlendedMesh(s.mesh, 0, 0, nullptr, nullptr, nullptr, nullptr, &out),
            D3DERR_INVALIDCALL);  // empty palette
  EXPECT_EQ(s.skin->ConvertToIndexedBlendedMesh(nullptr, 0, 8, nullptr, nullptr, nullptr, nullptr, &out),
            D3DERR_INVALIDCALL);
  // A face needing more bones than the palette holds.
  EXPECT_EQ(s.skin->ConvertToIndexedBlendedMesh(s.mesh, 0, 2, nullptr, nullptr, nullptr, nullptr, &out),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(out, nullptr);
  // A face index past the vertices.
  std::uint16_t* idx = nullptr;
  s.mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
  // The second corner of the second face. Ten vertices end at index 9, so 10 is the first one past
  // them, and a palette of 8 holds every bone, which rules out the palette as the reason for
  // refusal.
  idx[4] = 10;
  EXPECT_EQ(s.skin->ConvertToIndexedBlendedMesh(s.mesh, 0, 8, nullptr, nullptr, nullptr, nullptr, &out),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(out, nullptr);
}

TEST(IndexedBlendedMesh, a_format_clone_keeps_weights_and_bone_indices) {
  SkinnedMesh s;
  MakeSkinned(s, 8, 30, 20, 1, 3, 5);
  Mesh* converted = nullptr;
  std::uint32_t influences = 0;
  ASSERT_EQ(s.skin->ConvertToIndexedBlendedMesh(s.mesh, 0, 8, nullptr, &influences, nullptr, nullptr, &converted),
            S_OK);
  // The clone's format below names three betas, so it matches the converted layout only with
  // exactly three influences.
  ASSERT_EQ(influences, 3u);
  Mesh* clone = nullptr;
  // The added colour comes after the normal and before the texture coordinates, so the stride
  // grows while everything up to the normal keeps its offset.
  const std::uint32_t fvf = FVF_XYZB3 | FVF_NORMAL | FVF_TEX1 | FVF_LASTBETA_UBYTE4 | FVF_DIFFUSE;
  ASSERT_EQ(converted->CloneMeshFVF(0, fvf, &clone), S_OK);
  for (std::uint32_t v = 0; v < converted->GetNumVertices(); ++v) {
    const std::uint8_t* a = converted->GetVertexData() + std::size_t(v) * converted->GetNumBytesPerVertex();
    const std::uint8_t* b = clone->GetVertexData() + std::size_t(v) * clone->GetNumBytesPerVertex();
    // 12 bytes of position, 8 of weights and 4 of indices make 24, plus 12 for the normal; the
    // texture coordinates behind them have moved and are not compared.
    EXPECT_EQ(std::memcmp(a, b, 24 + 12), 0) << v;  // position, weights, indices, normal
  }
  clone->Release();
  converted->Release();
}
