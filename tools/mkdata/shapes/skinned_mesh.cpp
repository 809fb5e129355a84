/*
 * Builds parts of a skinned mesh by appending vertices, bone weights and triangles to a
 * SkinnedMesh. Tubes and ellipsoids are rings of equal vertex count, joined into bands and closed
 * by fans round a pole; a strip is a flattened tube. Vertex indices are places in the mesh's own
 * arrays, so several shapes can follow one another in one mesh. The builders leave the normals
 * alone, so ComputeNormals has to run after the last shape.
 */
#include "tools/mkdata/shapes/skinned_mesh.h"

#include <algorithm>
#include <cmath>

#include "tools/mkdata/shapes/shape_math.h"

namespace mkdata {

namespace {

using d3dx::Vector3;

void AddTriangle(SkinnedMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t material) {
  m.triangles.push_back({a, b, c});
  m.faceMaterial.push_back(material);
}

// Positions and weights grow together, which keeps them parallel; normals and uvs are not extended
// here.
std::uint32_t AddVertex(SkinnedMesh& m, Vector3 p, const Weights& w) {
  m.positions.push_back(p);
  m.weights.push_back(w);
  return std::uint32_t(m.positions.size() - 1);
}

// Joins two rings of n vertices starting at a and b (faces wound so that the
// outside is counter-clockwise seen from outside in the model's right-handed
// space; the writer keeps the order).
void JoinRings(SkinnedMesh& m, std::uint32_t a, std::uint32_t b, int n, std::uint32_t material) {
  for (int i = 0; i < n; ++i) {
    // The last column wraps to vertex 0 (n = 8: 7 joins 0), so there is no seam and the normals
    // stay smooth all round.
    const std::uint32_t j = std::uint32_t((i + 1) % n);
    AddTriangle(m, a + i, b + i, b + j, material);
    AddTriangle(m, a + i, b + j, a + j, material);
  }
}

// Closes a ring with triangles to a pole. The flag flips the winding, because the same ring order
// faces opposite ways at the two ends of a shape.
void Fan(SkinnedMesh& m, std::uint32_t ring, int n, std::uint32_t pole, bool reverse, std::uint32_t material) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t j = std::uint32_t((i + 1) % n);
    if (reverse)
      AddTriangle(m, pole, ring + j, ring + i, material);
    else
      AddTriangle(m, pole, ring + i, ring + j, material);
  }
}

}  // namespace

Weights Rigid(int bone) { return {{bone, 1.0f}}; }

// The chain needs at least one joint, in ascending t. A t before the first joint still gets the
// first bone.
Weights ChainWeights(const std::vector<ChainJoint>& chain, float t, float blend) {
  // The segment t falls in.
  size_t k = 0;
  while (k + 1 < chain.size() && t >= chain[k + 1].t) ++k;
  Weights w;
  // Blend with the previous bone near joint k, or with the next near joint k+1.
  if (k > 0 && t < chain[k].t + blend) {
    // The share is one half exactly at the joint, so both branches meet there without a jump. With
    // joints at 0 and 1 and blend 0.2, t = 0.9 takes the branch below: SmoothStep(0.25) gives the
    // next bone about 0.16 and this one 0.84.
    const float s = SmoothStep((t - (chain[k].t - blend)) / (2 * blend));
    w = {{chain[k - 1].bone, 1 - s}, {chain[k].bone, s}};
  } else if (k + 1 < chain.size() && t > chain[k + 1].t - blend) {
    const float s = SmoothStep((t - (chain[k + 1].t - blend)) / (2 * blend));
    w = {{chain[k].bone, 1 - s}, {chain[k + 1].bone, s}};
  } else {
    w = {{chain[k].bone, 1.0f}};
  }
  // Drops negligible influences, then rescales the rest so that they sum to 1 again.
  w.erase(std::remove_if(w.begin(), w.end(), [](const auto& e) { return e.second < 1e-4f; }), w.end());
  float sum = 0;
  for (auto& e : w) sum += e.second;
  for (auto& e : w) e.second /= sum;
  return w;
}

