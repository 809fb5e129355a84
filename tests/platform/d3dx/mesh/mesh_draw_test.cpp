// Drawing mesh subsets on the headless device: only the faces of the asked
// subset appear, with or without a subset table, and a write through a lock
// reaches the next draw.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3dx/mesh.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

namespace {

using testsupport::RegionIs;

// Three floats and a 32-bit colour, 16 bytes in the order kFvf names, because SetUp copies an
// array of these over the locked vertex buffer as raw bytes.
struct Vertex {
  float x, y, z;
  std::uint32_t colour;
};

constexpr std::uint32_t kFvf = d3dx::FVF_XYZ | d3dx::FVF_DIFFUSE;
constexpr gfx::Color32 kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class MeshDraw : public testsupport::GfxTest {
 protected:
  // Two quads in clip space (identity transforms): the left half red with
  // attribute 0, the right half green with attribute 1.
  void SetUp() override {
    GfxTest::SetUp();
    ASSERT_EQ(d3dx::CreateMeshFVF(4, 8, 0, kFvf, &m_mesh), d3dx::S_OK);
    Vertex* v = nullptr;
    m_mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    // The quads meet at x = 0 but share no vertices, so each keeps one flat colour: 0 to 3 are
    // red, 4 to 7 green.
    const Vertex quads[8] = {{-1, 1, 0.5f, kRed}, {0, 1, 0.5f, kRed},   {-1, -1, 0.5f, kRed}, {0, -1, 0.5f, kRed},
                             {0, 1, 0.5f, kGreen}, {1, 1, 0.5f, kGreen}, {0, -1, 0.5f, kGreen}, {1, -1, 0.5f, kGreen}};
    std::memcpy(v, quads, sizeof quads);
    std::uint16_t* i = nullptr;
    m_mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&i));
    const std::uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    std::memcpy(i, indices, sizeof indices);
    std::uint32_t* a = nullptr;
    m_mesh->LockAttributeBuffer(0, &a);
    const std::uint32_t attributes[4] = {0, 0, 1, 1};
    std::memcpy(a, attributes, sizeof attributes);
    // With culling off the winding doesn't matter, with lighting off the vertex colours show as
    // given, and with the depth test off DrawOnly need clear just the colour target.
    m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
    m_device->SetRenderState(gfx::rs::kLighting, 0);
    m_device->SetRenderState(gfx::rs::kZEnable, 0);
  }
  void TearDown() override { d3dx::SafeRelease(m_mesh); }

  // Clears to black first, so a face left by an earlier draw can't pass for one of this subset.
  gfx::Image DrawOnly(std::uint32_t subset) {
    m_device->Clear(0, nullptr, gfx::clear::kTarget, kBlack, 1, 0);
    EXPECT_EQ(m_mesh->DrawSubset(m_device.Get(), subset), d3dx::S_OK);
    return m_device.ReadTarget();
  }

  d3dx::Mesh* m_mesh = nullptr;
};

}  // namespace

TEST_F(MeshDraw, a_subset_draws_only_its_own_faces_with_or_without_a_subset_table) {
  for (bool table : {false, true}) {
    if (table) {
      // Each range reads attribute, first face, face count, first vertex, vertex count: subset 1
      // is faces 2 and 3 over vertices 4 to 7.
      const d3dx::AttributeRange ranges[2] = {{0, 0, 2, 0, 4}, {1, 2, 2, 4, 4}};
      ASSERT_EQ(m_mesh->SetAttributeTable(ranges, 2), d3dx::S_OK);
    }
    gfx::Image image = DrawOnly(1);
    EXPECT_TRUE(RegionIs(image, 0, 0, 32, 64, kBlack)) << "table " << table;
    EXPECT_TRUE(RegionIs(image, 32, 0, 64, 64, kGreen)) << "table " << table;
    image = DrawOnly(0);
    EXPECT_TRUE(RegionIs(image, 0, 0, 32, 64, kRed)) << "table " << table;
    EXPECT_TRUE(RegionIs(image, 32, 0, 64, 64, kBlack)) << "table " << table;
    EXPECT_TRUE(RegionIs(DrawOnly(7), 0, 0, 64, 64, kBlack)) << "an id no face carries draws nothing";
  }
}

TEST_F(MeshDraw, what_a_lock_writes_reaches_the_next_draw) {
  // Draws once before the write, so that vertex data kept from this first draw would show up as
  // red in the second.
  DrawOnly(0);
  Vertex* v = nullptr;
  m_mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  for (int i = 0; i < 4; ++i) v[i].colour = kBlue;
  m_mesh->UnlockVertexBuffer();
  EXPECT_TRUE(RegionIs(DrawOnly(0), 0, 0, 32, 64, kBlue));
}

// SetUp has already filled the mesh, which leaves the null device as the one bad argument.
TEST_F(MeshDraw, drawing_needs_a_device) { EXPECT_EQ(m_mesh->DrawSubset(nullptr, 0), d3dx::D3DERR_INVALIDCALL); }
