// Writes the model fuzz corpus: binary models (a skinned and a rigid
// container with an animation record, frames only, a deep chain) and vertex
// files (a layout over the fuzz model's containers, hostile starts and
// vertex indices).
//
//   model_fuzz_corpus <corpus folder>     (writes <folder>/xb and <folder>/vtx)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/character/part_record.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/anim_set.h"
#include "tests/support/skin_model_builder.h"

namespace fs = std::filesystem;

namespace {

bool Save(const fs::path& file, const void* data, size_t n) {
  std::ofstream out(file, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  // A file that could not be opened shows up here too, since the stream stays failed and the write
  // does nothing.
  return static_cast<bool>(out);
}

// Takes over the tree: root is destroyed whether or not the image was built and saved, so callers
// must not use it afterwards. The controller stays theirs to release.
bool SaveImage(const fs::path& file, SkinFrame* root, d3dx::AnimationController* controller) {
  ByteBuffer image;
  const bool ok = MeshBinBuildImage(root, controller, &image) && Save(file, image.Data(), image.Size());
  testsupport::DestroyTree(root);
  return ok;
}

bool WriteXb(const fs::path& folder) {
  using namespace testsupport;
  SkinFrame* root = NewFrame("Root");
  SkinFrame* scene = AddChild(root, NewFrame("Scene_Root"));
  SkinFrame* hips = AddChild(scene, NewFrame("Hips", 0, 1, 0));
  AddChild(hips, NewFrame("Head", 0, 1, 0));
  StripSpec skinned;
  skinned.pairs = 3;
  skinned.bones = {"Hips", "Head"};
  skinned.materials = 2;
  skinned.textures = {"t.png", ""};
  AddContainer(hips, NewStripContainer("body", skinned));
  StripSpec rigid;
  rigid.pairs = 2;
  AddContainer(AddChild(scene, NewFrame("Prop")), NewStripContainer("prop", rigid));
  d3dx::AnimationController* controller = nullptr;
  d3dx::CreateAnimationController(4, 1, 2, 1, &controller);
  d3dx::KeyframedAnimationSet* set = nullptr;
  d3dx::CreateKeyframedAnimationSet("Idle", 4800, d3dx::PLAYBACK_LOOP, 1, 0, nullptr, &set);
  // At 4800 ticks a second the second key falls at one second, so Hips rises from y 0 to y 1 in
  // that time before the set loops.
  const d3dx::KeyVector3 keys[2] = {{0, {0, 0, 0}}, {4800, {0, 1, 0}}};
  const d3dx::KeyQuaternion turn{0, {0, 0, 0, 1}};
  // The counts are 0 scale, 1 rotation and 2 translation keys, which is why the scale array may be
  // null.
  set->RegisterAnimationSRTKeys("Hips", 0, 1, 2, nullptr, &turn, keys);
  controller->RegisterAnimationSet(set);
  controller->SetTrackAnimationSet(0, set);
  // Drops only the local reference; the controller keeps its own, and the set is still needed when
  // the image is built below.
  set->Release();
  bool ok = SaveImage(folder / "model.xb", root, controller);
  controller->Release();

  root = NewFrame("Root");
  AddChild(AddChild(root, NewFrame("a")), NewFrame("b"));
  ok = ok && SaveImage(folder / "frames_only.xb", root, nullptr);

  root = NewFrame("d");
  SkinFrame* at = root;
  // Each pass hangs the new frame under the last, giving one branch of 301 frames, so a walk that
  // recurses into children goes that deep.
  for (int i = 0; i < 300; ++i) at = AddChild(at, NewFrame("d" + std::to_string(i)));
  return ok && SaveImage(folder / "deep_chain.xb", root, nullptr);
}

bool WriteVtx(const fs::path& folder) {
  // Copied raw into the payload, so the order and size of these fields are the file layout: six
  // floats and an index, 28 bytes.
  struct Element {
    float p[3], n[3];
    std::int32_t vertex;
  };
  struct File {
    const char* name;
    std::vector<std::int32_t> starts;  // 11 element starts
    std::vector<std::int32_t> vertices;
  };
  // Starts count elements, not bytes. In layout.vtx the first name gets elements 0 to 11, the
  // second 12 to 15, and the repeated 16 leaves the other ranges empty. The hostile starts are
  // negative, descending or far beyond their four elements.
  const File files[] = {
      {"layout.vtx", {0, 12, 16, 16, 16, 16, 16, 16, 16, 16, 16}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3}},
      {"hostile_indices.vtx", {0, 4, 8, 8, 8, 8, 8, 8, 8, 8, 8}, {-1, 0x7FFFFFFF, 12, -2147483647 - 1, 3, 99, 2, 1}},
      {"hostile_starts.vtx", {-5, 400, -2147483647 - 1, 0x7FFFFFFF, 2, 1, 0, 3, 3, 3, 3}, {0, 1, 2, 3}},
  };
  for (const File& f : files) {
    PartRecord r;
    // Both names match containers of the model that the vertex fuzz entries morph.
    r.SetTextAt(part::kMaterialName, 128, "face");
    r.SetTextAt(part::kMaterialName + 128, 128, "m_ey_kuro");
    for (int k = 0; k < 11; ++k) r.SetInt32At(part::kElementStarts + 4 * k, f.starts[k]);
    std::string payload;
    for (size_t i = 0; i < f.vertices.size(); ++i) {
      const Element e{{float(i), 1, 0}, {0, 0, 1}, f.vertices[i]};
      payload.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    // Must equal the payload length exactly, because FuzzVertexFileImage skips the morphs
    // otherwise. The 16 elements of layout.vtx give 448.
    r.SetInt32At(part::kDataSize, static_cast<std::int32_t>(payload.size()));
    std::string bytes(reinterpret_cast<const char*>(r.Data()), part::kRecordBytes);
    bytes += payload;
    if (!Save(folder / f.name, bytes.data(), bytes.size())) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  fs::create_directories(root / "xb");
  fs::create_directories(root / "vtx");
  // Stops at the first failure, so the vertex files are not attempted once a model could not be
  // saved.
  if (!WriteXb(root / "xb") || !WriteVtx(root / "vtx")) {
    std::fprintf(stderr, "cannot write the corpus\n");
    return 1;
  }
  return 0;
}
