#pragma once
// Loading, posing and skinning the generated sample models on the CPU, for
// the content tests: the model comes through our text X reader, motions
// through our DXANM reader into a keyframed set, and posing follows the
// controller's rule (animated frames take Scaling x Rotation x Translation of
// their keys, the others keep their file matrix).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/frame.h"
#include "platform/d3dx/skin_info.h"
#include "tests/platform/d3dx/anim/test_allocator.h"

namespace mkdatatest {

class SampleModel {
 public:
  SampleModel() = default;
  ~SampleModel();
  SampleModel(const SampleModel&) = delete;
  SampleModel& operator=(const SampleModel&) = delete;

  // Loads a text X model below the sample data folder ("body/A_000.x").
  bool Load(const std::string& relative, std::string* error);
  d3dx::Frame* Root() const { return m_root; }
  // The model's folder below the sample data folder ("body").
  const std::string& Folder() const { return m_folder; }
  std::vector<std::string> FrameNames() const;
  std::vector<d3dx::MeshContainer*> Containers() const;

  // Model-space matrices of every frame for a set sampled at `seconds` (no
  // set: the bind pose).
  std::map<std::string, d3dx::Matrix> Pose(const d3dx::KeyframedAnimationSet* set, double seconds) const;

 private:
  testanim::TestAllocator m_allocator;
  d3dx::Frame* m_root = nullptr;
  std::string m_folder;
};

// A keyframed set holding every bone record of a DXANM image (null on a bad image).
d3dx::KeyframedAnimationSet* MotionSet(const std::vector<std::uint8_t>& image, DxanmMotion* motion = nullptr);

// One coloured, skinned triangle soup of a model at a pose, with the skinned
// vertex normals (zero when the mesh has none). A textured material takes the
// colour of its texture's first texel (the sample models' textures on
// characters are solid colours), others their diffuse colour.
struct PosedTriangle {
  d3dx::Vector3 p[3];
  d3dx::Vector3 n[3];
  d3dx::Color colour;
  d3dx::Color emissive;
};
std::vector<PosedTriangle> SkinModel(const SampleModel& model, const std::map<std::string, d3dx::Matrix>& pose);

// The vertices one bone of a skin moves, with their weights.
struct BoneInfluences {
  std::vector<std::uint32_t> vertices;
  std::vector<float> weights;
};
BoneInfluences InfluencesOf(const d3dx::SkinInfo& skin, std::uint32_t bone);

// Reads a file of the sample data folder.
std::vector<std::uint8_t> ReadSample(const std::string& relative);

}  // namespace mkdatatest
