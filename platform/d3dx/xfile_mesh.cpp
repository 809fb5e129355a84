// Mesh objects of text X files: vertices, faces, normals, texture
// coordinates, materials and skin weights into a mesh and its skin information.
#include "platform/d3dx/xfile_mesh.h"

#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/d3dx/limits.h"

namespace d3dx::xfile {

// Gives up the object's references, so an early return from BuildMesh needs no clean-up of its
// own, even when the mesh exists and the skin does not.
BuiltMesh::~BuiltMesh() {
  SafeRelease(mesh);
  SafeRelease(skin);
}

// Names are compared exactly and the first match wins when two materials share a name. The result
// points into the parsed tree and is not owned.
const Object* MaterialTable::Find(const std::string& name) const {
  for (const Object* o : named)
    if (o->name == name) return o;
  return nullptr;
}

namespace {

// Marks a vertex that has no normal yet, and a triangle edge that has no neighbour.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// The material count is read without a minimum of data per material, so this limit is what bounds
// the arrays sized from it.
inline constexpr std::uint32_t kMaxMaterials = 65536;

// Expects 11 numbers in this order: four for the face colour, one for power, three for specular
// and three for emissive. The texture comes back empty when no child names one.
bool ReadMaterial(const Object& o, Material& m, std::string& texture, std::string& error) {
  NumberReader r(o);
  Material9& c = m.MatD3D;
  if (!(r.Float(c.Diffuse.r) && r.Float(c.Diffuse.g) && r.Float(c.Diffuse.b) && r.Float(c.Diffuse.a) &&
        r.Float(c.Power) && r.Float(c.Specular.r) && r.Float(c.Specular.g) && r.Float(c.Specular.b) &&
        r.Float(c.Emissive.r) && r.Float(c.Emissive.g) && r.Float(c.Emissive.b))) {
    error = "material '" + o.name + "' is incomplete";
    return false;
  }
  // The file gives only three components for these two colours, so alpha is filled in.
  c.Specular.a = 1;
  c.Emissive.a = 1;
  texture.clear();
  for (const Object& child : o.children) {
    if ((child.type == "TextureFilename" || child.type == "TextureFileName") && !child.strings.empty()) {
      texture = child.strings[0];
      break;
    }
  }
  return true;
}

// Faces of differing size stored flat. A quad followed by a triangle gives start = {0, 4, 7}, so
// Count(0) is 4 and Count(1) is 3.
struct Corners {
  std::vector<std::uint32_t> start;    // first corner of each face, plus one past the end
  std::vector<std::uint32_t> vertex;   // per corner: vertex index
  std::uint32_t Count(std::size_t face) const { return start[face + 1] - start[face]; }
};

// Serves both mesh faces and normal faces: `limit` is the number of vertices or normals that the
// indices may refer to, and `what` only words the message. Each face needs at least 4 numbers, its
// corner count and three corners.
bool ReadFaces(NumberReader& r, std::uint32_t limit, Corners& faces, std::uint32_t& numFaces,
               const char* what, std::string& error) {
  if (!r.Count(numFaces, kMaxXFaces, 4)) {
    error = std::string("bad face count in ") + what;
    return false;
  }
  faces.start.reserve(numFaces + 1);
  faces.start.push_back(0);
  for (std::uint32_t f = 0; f < numFaces; ++f) {
    std::uint32_t n;
    // Faces under three corners are refused, which the later triangle count relies on when it
    // subtracts 2 from each face.
    if (!r.Count(n, kMaxXFaceCorners, 1) || n < 3) {
      error = std::string("bad corner count in ") + what;
      return false;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t v;
      if (!r.Index(v, limit)) {
        error = std::string("index out of range in ") + what;
        return false;
      }
      faces.vertex.push_back(v);
    }
    // The end of this face is also the start of the next, which is why `start` has one entry more
    // than there are faces.
    faces.start.push_back(static_cast<std::uint32_t>(faces.vertex.size()));
  }
  return true;
}

// One bone's influence as the file gives it: vertices[i] goes with weights[i], and the indices are
// those of the file, before any vertex is copied.
struct Weights {
  std::string bone;
  std::vector<std::uint32_t> vertices;
  std::vector<float> weights;
  Matrix offset;
};

// The numbers come as a count, all vertex indices, all weights, then the 16 values of the offset
// matrix. The count is checked at 2 numbers per entry, one index and one weight.
bool ReadSkinWeights(const Object& o, std::uint32_t numVertices, Weights& w, std::string& error) {
  if (o.strings.empty()) {
    error = "skin weights without a bone name";
    return false;
  }
  w.bone = o.strings[0];
  NumberReader r(o);
  std::uint32_t n;
  if (!r.Count(n, kMaxXVertices, 2)) {
    error = "bad weight count for bone '" + w.bone + "'";
    return false;
  }
  w.vertices.resize(n);
  w.weights.resize(n);
  for (auto& v : w.vertices) {
    if (!r.Index(v, numVertices)) {
      error = "weighted vertex out of range for bone '" + w.bone + "'";
      return false;
    }
  }
  for (auto& x : w.weights)
    if (!r.Float(x)) return error = "weights cut short", false;
  for (int i = 0; i < 16; ++i)
    if (!r.Float(w.offset.m[i / 4][i % 4])) return error = "offset matrix cut short", false;
  return true;
}

}  // namespace

// Reads and checks the whole object first, then splits vertices, fills the mesh buffers, derives
// adjacency and builds the skin. On failure `out` may be partly filled, and its destructor
// releases what it holds.
bool BuildMesh(const Object& o, std::uint32_t options, const MaterialTable& table, BuiltMesh& out,
               std::string& error) {
  try {
    NumberReader r(o);
    std::uint32_t numVertices;
    if (!r.Count(numVertices, kMaxXVertices, 3) || numVertices == 0) {
      error = "bad vertex count in mesh '" + o.name + "'";
      return false;
    }
    // Sizing the array from the file is reasonable only because Count has checked the number
    // first.
    std::vector<Vector3> positions(numVertices);
    for (auto& p : positions)
      if (!(r.Float(p.x) && r.Float(p.y) && r.Float(p.z))) return error = "vertices cut short", false;
    Corners faces;
    std::uint32_t numFaces;
    if (!ReadFaces(r, numVertices, faces, numFaces, "mesh faces", error)) return false;
    if (numFaces == 0) return error = "mesh '" + o.name + "' has no faces", false;

    // Child objects.
    std::vector<Vector3> normals;
    // Runs parallel to `faces`: entry i of both vertex arrays describes the same corner, once the
    // face counts and the corners per face have been found equal.
    Corners normalFaces;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> faceMaterial;
    std::vector<Weights> bones;
    bool hasMaterialList = false;
    for (const Object& child : o.children) {
      NumberReader c(child);
      if (child.type == "MeshNormals") {
        std::uint32_t n, nf;
        if (!c.Count(n, kMaxXVertices, 3)) return error = "bad normal count", false;
        normals.resize(n);
        for (auto& v : normals)
          if (!(c.Float(v.x) && c.Float(v.y) && c.Float(v.z))) return error = "normals cut short", false;
        if (!ReadFaces(c, n, normalFaces, nf, "normal faces", error)) return false;
        if (nf != numFaces) return error = "normal faces do not match the mesh faces", false;
        for (std::uint32_t f = 0; f < numFaces; ++f)
          if (normalFaces.Count(f) != faces.Count(f))
            return error = "normal face corners do not match the mesh faces", false;
      } else if (child.type == "MeshTextureCoords") {
        std::uint32_t n;
        // Texture coordinates belong to vertices, not corners, so there must be exactly one pair
        // per vertex.
        if (!c.Count(n, kMaxXVertices, 2) || n != numVertices)
          return error = "texture coordinates do not match the vertices", false;
        uvs.resize(n);
        for (auto& v : uvs)
          if (!(c.Float(v.x) && c.Float(v.y))) return error = "texture coordinates cut short", false;
      } else if (child.type == "MeshMaterialList") {
        hasMaterialList = true;
        std::uint32_t numMaterials, numIndices;
        // Fewer indices than faces are accepted, and the faces left over are given a material when
        // the triangles are written.
        if (!c.Count(numMaterials, kMaxMaterials, 0) || !c.Count(numIndices, kMaxXFaces, 1) ||
            numIndices > numFaces)
          return error = "bad material list counts", false;
        faceMaterial.resize(numIndices);
        for (auto& m : faceMaterial)
          if (!c.Index(m, numMaterials)) return error = "face material out of range", false;
        // Collects inline and referenced materials in file order, since the face indices count
        // through both kinds together. Any beyond numMaterials are ignored.
        std::vector<const Object*> given;
        for (const Object& m : child.children) {
          if (m.reference) {
            const Object* named = table.Find(m.name);
            if (!named) return error = "unknown material '" + m.name + "'", false;
            given.push_back(named);
          } else if (m.type == "Material") {
            given.push_back(&m);
          }
        }
        if (given.size() < numMaterials)
          return error = "material list names more materials than it gives", false;
        out.materials.resize(numMaterials);
        out.textureNames.resize(numMaterials);
        for (std::uint32_t i = 0; i < numMaterials; ++i)
          if (!ReadMaterial(*given[i], out.materials[i], out.textureNames[i], error)) return false;
      } else if (child.type == "SkinWeights") {
        bones.emplace_back();
        if (!ReadSkinWeights(child, numVertices, bones.back(), error)) return false;
      }
    }
    (void)hasMaterialList;
    // The pointers lead into out.textureNames, so they are set only after the child loop, when
    // that vector is no longer resized. They are valid as long as `out` keeps its strings.
    for (std::size_t i = 0; i < out.materials.size(); ++i)
      out.materials[i].pTextureFilename =
          out.textureNames[i].empty() ? nullptr : out.textureNames[i].data();

    // Vertices: the file's vertices keep their indices; a corner whose normal
    // differs from the one its vertex already has gets a copy of the vertex.
    const bool hasNormals = !normals.empty();
    // vertexNormal holds the normal chosen for each output vertex and newToOld the file vertex it
    // came from. Both grow together, so their indices always match.
    std::vector<std::uint32_t> vertexNormal(numVertices, kNone);
    std::vector<std::uint32_t> newToOld(numVertices);
    for (std::uint32_t v = 0; v < numVertices; ++v) newToOld[v] = v;
    std::vector<std::uint32_t> cornerVertex(faces.vertex);
    if (hasNormals) {
      // Finds the copy already made for a pair of vertex and normal, with the vertex in the upper
      // 32 bits of the key. In a mesh of 8 vertices, let vertex 5 meet normals 2, 7 and 7: the
      // first corner keeps 5, the second creates vertex 8 and the third reuses it.
      std::unordered_map<std::uint64_t, std::uint32_t> copies;
      for (std::size_t i = 0; i < cornerVertex.size(); ++i) {
        const std::uint32_t v = faces.vertex[i], n = normalFaces.vertex[i];
        if (vertexNormal[v] == kNone) vertexNormal[v] = n;
        if (vertexNormal[v] == n) continue;
        const std::uint64_t key = (std::uint64_t(v) << 32) | n;
        // The offered value is the index the copy would get if appended now; when the pair is
        // already known it is dropped and the older index is used.
        auto [it, added] = copies.try_emplace(key, static_cast<std::uint32_t>(newToOld.size()));
        if (added) {
          newToOld.push_back(v);
          vertexNormal.push_back(n);
        }
        cornerVertex[i] = it->second;
      }
    }
    const std::uint32_t outVertices = static_cast<std::uint32_t>(newToOld.size());

    std::uint32_t numTriangles = 0;
    // A face of n corners makes a fan of n - 2 triangles, so a quad and a pentagon give 2 + 3 = 5.
    for (std::uint32_t f = 0; f < numFaces; ++f) numTriangles += faces.Count(f) - 2;

    // The flags must agree with the copying below, which writes position, then normal, then
    // texture coordinates. With all three present, the coordinates start at byte 24.
    std::uint32_t fvf = FVF_XYZ | (hasNormals ? FVF_NORMAL : 0) | (uvs.empty() ? 0 : FVF_TEX1);
    HRESULT hr = CreateMeshFVF(numTriangles, outVertices, options, fvf, &out.mesh);
    if (Failed(hr)) return error = "mesh could not be created", false;

    std::uint8_t* vb = nullptr;
    out.mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vb));
    const std::uint32_t stride = out.mesh->GetNumBytesPerVertex();
    for (std::uint32_t v = 0; v < outVertices; ++v) {
      std::uint8_t* dst = vb + std::size_t(v) * stride;
      const std::uint32_t old = newToOld[v];
      std::memcpy(dst, &positions[old], 12);
      std::size_t at = 12;
      if (hasNormals) {
        // A vertex that no face uses never received a normal and gets a zero one.
        const Vector3 n = vertexNormal[v] == kNone ? Vector3{0, 0, 0} : normals[vertexNormal[v]];
        std::memcpy(dst + at, &n, 12);
        at += 12;
      }
      if (!uvs.empty()) std::memcpy(dst + at, &uvs[old], 8);
    }
    out.mesh->UnlockVertexBuffer();

