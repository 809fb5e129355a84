#include "tests/fuzz/model/fuzz_entries.h"

#include <cstdlib>
#include <cstring>

#include "engine/character/mesh_materials.h"
#include "engine/character/part_record.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/parts/vertex_morph.h"
#include "engine/package/data_buffer.h"
#include "platform/os/message_box.h"
#include "tests/fuzz/scratch_app_folder.h"
#include "tests/support/skin_model_builder.h"

namespace {

constexpr int kFuzzSlot = 77;
// The model loads go into a slot with a material list and one without.
constexpr int kListedSlot = 78;
constexpr int kUnlistedSlot = 79;

volatile std::uint32_t g_sink;

// Once per process: message boxes answered at once, and a material list in
// the listed slot that names textures for the containers of the corpus models.
void PrepareModelLoads() {
  static const bool ready = [] {
    os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned flags) { return os::FirstButtonOf(flags); });
    ResetMeshMaterials(kUnlistedSlot);
    ResetMeshMaterials(kListedSlot);
    MeshMaterialBlock* block = GetMeshMaterialBlock(kListedSlot);
    const char* names[] = {"Body", "body", "body", "prop", "Prop"};
    for (int i = 0; i < 5; ++i) {
      block->entries[i].SetMeshName(names[i]);
      block->entries[i].SetTextureName(0, i % 2 ? "t.png" : "");
      block->entries[i].SetTextureName(1, i == 2 ? "../sub/second.png" : "");
    }
    block->count = 5;
    return true;
  }();
  (void)ready;
}

// Poses the tree the way a load would see it: combined matrices from the
// local ones, bone pointers bound where the bones are there.
void Pose(SkinFrame* root) {
  CSkinMesh9 mesh(kFuzzSlot);
  mesh.SetFrameRoot(root);
  mesh.SetupBoneMatrixPointers(root);
  d3dx::Matrix identity;
  d3dx::MatrixIdentity(&identity);
  mesh.UpdateFrameMatrices(root, &identity);
  mesh.SetFrameRoot(nullptr);
}

}  // namespace

int FuzzMeshBinImage(const uint8_t* data, size_t size) {
  SkinFrame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  if (MeshBinReadImage(&root, &controller, data, size) == 1) {
    ByteBuffer again;
    if (root) MeshBinBuildImage(root, controller, &again);
    if (controller) controller->AdvanceTime(0.25, nullptr);
    Pose(root);
  }
  testsupport::DestroyTree(root);
  d3dx::SafeRelease(controller);
  return 0;
}

namespace {

// The record's morphs over the fuzz model (placed in its slot on first use),
// with the bone offset entry the bytes at 348 give.
void MorphFuzzModel(PartRecord& record, const uint8_t* data) {
  static bool placed = false;
  if (!placed) {
    SkinFrame* root = testsupport::NewFrame("Root");
    testsupport::StripSpec spec;
    spec.pairs = 6;
    spec.bones = {"Root"};
    testsupport::AddContainer(root, testsupport::NewStripContainer("face", spec));
    testsupport::AddContainer(root, testsupport::NewStripContainer("m_ey_kuro"));
    auto* mesh = new CSkinMesh9(kFuzzSlot);
    mesh->SetFrameRoot(root);
    PlaceSkinMeshInSlot(kFuzzSlot, mesh);
    placed = true;
  }
  ApplyVertexMorph(&record, &record, &record, 0.5f, kFuzzSlot);
  ApplyVertexMorph4(&record, &record, &record, &record, &record, 0.5f, 0.5f, 0.5f, kFuzzSlot);
  ApplyVertexMorph6(&record, &record, &record, &record, &record, &record, &record, 0.5f, 0.5f, 0.5f, kFuzzSlot);
  ApplyCharacterVertexMorph(&record, &record, kFuzzSlot, 0);
  BoneMorphEntry entry{};
  std::memcpy(&entry, data + 348, sizeof entry);
  ApplyBoneOffsetMorph(entry, kFuzzSlot, 0);
}

const fuzzsupport::ScratchAppFolder& Scratch() {
  static const fuzzsupport::ScratchAppFolder folder("morph");
  return folder;
}

}  // namespace

int FuzzVertexFileImage(const uint8_t* data, size_t size) {
  if (size < part::kRecordBytes) return 0;
  PartRecord record;
  std::memcpy(record.Data(), data, part::kRecordBytes);
  const size_t payload = size - part::kRecordBytes;
  // As the vertex file loader takes it: the whole rest, exactly as declared.
  if (payload == 0 || record.VertexDataSize() != static_cast<int32_t>(payload)) {
    record.SetInt32At(part::kDataSize, 0);
    return 0;
  }
  auto* bytes = static_cast<uint8_t*>(AllocZeroedBuffer(payload));
  std::memcpy(bytes, data + part::kRecordBytes, payload);
  record.AdoptVertexData(bytes, static_cast<int32_t>(payload));
  MorphFuzzModel(record, data);
  return 0;
}

int FuzzMorphTargetFile(const uint8_t* data, size_t size) {
  if (!Scratch().Put("data/face/m_000_250.vtx", data, size)) return 0;
  PartRecord record;
  if (d3dx::Failed(LoadMorphTargetFile("data/face/m_000_250.vtx", &record))) {
    // A refused file leaves the slot empty.
    if (!IsPartRecordEmpty(&record)) std::abort();
    return 0;
  }
  MorphFuzzModel(record, data);
  return 0;
}

int FuzzModelLoad(const uint8_t* data, size_t size) {
  PrepareModelLoads();
  auto loadAndPose = [&](const char* path, int slot, std::uint8_t binary) {
    const d3dx::HRESULT hr = LoadSkinMeshSlotFromImage(data, size, path, slot, 0, binary, 1);
    CSkinMesh9* mesh = GetSkinMeshSlot(slot);
    if (!mesh || d3dx::Failed(hr)) return false;
    mesh->AdvanceAndPose(0.25, nullptr);
    std::uint32_t sum = static_cast<std::uint32_t>(mesh->GetContainerCount());
    for (int i = 0; i < mesh->GetContainerCount(); ++i) sum += static_cast<std::uint32_t>(mesh->GetContainerMaterialStart(i));
    mesh->OptimizeMeshes();
    mesh->AdvanceAndPose(0.5, nullptr);
    g_sink = sum;
    return true;
  };
  // A text image never parses as binary and the other way round: the slot
  // without a list only loads what the listed slot took.
  for (std::uint8_t binary : {0, 1}) {
    const char* path = binary ? "data/fuzz/m.XB" : "data/fuzz/m.x";
    if (loadAndPose(path, kListedSlot, binary)) loadAndPose(path, kUnlistedSlot, binary);
    FreeSkinMeshSlot(kListedSlot);
    FreeSkinMeshSlot(kUnlistedSlot);
  }
  return 0;
}
