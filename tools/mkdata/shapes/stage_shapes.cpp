/*
 * Appends hard-edged or exactly shaded shapes to a mesh, writing position, normal, texture
 * coordinate and an empty weight list for each vertex in one step. Quads carry the box, while the
 * dome and disc lay out their own vertex grids. Corners are not shared between quads, which is
 * what keeps the edges hard.
 */
#include "tools/mkdata/shapes/stage_shapes.h"

#include <cmath>

#include "tools/mkdata/shapes/shape_math.h"

namespace mkdata {

namespace {

using d3dx::Vector3;

// All four per-vertex arrays grow together, so an index means the same vertex in each of them.
std::uint32_t Vertex(SkinnedMesh& m, Vector3 p, Vector3 n, float u, float v) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back({u, v});
  m.weights.push_back({});
  return std::uint32_t(m.positions.size() - 1);
}

void Triangle(SkinnedMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t material) {
  m.triangles.push_back({a, b, c});
  m.faceMaterial.push_back(material);
}

}  // namespace

void AddQuad(SkinnedMesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, std::uint32_t material, float tile) {
  Vector3 ab = b - a, ad = d - a, n;
  d3dx::Vec3Cross(&n, &ab, &ad);
  n = Normalized(n);
  // A quad 6 by 3 with tile 2 repeats the texture 3 times along a-b and 1.5 times along a-d. Side
  // a-b gets the largest v, the bottom of the picture.
  const float su = tile > 0 ? d3dx::Vec3Length(&ab) / tile : 1, sv = tile > 0 ? d3dx::Vec3Length(&ad) / tile : 1;
  const std::uint32_t ia = Vertex(m, a, n, 0, sv), ib = Vertex(m, b, n, su, sv), ic = Vertex(m, c, n, su, 0),
                      id = Vertex(m, d, n, 0, 0);
  Triangle(m, ia, ib, ic, material);
  Triangle(m, ia, ic, id, material);
}

void AddBox(SkinnedMesh& m, Vector3 lo, Vector3 hi, std::uint32_t material, float tile, bool open) {
  // Corners 0 to 3 go round the bottom and 4 to 7 lie above them. lo must be below hi on every
  // axis, or faces turn inward.
  const Vector3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                        {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  AddQuad(m, p[3], p[2], p[6], p[7], material, tile);  // +z
  AddQuad(m, p[1], p[0], p[4], p[5], material, tile);  // -z
  AddQuad(m, p[2], p[1], p[5], p[6], material, tile);  // +x
  AddQuad(m, p[0], p[3], p[7], p[4], material, tile);  // -x
  AddQuad(m, p[7], p[6], p[5], p[4], material, tile);  // top
  if (!open) AddQuad(m, p[0], p[1], p[2], p[3], material, tile);
}

void AddSkyDome(SkinnedMesh& m, float radius, std::uint32_t material) {
  constexpr int kRings = 8, kSegments = 32;
  const std::uint32_t first = std::uint32_t(m.positions.size());
  for (int r = 0; r <= kRings; ++r) {
    const float lat = d3dx::kPi / 2 * float(r) / kRings;
    // The column at k = 32 repeats the place of column 0 but has u = 1, so the last segment does
    // not run the texture backwards.
    for (int k = 0; k <= kSegments; ++k) {
      const float lon = 2 * d3dx::kPi * float(k) / kSegments;
      const Vector3 out{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      // Seen from inside: the normals point to the centre.
      Vertex(m, out * radius, -out, float(k) / kSegments, 1 - float(r) / kRings);
    }
  }
  const std::uint32_t row = kSegments + 1;
  for (std::uint32_t r = 0; r < kRings; ++r)
    for (std::uint32_t k = 0; k < kSegments; ++k) {
      // a and b lie on the lower row, d and c above them; this order faces the centre. Adding
      // first allows for shapes already in the mesh.
      const std::uint32_t a = first + r * row + k, b = a + 1, c = a + row + 1, d = a + row;
      Triangle(m, a, b, c, material);
      Triangle(m, a, c, d, material);
    }
}

void AddDisc(SkinnedMesh& m, Vector3 centre, float radius, int segments, std::uint32_t material) {
  const Vector3 up{0, 1, 0};
  const std::uint32_t c = Vertex(m, centre, up, 0.5f, 0.5f);
  // One rim vertex more than there are segments, so the last triangle can use k + 2 without
  // wrapping. The texture coordinates trace the circle inscribed in the picture.
  for (int k = 0; k <= segments; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / float(segments);
    Vertex(m, centre + Vector3{radius * std::cos(a), 0, radius * std::sin(a)}, up, 0.5f + 0.5f * std::cos(a),
           0.5f + 0.5f * std::sin(a));
  }
  // Counter-clockwise seen from above, as the round stage's floor.
  for (int k = 0; k < segments; ++k) Triangle(m, c, c + std::uint32_t(k) + 2, c + std::uint32_t(k) + 1, material);
}

}  // namespace mkdata