void AddTube(SkinnedMesh& m, const std::vector<Station>& st, Vector3 side, int n, std::uint32_t material,
             bool capStart, bool capEnd) {
  const size_t count = st.size();
  std::vector<Vector3> tangents(count);
  for (size_t i = 0; i < count; ++i) {
    // The direction runs between the two neighbours, or along the single end segment at the first
    // and last station, so rings at a bend stand midway.
    const Vector3 a = st[i == 0 ? 0 : i - 1].centre, b = st[i + 1 < count ? i + 1 : i].centre;
    tangents[i] = Normalized(b - a);
  }
  std::vector<std::uint32_t> rings(count);
  for (size_t i = 0; i < count; ++i) {
    const Vector3 t = tangents[i];
    // Takes out the part of side that lies along the tube. A side parallel to the tube would leave
    // nothing and collapse the ring.
    const Vector3 u = Normalized(side - t * Dot(side, t));
    const Vector3 v = Cross(u, t);  // (u, v, t) right-handed: faces wind outwards
    rings[i] = std::uint32_t(m.positions.size());
    for (int k = 0; k < n; ++k) {
      const float a = 2 * d3dx::kPi * float(k) / float(n);
      AddVertex(m, st[i].centre + u * (std::cos(a) * st[i].ru) + v * (std::sin(a) * st[i].rv), st[i].weights);
    }
  }
  for (size_t i = 0; i + 1 < count; ++i) JoinRings(m, rings[i], rings[i + 1], n, material);
  // Rounded caps: one smaller ring and a pole beyond the end station.
  const auto cap = [&](size_t i, float dir, bool reverse) {
    const Vector3 t = tangents[i] * dir;
    const Vector3 u = Normalized(side - t * Dot(side, t));
    // Uses the tube's own tangent, not the flipped t, so that cap vertex k lines up with vertex k
    // of the end ring.
    const Vector3 v = Cross(u, tangents[i]);
    // The smaller half-width sets how far the cap bulges: for 2 by 1 the cap ring lies 0.55 out at
    // 1.6 by 0.8, and the pole 0.85 out.
    const float r = std::min(st[i].ru, st[i].rv);
    const std::uint32_t ring = std::uint32_t(m.positions.size());
    for (int k = 0; k < n; ++k) {
      const float a = 2 * d3dx::kPi * float(k) / float(n);
      AddVertex(m, st[i].centre + t * (0.55f * r) + u * (std::cos(a) * st[i].ru * 0.8f) +
                       v * (std::sin(a) * st[i].rv * 0.8f),
                st[i].weights);
    }
    const std::uint32_t pole = AddVertex(m, st[i].centre + t * (0.85f * r), st[i].weights);
    // The start cap lies behind its station, so the rings swap places to keep the faces outward.
    if (reverse) {
      JoinRings(m, ring, rings[i], n, material);
    } else {
      JoinRings(m, rings[i], ring, n, material);
    }
    Fan(m, ring, n, pole, !reverse, material);
  };
  if (capStart) cap(0, -1, true);
  if (capEnd) cap(count - 1, 1, false);
}

std::array<Vector3, 3> WorldAxes() { return {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}; }

void AddEllipsoid(SkinnedMesh& m, Vector3 c, Vector3 r, const std::array<Vector3, 3>& ax, int rings, int n,
                  std::uint32_t material, const Weights& w) {
  // Poles along the second axis.
  const std::uint32_t bottom = AddVertex(m, c - ax[1] * r.y, w);
  std::vector<std::uint32_t> starts;
  // The poles are separate vertices, so rings = 4 makes three rings, at -45, 0 and 45 degrees. At
  // least 2 is needed, or starts stays empty.
  for (int i = 1; i < rings; ++i) {
    const float lat = -d3dx::kPi / 2 + d3dx::kPi * float(i) / float(rings);
    starts.push_back(std::uint32_t(m.positions.size()));
    for (int k = 0; k < n; ++k) {
      const float lon = 2 * d3dx::kPi * float(k) / float(n);
      const float cl = std::cos(lat);
      AddVertex(m, c + ax[0] * (r.x * cl * std::cos(lon)) + ax[1] * (r.y * std::sin(lat)) +
                       ax[2] * (r.z * cl * std::sin(lon)),
                w);
    }
  }
  const std::uint32_t top = AddVertex(m, c + ax[1] * r.y, w);
  Fan(m, starts.front(), n, bottom, false, material);
  for (size_t i = 0; i + 1 < starts.size(); ++i) JoinRings(m, starts[i], starts[i + 1], n, material);
  Fan(m, starts.back(), n, top, true, material);
}

void AddStrip(SkinnedMesh& m, const std::vector<Vector3>& line, Vector3 normal, float width, float thickness,
              std::uint32_t material, const Weights& w) {
  // A flattened tube: the strip keeps a little depth so that it reads from the side.
  std::vector<Station> st;
  for (size_t i = 0; i < line.size(); ++i) {
    // Narrows the ends: three points get 0.775, 1 and 0.775 of the width.
    const float taper = 0.55f + 0.45f * std::sin(d3dx::kPi * (float(i) + 0.5f) / float(line.size()));
    // The normal serves as the tube's side, so thickness is a half-depth, while width is the full
    // width.
    st.push_back({line[i], thickness, width * 0.5f * taper, w});
  }
  AddTube(m, st, normal, 8, material, true, true);
}

void ComputeNormals(SkinnedMesh& m) {
  // Starting from zero lets this run again after more shapes are added.
  m.normals.assign(m.positions.size(), Vector3{0, 0, 0});
  for (const auto& t : m.triangles) {
    const Vector3 a = m.positions[t[0]], b = m.positions[t[1]], c = m.positions[t[2]];
    const Vector3 n = Cross(b - a, c - a);  // length = twice the area
    for (std::uint32_t i : t) m.normals[i] += n;
  }
  for (auto& n : m.normals) n = Normalized(n);
}

std::uint32_t AddMaterial(SkinnedMesh& m, d3dx::Color diffuse, float power, float specular) {
  MeshMaterial mat;
  mat.diffuse = diffuse;
  mat.power = power;
  mat.specular = {specular, specular, specular, 1};
  m.materials.push_back(mat);
  return std::uint32_t(m.materials.size() - 1);
}

}  // namespace mkdata