    // Triangle fans, their attributes and the triangles' file vertices (for adjacency).
    void* ib = nullptr;
    std::uint32_t* attributes = nullptr;
    out.mesh->LockIndexBuffer(0, &ib);
    out.mesh->LockAttributeBuffer(0, &attributes);
    // Keeps the file's vertex index for each triangle corner, while the index buffer receives the
    // split index. The adjacency step needs the former.
    std::vector<std::uint32_t> fileCorners;
    fileCorners.reserve(std::size_t(numTriangles) * 3);
    std::uint32_t t = 0;
    for (std::uint32_t f = 0; f < numFaces; ++f) {
      const std::uint32_t s = faces.start[f];
      // Faces past the end of the list take its last entry: indices {0, 2} over four faces give 0,
      // 2, 2, 2. Without a list every face gets 0.
      const std::uint32_t material =
          faceMaterial.empty() ? 0 : faceMaterial[std::min<std::size_t>(f, faceMaterial.size() - 1)];
      // Each triangle starts at the face's first corner. A quad whose corners begin at 4 becomes
      // (4, 5, 6) and (4, 6, 7).
      for (std::uint32_t k = 1; k + 1 < faces.Count(f); ++k, ++t) {
        const std::uint32_t tri[3] = {s, s + k, s + k + 1};
        for (int c = 0; c < 3; ++c) {
          const std::uint32_t index = cornerVertex[tri[c]];
          // The buffer's element width depends on the mesh, so the pointer has to be cast to match
          // before indexing.
          if (out.mesh->Uses32BitIndices())
            static_cast<std::uint32_t*>(ib)[t * 3 + c] = index;
          else
            static_cast<std::uint16_t*>(ib)[t * 3 + c] = static_cast<std::uint16_t>(index);
          fileCorners.push_back(faces.vertex[tri[c]]);
        }
        attributes[t] = material;
      }
    }
    out.mesh->UnlockIndexBuffer();
    out.mesh->UnlockAttributeBuffer();

