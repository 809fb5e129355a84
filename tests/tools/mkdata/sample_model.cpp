/*
 * Loads a sample model's frame tree, poses it with a motion and skins it on the CPU into a plain
 * list of coloured triangles. Load must succeed first, as the other methods walk the tree it
 * builds. MotionSet turns the bytes from ReadSample into an animation set, Pose combines that set
 * with the tree into one world matrix per frame name, and SkinModel looks up each bone's matrix by
 * that name. The pose and the triangles are returned by value, while the containers stay part of
 * the model.
 */
#include "tests/tools/mkdata/sample_model.h"

#include <functional>

#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "platform/d3dx/xfile.h"
#include "tests/support/sample_data.h"

namespace mkdatatest {

// Frees the tree through the allocator that built it, so pointers from Containers() must not
// outlive the model.
SampleModel::~SampleModel() { d3dx::FrameDestroy(m_root, &m_allocator); }

// The folder is kept relative to the sample data, the form ReadSample takes:
// "ui/Thumbnail/step_003.x" gives "ui/Thumbnail".
bool SampleModel::Load(const std::string& relative, std::string* error) {
  const auto path = testsupport::SampleDataPath() / relative;
  m_folder = std::filesystem::path(relative).parent_path().generic_string();
  return d3dx::Succeeded(d3dx::LoadMeshHierarchyFromX(path, d3dx::MESH_32BIT, &m_allocator, nullptr, &m_root,
                                                      nullptr, error));
}

namespace {
// Visits a frame before its children and loops over siblings, so the recursion goes only as deep
// as the tree; a null frame ends it.
void Walk(const d3dx::Frame* f, const std::function<void(const d3dx::Frame*)>& visit) {
  for (; f; f = f->pFrameSibling) {
    visit(f);
    Walk(f->pFrameFirstChild, visit);
  }
}
}  // namespace

std::vector<std::string> SampleModel::FrameNames() const {
  std::vector<std::string> out;
  Walk(m_root, [&](const d3dx::Frame* f) { out.push_back(f->Name ? f->Name : ""); });
  return out;
}

std::vector<d3dx::MeshContainer*> SampleModel::Containers() const {
  std::vector<d3dx::MeshContainer*> out;
  Walk(m_root, [&](const d3dx::Frame* f) {
    for (d3dx::MeshContainer* c = f->pMeshContainer; c; c = c->pNextMeshContainer) out.push_back(c);
  });
  return out;
}

// Carries the parent's matrix down the tree, which Walk cannot do. A frame the set does not
// animate, or any frame when the set is null, keeps its own local matrix.
std::map<std::string, d3dx::Matrix> SampleModel::Pose(const d3dx::KeyframedAnimationSet* set, double seconds) const {
  std::map<std::string, d3dx::Matrix> out;
  std::function<void(const d3dx::Frame*, const d3dx::Matrix&)> walk = [&](const d3dx::Frame* f,
                                                                         const d3dx::Matrix& parent) {
    for (; f; f = f->pFrameSibling) {
      d3dx::Matrix local = f->TransformationMatrix;
      std::uint32_t index;
      if (set && d3dx::Succeeded(set->GetAnimationIndexByName(f->Name, &index))) {
        d3dx::Vector3 s, t;
        d3dx::Quaternion q;
        // The set loops, so a time past its end wraps round to the start.
        set->GetSRT(set->GetPeriodicPosition(seconds), index, &s, &q, &t);
        d3dx::MatrixFromSRT(&local, &s, &q, &t);
      }
      const d3dx::Matrix world = local * parent;
      out[f->Name] = world;
      walk(f->pFrameFirstChild, world);
    }
  };
  d3dx::Matrix identity;
  d3dx::MatrixIdentity(&identity);
  walk(m_root, identity);
  return out;
}

// Returns null if the image cannot be read, and then leaves motionOut alone. Otherwise the caller
// owns the set and must release it. The motion is moved out last because the registration reads
// its key arrays.
d3dx::KeyframedAnimationSet* MotionSet(const std::vector<std::uint8_t>& image, DxanmMotion* motionOut) {
  DxanmMotion motion;
  if (ReadDxanmImage(image.data(), image.size(), motion, 512) != DxanmStatus::kOk) return nullptr;
  d3dx::KeyframedAnimationSet* set = nullptr;
  d3dx::CreateKeyframedAnimationSet("motion", motion.ticksPerSecond, d3dx::PLAYBACK_LOOP,
                                    std::uint32_t(motion.bones.size()), 0, nullptr, &set);
  for (const DxanmBone& b : motion.bones)
    set->RegisterAnimationSRTKeys(b.name.c_str(), std::uint32_t(b.scale.size()), std::uint32_t(b.rotation.size()),
                                  std::uint32_t(b.translation.size()), b.scale.data(), b.rotation.data(),
                                  b.translation.data());
  if (motionOut) *motionOut = std::move(motion);
  return set;
}

namespace {

// The first texel of an uncompressed 32-bit TGA, or the fallback.
d3dx::Color FirstTexel(const std::string& relative, d3dx::Color fallback) {
  const std::vector<std::uint8_t> tga = ReadSample(relative);
  // Byte 2 is the image type and byte 16 the bits per pixel. A missing file reads as empty and so
  // takes the fallback too.
  if (tga.size() < 22 || tga[2] != 2 || tga[16] != 32) return fallback;
  const std::uint8_t* p = tga.data() + 18 + tga[0];
  // Texels are stored blue first, so the channels are swapped; alpha is forced to 1.
  return {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1};
}

}  // namespace

std::vector<PosedTriangle> SkinModel(const SampleModel& model, const std::map<std::string, d3dx::Matrix>& pose) {
  std::vector<PosedTriangle> out;
  std::map<std::string, d3dx::Color> texels;
  for (d3dx::MeshContainer* c : model.Containers()) {
    d3dx::Mesh* mesh = c->MeshData.pMesh;
    const std::uint32_t n = mesh->GetNumVertices();
    std::vector<d3dx::Vector3> posed(n), normals(n);
    const bool hasNormals = (mesh->GetFVF() & d3dx::FVF_NORMAL) != 0;
    const std::uint32_t normalOffset = hasNormals ? d3dx::GetFVFNormalOffset(mesh->GetFVF()) : 0;
    const auto normalOf = [&](std::uint32_t v) {
      if (!hasNormals) return d3dx::Vector3{0, 0, 0};
      const float* q = reinterpret_cast<const float*>(mesh->GetVertexData() +
                                                      std::size_t(v) * mesh->GetNumBytesPerVertex() + normalOffset);
      return d3dx::Vector3{q[0], q[1], q[2]};
    };
    d3dx::SkinInfo* skin = c->pSkinInfo;
    if (skin) {
      for (std::uint32_t b = 0; b < skin->GetNumBones(); ++b) {
        const BoneInfluences in = InfluencesOf(*skin, b);
        // The offset matrix takes a vertex from mesh space to the bone's space, and the pose takes
        // it on to the world. A bone whose name is not in the pose makes at() throw.
        const d3dx::Matrix m = *skin->GetBoneOffsetMatrix(b) * pose.at(skin->GetBoneName(b));
        for (size_t i = 0; i < in.vertices.size(); ++i) {
          const float* p = mesh->GetPosition(in.vertices[i]);
          d3dx::Vector3 v{p[0], p[1], p[2]}, moved, nv = normalOf(in.vertices[i]), turned;
          d3dx::Vec3TransformCoord(&moved, &v, &m);
          d3dx::Vec3TransformNormal(&turned, &nv, &m);
          // Adds up the weighted result of each bone: x = 4 at weight 0.25 and x = 8 at weight
          // 0.75 give 7. Blended normals can end up shorter than unit length, so users must
          // normalise them.
          posed[in.vertices[i]] += moved * in.weights[i];
          normals[in.vertices[i]] += turned * in.weights[i];
        }
      }
    } else {
      // Without skin info the vertices pass through as stored, and the pose plays no part.
      for (std::uint32_t v = 0; v < n; ++v) {
        const float* p = mesh->GetPosition(v);
        posed[v] = {p[0], p[1], p[2]};
        normals[v] = normalOf(v);
      }
    }
    std::uint32_t* attributes = nullptr;
    mesh->LockAttributeBuffer(0, &attributes);
    for (std::uint32_t f = 0; f < mesh->GetNumFaces(); ++f) {
      PosedTriangle t;
      for (int k = 0; k < 3; ++k) {
        t.p[k] = posed[mesh->GetIndex(f, std::uint32_t(k))];
        t.n[k] = normals[mesh->GetIndex(f, std::uint32_t(k))];
      }
      // An attribute beyond the material list falls back to material 0, so a container with faces
      // needs at least one material.
      const std::uint32_t a = attributes[f] < c->NumMaterials ? attributes[f] : 0;
      t.colour = c->pMaterials[a].MatD3D.Diffuse;
      // The texture's first texel stands for its whole surface and replaces the diffuse colour.
      // The map saves reading a file again for each face.
      if (const char* texture = c->pMaterials[a].pTextureFilename) {
        const std::string file = model.Folder() + "/" + texture;
        if (!texels.count(file)) texels[file] = FirstTexel(file, t.colour);
        t.colour = texels[file];
      }
      t.emissive = c->pMaterials[a].MatD3D.Emissive;
      out.push_back(t);
    }
  }
  return out;
}

// The arrays are sized first because the call fills the caller's memory; vertices[i] and
// weights[i] belong together.
BoneInfluences InfluencesOf(const d3dx::SkinInfo& skin, std::uint32_t bone) {
  BoneInfluences out;
  const std::uint32_t count = skin.GetNumBoneInfluences(bone);
  out.vertices.resize(count);
  out.weights.resize(count);
  skin.GetBoneInfluence(bone, out.vertices.data(), out.weights.data());
  return out;
}

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// size.
std::vector<std::uint8_t> ReadSample(const std::string& relative) {
  const auto path = testsupport::SampleDataPath() / relative;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<std::uint8_t> out;
  if (!f) return out;
  std::uint8_t buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

}  // namespace mkdatatest