    // Adjacency over the file's vertices, so that split copies stay neighbours.
    out.adjacency.assign(std::size_t(numTriangles) * 3, kNone);
    // Maps each edge to the first triangle corner that used it.
    std::unordered_map<std::uint64_t, std::uint32_t> edges;
    edges.reserve(std::size_t(numTriangles) * 3);
    for (std::uint32_t e = 0; e < numTriangles * 3; ++e) {
      const std::uint32_t tri = e / 3;
      // Entry e stands for the edge from corner e to the next corner of the same triangle,
      // wrapping at the end: e = 5 lies in triangle 1 and runs from corner 5 to corner 3.
      const std::uint32_t a = fileCorners[e], b = fileCorners[tri * 3 + (e % 3 + 1) % 3];
      // The smaller index goes first, so that two triangles running along the edge in opposite
      // directions produce the same key.
      const std::uint64_t key = (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
      auto [it, added] = edges.try_emplace(key, e);
      // Only the first two triangles on an edge become neighbours; a third finds the entry taken
      // and keeps kNone. An edge that repeats within one triangle is not paired with itself.
      if (!added && out.adjacency[it->second] == kNone && it->second / 3 != tri) {
        out.adjacency[it->second] = tri;
        out.adjacency[e] = it->second / 3;
      }
    }

    // Skin weights follow every copy of a weighted vertex.
    if (!bones.empty()) {
      hr = CreateSkinInfoFVF(outVertices, fvf, static_cast<std::uint32_t>(bones.size()), &out.skin);
      if (Failed(hr)) return error = "skin information could not be created", false;
      std::vector<std::vector<std::uint32_t>> copiesOf;
      // Lists the copies of each file vertex. It stays empty when nothing was split, and the loop
      // below tests for that before indexing it.
      if (outVertices > numVertices) {
        copiesOf.resize(numVertices);
        for (std::uint32_t v = numVertices; v < outVertices; ++v) copiesOf[newToOld[v]].push_back(v);
      }
      for (std::uint32_t b = 0; b < bones.size(); ++b) {
        Weights& w = bones[b];
        std::vector<std::uint32_t> vertices;
        std::vector<float> weights;
        // If vertex 5 has weight 0.5 and was copied to vertex 8, both are listed with 0.5. Without
        // this the copy would not follow the bone and the surface would tear along the split.
        for (std::size_t i = 0; i < w.vertices.size(); ++i) {
          vertices.push_back(w.vertices[i]);
          weights.push_back(w.weights[i]);
          if (!copiesOf.empty())
            for (std::uint32_t copy : copiesOf[w.vertices[i]]) {
              vertices.push_back(copy);
              weights.push_back(w.weights[i]);
            }
        }
        out.skin->SetBoneName(b, w.bone.c_str());
        out.skin->SetBoneOffsetMatrix(b, &w.offset);
        if (Failed(out.skin->SetBoneInfluence(b, static_cast<std::uint32_t>(vertices.size()),
                                              vertices.data(), weights.data())))
          return error = "bad skin weights", false;
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    error = "out of memory reading a mesh";
    return false;
  }
}

}  // namespace d3dx::xfile
