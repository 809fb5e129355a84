// Loading text X models into a skinned mesh: converted containers with their
// palettes and bone pointers, materials and textures, draw tables and render
// targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "platform/gfx/device.h"
#include "tests/engine/model/mesh/load/load_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/sample_data.h"

namespace testload {
namespace {

// Loads generated and sample X models through CSkinMesh9 and checks the containers, textures, draw
// tables and render targets that result. The skinning check computes the same point twice, once
// from the source mesh with its skin and once from the converted mesh with its bone palette. Both
// ways read the combined matrices of the frames, so Pose has to run after the local matrices
// change and before either position is computed. The LoadTest cases work in a temporary folder
// with a small text model, while the SampleDancer case walks a folder of finished models with a
// fixture of its own.
SkinFrame* Find(CSkinMesh9& mesh, const char* name) {
  return static_cast<SkinFrame*>(d3dx::FrameFind(mesh.GetFrameRoot(), name));
}

// Looks up the frame "Body", whose container carries the lower-case name "body". The result is
// null when the frame is absent and also when it has no container, so callers assert on it first.
SkinMeshContainer* Body(CSkinMesh9& mesh) {
  SkinFrame* body = Find(mesh, "Body");
  return body ? static_cast<SkinMeshContainer*>(body->pMeshContainer) : nullptr;
}

// Walks siblings in the loop and children by recursion, so a parent's combined matrix is finished
// before its children read it. Vectors are rows here, which puts the local matrix on the left: a
// child moved by 1 on x under a parent moved by 2 ends at 3. A null frame ends the walk, so leaves
// and an empty tree need no check.
void Pose(SkinFrame* f, const d3dx::Matrix& parent) {
  for (; f; f = f->Sibling()) {
    d3dx::MatrixMultiply(&f->CombinedTransformationMatrix, &f->TransformationMatrix, &parent);
    Pose(f->FirstChild(), f->CombinedTransformationMatrix);
  }
}

// Position of source vertex v skinned with the source skin and the frames of its bone names.
d3dx::Vector3 SkinSource(CSkinMesh9& mesh, const SkinMeshContainer& c, std::uint32_t v) {
  // The source skin numbers its vertices like SourceMesh, not like the converted mesh, so v has to
  // come through VertexRemap.
  const d3dx::SkinInfo* skin = c.pSkinInfo;
  const d3dx::Vector3 p{c.SourceMesh->GetPosition(v)[0], c.SourceMesh->GetPosition(v)[1],
                        c.SourceMesh->GetPosition(v)[2]};
  d3dx::Vector3 sum{0, 0, 0};
  // Influences are stored per bone, so finding those of one vertex means scanning the list of
  // every bone.
  for (std::uint32_t b = 0; b < skin->GetNumBones(); ++b) {
    const std::uint32_t n = skin->GetNumBoneInfluences(b);
    std::vector<std::uint32_t> verts(n);
    std::vector<float> weights(n);
    skin->GetBoneInfluence(b, verts.data(), weights.data());
    for (std::uint32_t i = 0; i < n; ++i) {
      if (verts[i] != v) continue;
      d3dx::Matrix m;
      // The offset matrix comes first, taking the point from mesh space into the bone's own space,
      // and the posed frame then carries it to its place. The frame is looked up by the bone's
      // name without a null check, so each bone with an influence on v must exist in the tree.
      d3dx::MatrixMultiply(&m, skin->GetBoneOffsetMatrix(b), &Find(mesh, skin->GetBoneName(b))->CombinedTransformationMatrix);
      d3dx::Vector3 q;
      d3dx::Vec3TransformCoord(&q, &p, &m);
      // The weights are used as stored, without normalising. The converted side forces its sum to
      // 1, so the two agree only if the source weights add up to 1 as well.
      sum = {sum.x + weights[i] * q.x, sum.y + weights[i] * q.y, sum.z + weights[i] * q.z};
    }
  }
  return sum;
}

// Position of converted vertex v of combination g as the skinning shader computes it:
// influences - 1 stored weights, the last one 1 minus their sum, palette indices
// from the four index bytes, bone matrices from the container's pointers.
d3dx::Vector3 SkinConverted(const SkinMeshContainer& c, std::uint32_t g, std::uint32_t v) {
  const d3dx::Mesh* mesh = c.GetMesh();
  const float* f = reinterpret_cast<const float*>(mesh->GetVertexData() + std::size_t(v) * mesh->GetNumBytesPerVertex());
  // Turns the position bits of the vertex format into the number of blend slots. One slot is coded
  // as 6, giving (6 - 4) / 2 = 1, and four slots as 12, giving 4. The count includes the last
  // slot, which holds the index bytes and not a weight.
  const std::uint32_t betas = ((mesh->GetFVF() & d3dx::FVF_POSITION_MASK) - 4) / 2;
  std::uint8_t index[4];
  // The index bytes sit in the last blend slot, behind the three position floats and betas - 1
  // weights. With four slots that is float 6, or byte 24 of the vertex. They are copied as raw
  // bytes because they are no float value.
  std::memcpy(index, f + 3 + betas - 1, 4);
  const d3dx::Vector3 p{f[0], f[1], f[2]};
  d3dx::Vector3 sum{0, 0, 0};
  float rest = 1;
  for (std::uint32_t k = 0; k < c.InfluenceCount; ++k) {
    // With three influences and stored weights 0.5 and 0.3 the last one becomes 0.2. With a single
    // influence nothing is stored and the bone gets the full weight of 1.
    const float w = k + 1 < c.InfluenceCount ? f[3 + k] : rest;
    rest -= w;
    // The index byte counts within the palette of combination g, and BoneId turns it into the
    // skin's bone number. If byte 3 meets BoneId[3] = 41, bone 41 is used. With another
    // combination's palette the same byte could name a different bone.
    const std::uint32_t bone = c.BoneCombinations[g].BoneId[index[k]];
    d3dx::Matrix m;
    // The pointers lead into the live frames, so a new pose takes effect here without converting
    // the mesh again.
    d3dx::MatrixMultiply(&m, &c.BoneOffsetMatrices[bone], c.BoneMatrixPointers[bone]);
    d3dx::Vector3 q;
    d3dx::Vec3TransformCoord(&q, &p, &m);
    sum = {sum.x + w * q.x, sum.y + w * q.y, sum.z + w * q.z};
  }
  return sum;
}

// ---------------------------------------------------------------- skinning

TEST_F(LoadTest, skinned_models_get_palettes_of_at_most_26_bones_and_skin_like_their_source) {
  // The first case fits into one palette, which is then just as large as the skeleton. The second
  // has more bones than a palette may hold, so the size stops at 26 and the mesh has to be split
  // into combinations.
  struct Case {
    int bones;
    std::uint32_t palette;
  } cases[] = {{20, 20}, {60, 26}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bones);
    StripModel model;
    model.bones = k.bones;
    ASSERT_EQ(Load(model), d3dx::S_OK);
    SkinMeshContainer* c = Body(*m_mesh);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->pSkinInfo, nullptr);
    EXPECT_EQ(c->PaletteEntryCount, k.palette);
    EXPECT_EQ(m_mesh->GetPaletteSize(), static_cast<std::int32_t>(k.palette));
    EXPECT_GE(c->InfluenceCount, 1u);
    EXPECT_LE(c->InfluenceCount, 4u);
    // Each bone combination is one attribute group, which is why a face's attribute can later
    // select its palette.
    EXPECT_EQ(c->AttributeGroupCount, c->BoneCombinations.size());
    // The position bits are masked out because they vary with the number of weights per vertex.
    // What remains must be fixed: a normal, one texture coordinate set and index bytes in the last
    // blend slot.
    EXPECT_EQ(c->GetMesh()->GetFVF() & ~d3dx::FVF_POSITION_MASK,
              d3dx::FVF_NORMAL | d3dx::FVF_TEX1 | d3dx::FVF_LASTBETA_UBYTE4);
    for (const d3dx::BoneCombination& g : c->BoneCombinations) {
      // Every combination lists the full palette length, and slots it does not need hold
      // kUnusedBone instead of a bone number.
      ASSERT_EQ(g.BoneId.size(), k.palette);
      for (std::uint32_t id : g.BoneId) EXPECT_TRUE(id == d3dx::kUnusedBone || id < std::uint32_t(k.bones));
    }
    ASSERT_EQ(c->BoneMatrixPointers.size(), std::size_t(k.bones));
    // Compares addresses, not values: a pointer to a copy of the matrix would hold the right
    // numbers now and miss every later pose.
    for (int b = 0; b < k.bones; ++b)
      EXPECT_EQ(c->BoneMatrixPointers[b], &Find(*m_mesh, ("B" + std::to_string(b)).c_str())->CombinedTransformationMatrix);

    // A random pose: every converted vertex lands where its source vertex does.
    std::mt19937 rng(k.bones);
    // The generator is seeded with the bone count, so a failing pose comes back on the next run.
    // The range serves both as angles in radians and as distances.
    std::uniform_real_distribution<float> u(-1, 1);
    for (int b = 0; b < k.bones; ++b) {
      d3dx::Matrix r, t;
      d3dx::MatrixRotationYawPitchRoll(&r, u(rng), u(rng), u(rng));
      d3dx::MatrixTranslation(&t, u(rng), u(rng), u(rng));
      // Rotation before translation turns the frame around its own origin and then moves it. The
      // other order would swing the offset around as well.
      d3dx::MatrixMultiply(&Find(*m_mesh, ("B" + std::to_string(b)).c_str())->TransformationMatrix, &r, &t);
    }
    d3dx::Matrix identity;
    d3dx::MatrixIdentity(&identity);
    // Only the local matrices were changed above. Without this pass both skinning helpers would
    // read combined matrices that know nothing of the new pose.
    Pose(m_mesh->GetFrameRoot(), identity);
    const d3dx::Mesh* converted = c->GetMesh();
    // The remap needs one entry per converted vertex, since it is indexed below with converted
    // vertex numbers.
    ASSERT_EQ(c->VertexRemap.size(), converted->GetNumVertices());
    const std::uint32_t* attributes = converted->GetAttributeData();
    int checked = 0;
    for (std::uint32_t f = 0; f < converted->GetNumFaces(); ++f)
      for (std::uint32_t corner = 0; corner < 3; ++corner) {
        const std::uint32_t v = converted->GetIndex(f, corner);
        // The vertex is reached through a face because its index bytes have a meaning only
        // together with that face's attribute, the number of the combination.
        const d3dx::Vector3 a = SkinConverted(*c, attributes[f], v);
        const d3dx::Vector3 b = SkinSource(*m_mesh, *c, c->VertexRemap[v]);
        ASSERT_NEAR(a.x, b.x, 1e-4f) << "face " << f;
        ASSERT_NEAR(a.y, b.y, 1e-4f) << "face " << f;
        ASSERT_NEAR(a.z, b.z, 1e-4f) << "face " << f;
        ++checked;
      }
    // Guards against a mesh with missing faces passing unnoticed. The strip has two triangles
    // between neighbouring bones, so 20 bones give 19 * 2 * 3 = 114 corners and 60 bones give 354.
    EXPECT_EQ(checked, 3 * (k.bones - 1) * 2);
  }
}

TEST_F(LoadTest, a_loaded_model_has_its_draw_tables_callback_handler_and_a_disabled_first_track) {
  StripModel model;
  model.rigidProp = true;
  model.animation = true;
  Write("data/model/anim.x", StripModelText(model));
  m_mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
  // The last argument is the load option, which the mesh only has to hand back below.
  ASSERT_EQ(m_mesh->Load("data/model/anim.x", 0, 0, 3), d3dx::S_OK);

  EXPECT_EQ(m_mesh->GetLoadOption(), 3);
  EXPECT_STREQ(m_mesh->GetFolderPath(), "data/model/");
  EXPECT_FALSE(m_mesh->IsLoadedFromBinary());
  EXPECT_FALSE(m_mesh->IsAllSkinned()) << "the prop has no skin";
  ASSERT_TRUE(m_mesh->AreContainersCollected());
  ASSERT_EQ(m_mesh->GetContainerCount(), 2);
  // A frame's siblings come before its children: the body (a later sibling
  // of the bones) before the prop below B1.
  EXPECT_STREQ(m_mesh->GetContainer(0)->Name, "body");
  EXPECT_STREQ(m_mesh->GetContainer(1)->Name, "prop");
  EXPECT_EQ(m_mesh->GetContainerFrame(1), Find(*m_mesh, "Prop"));
  // An index one past the end yields null and not a stale pointer.
  EXPECT_EQ(m_mesh->GetContainer(2), nullptr);
  // The capacity must cover the container with the most groups, hence at least the body's count.
  EXPECT_GE(m_mesh->GetAttributeRangeCapacity(), Body(*m_mesh)->AttributeGroupCount);
  EXPECT_GT(m_mesh->GetBoundingRadius(), 0.0f);
  EXPECT_NE(m_mesh->GetCallbackHandler(), nullptr);

  d3dx::AnimationController* controller = m_mesh->GetAnimationController();
  ASSERT_NE(controller, nullptr);
  d3dx::TrackDesc desc;
  controller->GetTrackDesc(0, &desc);
  EXPECT_FALSE(desc.Enable);

  // Every frame keeps its loaded local matrix in the three loaded copies.
  SkinFrame* b3 = Find(*m_mesh, "B3");
  // _41 is the x translation of a row-vector matrix. The alternative combined matrix is checked
  // too, as it starts out as a copy of the local one.
  EXPECT_FLOAT_EQ(b3->LoadedLocalMatrix._41, 3.0f);
  EXPECT_FLOAT_EQ(b3->LoadedLocalMatrix3._41, 3.0f);
  EXPECT_FLOAT_EQ(b3->AlternativeCombinedMatrix._41, 3.0f);
  EXPECT_STREQ(b3->Physics.name, "B3");
}

TEST_F(LoadTest, a_model_image_in_memory_loads_into_a_slot_as_its_file_does) {
  StripModel model;
  model.rigidProp = true;
  model.animation = true;
  const std::string text = StripModelText(model);
  Write("data/model/anim.x", text);
  m_mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
  ASSERT_EQ(m_mesh->Load("data/model/anim.x", 0, 0, 3), d3dx::S_OK);

  // Nothing was written under data/other, so the model can only come from the memory block. The
  // path merely supplies the names that the slot's mesh reports.
  ASSERT_EQ(LoadSkinMeshSlotFromImage(text.data(), text.size(), "data/other/anim.x", kSlot, 0, 0, 3), d3dx::S_OK);
  CSkinMesh9* slotMesh = GetSkinMeshSlot(kSlot);
  ASSERT_NE(slotMesh, nullptr);
  EXPECT_STREQ(slotMesh->GetSourcePath(), "data/other/anim.x");
  EXPECT_STREQ(slotMesh->GetFolderPath(), "data/other/");
  EXPECT_EQ(slotMesh->GetLoadOption(), 3);
  ASSERT_EQ(slotMesh->GetContainerCount(), m_mesh->GetContainerCount());
  for (int i = 0; i < m_mesh->GetContainerCount(); ++i)
    EXPECT_STREQ(slotMesh->GetContainer(i)->Name, m_mesh->GetContainer(i)->Name);
  // An equal radius shows that the geometry is the same, which the matching container names alone
  // would not.
  EXPECT_FLOAT_EQ(slotMesh->GetBoundingRadius(), m_mesh->GetBoundingRadius());
  EXPECT_NE(slotMesh->GetAnimationController(), nullptr);

  // No image fails: binary as a missing binary file does, with the box.
  testsupport::MessageBoxScript boxes;
  CSkinMesh9 empty(m_device.Get(), kSlot);
  // The last argument selects the binary format. The box is counted right after this call, before
  // the text variant runs.
  EXPECT_EQ(empty.LoadFromImage(nullptr, 0, "data/model/m.XB", 0, 1), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(d3dx::Failed(empty.LoadFromImage(nullptr, 0, "data/model/m.x", 0, 0)));
  EXPECT_EQ(empty.GetFrameRoot(), nullptr);
  // The slot outlives the test body and the fixture's TearDown resets only m_mesh, so the slot's
  // mesh has to be freed here while the device is still set.
  FreeSkinMeshSlot(kSlot);
}

TEST_F(LoadTest, containers_without_materials_are_grey_and_meshes_without_normals_get_them) {
  StripModel model;
  model.textures = {};
  model.normals = false;
  ASSERT_EQ(Load(model), d3dx::S_OK);
  SkinMeshContainer* c = Body(*m_mesh);
  // A model without materials still gets one, so the container has a material and a texture slot
  // at index 0.
  ASSERT_EQ(c->NumMaterials, 1u);
  const d3dx::Material9& m = c->pMaterials[0].MatD3D;
  EXPECT_FLOAT_EQ(m.Diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(m.Diffuse.g, 0.5f);
  EXPECT_FLOAT_EQ(m.Diffuse.b, 0.5f);
  EXPECT_FLOAT_EQ(m.Specular.r, 0.5f);
  EXPECT_EQ(c->Textures[0], nullptr);
  EXPECT_NE(c->SourceMesh->GetFVF() & d3dx::FVF_NORMAL, 0u) << "the kept source has normals added";
  // The normals were computed: unit length, mostly along z for this strip.
  const float* n = reinterpret_cast<const float*>(c->SourceMesh->GetVertexData() + 12);
  // n starts 12 bytes into the first vertex, right behind the three position floats.
  EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-4f);
  EXPECT_GT(std::fabs(n[2]), 0.9f);
}

TEST_F(LoadTest, failing_loads_report_and_return_the_failure) {
  testsupport::MessageBoxScript boxes;
  m_mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
  EXPECT_TRUE(d3dx::Failed(m_mesh->Load("data/model/missing.x", 0, 0)));
  // The mesh announces three vertices and lists two, so the text breaks off in the middle of the
  // data.
  Write("data/model/bad.x", "xof 0303txt 0032\nFrame Root { Mesh m { 3; 0;0;0;, 1;0;0;; } }\n");
  EXPECT_TRUE(d3dx::Failed(m_mesh->Load("data/model/bad.x", 0, 0)));
  EXPECT_EQ(m_mesh->GetFrameRoot(), nullptr);

  // A skin naming a bone the tree does not have.
  StripModel model;
  std::string text = StripModelText(model);
  // The search includes the quotation marks, so it hits the bone name given as a string in the
  // skin and not the frame's own name. The tree keeps its B5 while the skin asks for a bone that
  // does not exist.
  const std::size_t at = text.find("\"B5\"");
  text.replace(at, 4, "\"Nowhere\"");
  Write("data/model/nobone.x", text);
  // The bone message and the failing load step go to standard output, so it is captured around
  // this one load.
  testing::internal::CaptureStdout();
  EXPECT_EQ(m_mesh->Load("data/model/nobone.x", 0, 0), d3dx::E_FAIL);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("bone \"Nowhere\" of mesh \"body\""), std::string::npos) << said;
  EXPECT_NE(said.find("failed at the bone pointers (0x80004005) [data/model/nobone.x]"), std::string::npos) << said;
  // A binary model that is not there fails as an invalid call.
  m_mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
  EXPECT_EQ(m_mesh->Load("data/model/m.XB", 0, 1), d3dx::D3DERR_INVALIDCALL);
  // The script has been listening since the start of the test, so a count of 1 also proves that
  // the missing file, the broken text and the unknown bone showed no box.
  ASSERT_EQ(boxes.Count(), 1u) << "only an invalid call or a lack of memory is shown";
  EXPECT_EQ(boxes.Last().TextUtf8(), "Invalid call");
  EXPECT_EQ(boxes.Last().TitleUtf8(), "data/model/m.XB");
  EXPECT_NE(boxes.Last().flags & os::MB_ICONERROR, 0u);
}

// Skinned files as exporters lay them out: the mesh at the top level before
// or after its bones, in a frame without a name, beside the armature's frame
// or above its bones, with matrix keys by an inner frame reference. Each loads
// whole, every bone pointer bound, its animation set registered.
TEST_F(LoadTest, skinned_layouts_of_common_exporters_load_with_every_bone_bound) {
  StripModel strip;
  strip.bones = 3;
  const std::string mesh = StripMesh(strip, "body", 3, true);
  std::string bones;
  // The bones are siblings, not a chain, and bone b stands at x = b.
  for (int b = 0; b < 3; ++b) bones += "Frame B" + std::to_string(b) + " {\n" + Translation(float(b), 0, 0) + "}\n";
  const std::string head = "xof 0303txt 0032\n", identity = Translation(0, 0, 0);
  // Key type 2 is a position. Two keys of three values each move B0 from x = 0 at tick 0 to x = 1
  // at tick 4800.
  const std::string moveKeys = "AnimationSet Idle { Animation { {B0} AnimationKey { 2; 2; 0;3;0,0,0;;, 4800;3;1,0,0;;; } } }\n";
  // Key type 4 is a whole matrix of 16 values. The second one differs from the identity only in
  // its x translation of 1, and the reference to B1 follows the keys instead of leading them.
  const std::string matrixKeys =
      "AnimationSet Idle { Animation a0 { AnimationOptions { 1; 0; } AnimationKey { 4; 2; "
      "0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;, 4800;16;1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1;;; } { B1 } } }\n";
  const struct {
    const char* name;
    std::string text;
  } layouts[] = {
      {"a top-level mesh before its bones", head + mesh + bones + moveKeys},
      {"a top-level mesh after its bones", head + bones + mesh + moveKeys},
      {"a frame without a name", head + "Frame {\n" + identity + mesh + "}\n" + bones + moveKeys},
      {"beside the armature", head + "Frame Armature {\n" + identity + bones + "}\nFrame Body {\n" + identity + mesh +
                                  "}\n" + moveKeys},
      {"above its bones", head + "Frame Body {\n" + identity + mesh + bones + "}\n" + moveKeys},
      {"matrix keys, ticks per second", head + "AnimTicksPerSecond { 4800; }\nFrame Root {\n" + identity + bones +
                                            "Frame Body {\n" + identity + mesh + "}\n}\n" + matrixKeys},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    Write("data/model/layout.x", layout.text);
    // Each layout gets a new mesh, so no container or controller of the previous one can satisfy
    // the checks.
    m_mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
    ASSERT_EQ(m_mesh->Load("data/model/layout.x", 0, 0), d3dx::S_OK);
    ASSERT_EQ(m_mesh->GetContainerCount(), 1);
    const SkinMeshContainer* c = m_mesh->GetContainer(0);
    ASSERT_NE(c->pSkinInfo, nullptr);
    EXPECT_EQ(c->BoneMatrixPointers.size(), 3u);
    // A mesh placed before its bones is read before those frames exist, so the pointers can only
    // be bound once the whole tree is there.
    for (const d3dx::Matrix* bone : c->BoneMatrixPointers) EXPECT_NE(bone, nullptr);
    ASSERT_NE(m_mesh->GetAnimationController(), nullptr);
    EXPECT_EQ(m_mesh->GetAnimationController()->GetNumAnimationSets(), 1u);
  }
}

TEST_F(LoadTest, frame_names_longer_than_the_physics_name_field_are_cut_there) {
  CAllocateHierarchy allocator(nullptr);
  const std::string longName(300, 'n');
  d3dx::Frame* frame = nullptr;
  ASSERT_EQ(allocator.CreateFrame(longName.c_str(), &frame), d3dx::S_OK);
  auto* f = static_cast<SkinFrame*>(frame);
  EXPECT_EQ(std::string(f->Name), longName) << "the frame keeps its whole name";
  // The last byte of the field is left for the terminator, so the name is one character shorter
  // than the field.
  EXPECT_EQ(std::strlen(f->Physics.name), kFrameBlockNameBytes - 1);
  EXPECT_EQ(f->Physics.swingLimit, 0.0f) << "nothing spills into the physics values";
  EXPECT_EQ(f->Parameters.size, 956);
  EXPECT_EQ(f->Parameters.index, -1);
  EXPECT_FLOAT_EQ(f->Parameters.scales[3], 2.0f);
  EXPECT_EQ(allocator.CreateFrame(nullptr, &frame), d3dx::E_FAIL);
  // The refused call was handed the same output variable, so the first frame is destroyed through
  // f, which that call could not touch.
  allocator.DestroyFrame(f);
}

// ---------------------------------------------------------------- textures

TEST_F(LoadTest, without_a_list_entry_the_file_texture_is_used_and_found_by_name_when_its_folder_is_missing) {
  Png("data/model/tex/skin.png");
  Png("data/model/face.png");
  StripModel model;
  // The three names cover a file at its stated path, a file present only under its bare name
  // beside the model, and a file that does not exist.
  model.textures = {"tex/skin.png", "old/folder/face.png", "gone.png"};
  ASSERT_EQ(Load(model), d3dx::S_OK);
  SkinMeshContainer* c = Body(*m_mesh);
  ASSERT_EQ(c->NumMaterials, 3u);
  EXPECT_NE(c->Textures[0], nullptr);
  EXPECT_NE(c->Textures[1], nullptr) << "face.png found without its folder";
  EXPECT_EQ(c->Textures[2], nullptr);
  EXPECT_EQ(c->TextureNames[1], "old/folder/face.png");
  // The name has moved to TextureNames, and the material no longer carries a pointer to it.
  EXPECT_EQ(c->pMaterials[1].pTextureFilename, nullptr);
  // The table counts the texture under the bare name it was found by. A name without an entry
  // gives -1, not 0.
  EXPECT_EQ(PartTextureReferences("face.png"), 1);
  m_mesh.reset();
  EXPECT_EQ(PartTextureReferences("face.png"), -1) << "destroying the mesh releases its textures";
}

TEST_F(LoadTest, list_entries_of_the_last_run_override_the_file_textures_in_material_order) {
  Png("data/model/a.png");
  Png("data/model/b.png");
  Png("data/model/b2.png");
  Png("data/model/c__02.png");
  Png("data/model/x.png");
  Entry(0, "BODY").SetTextureName(0, "x.png");  // an earlier run: not used
  Entry(1, "other").SetTextureName(0, "x.png");
  Entry(2, "body").SetTextureName(0, "a.png");
  // "Body" belongs to the same run as "body", so the case of container names does not matter here.
  // Entry returns the same element each time, which lets this line and the next fill both textures
  // of entry 3.
  Entry(3, "Body").SetTextureName(0, "b.png");
  Entry(3, "Body").SetTextureName(1, "b2.png");
  Entry(4, "body").SetTextureName(0, "c.png");
  // The variation number goes into the file name with two digits: c.png with variation 2 becomes
  // c__02.png.
  GetMeshMaterialBlock(kSlot)->variations[4] = 2;
  StripModel model;
  // No file.png is written, so a texture that is present must come from the list. Material i takes
  // entry 2 + i: 0 gets a.png, 1 gets b.png with b2.png, 2 gets the c variation, and 3 would need
  // entry 5.
  model.textures = {"file.png", "file.png", "file.png", "file.png"};
  ASSERT_EQ(Load(model), d3dx::S_OK);
  SkinMeshContainer* c = Body(*m_mesh);
  EXPECT_NE(c->Textures[0], nullptr);
  // x.png exists on disk, so its absence shows that neither the earlier run nor the other
  // container's entry was read.
  EXPECT_EQ(PartTextureReferences("x.png"), -1);
  EXPECT_EQ(PartTextureReferences("a.png"), 1);
  EXPECT_EQ(PartTextureReferences("b.png"), 1);
  EXPECT_EQ(PartTextureReferences("b2.png"), 1);
  EXPECT_NE(c->SecondTextures[1], nullptr);
  EXPECT_EQ(c->SecondTextures[0], nullptr);
  EXPECT_EQ(PartTextureReferences("c__02.png"), 1) << "the entry's colour variation";
  EXPECT_NE(c->Textures[2], nullptr);
  // The list has no fourth entry for the container: that material gets no texture.
  EXPECT_EQ(c->Textures[3], nullptr);
  EXPECT_EQ(m_mesh->GetContainerMaterialStart(0), 2);
}

// ---------------------------------------------------------------- render targets

TEST_F(LoadTest, a_drop_shadow_load_makes_both_targets_and_a_failed_one_clears_only_its_flag) {
  StripModel model;
  ASSERT_EQ(Load(model, 1), d3dx::S_OK);
  MeshShadowTargets& t = m_mesh->GetRenderTargets();
  EXPECT_EQ(t.hasShadowTexSub, 1);
  EXPECT_NE(t.m_pShadowTexSub.texture, nullptr);
  EXPECT_EQ(t.hasShadowTex, 1);
  EXPECT_NE(t.m_pShadowTex.texture, nullptr);

  // The drop-shadow target is made first; when it fails the second is still made.
  m_device->FailAllocationsForTesting(0, 1);
  // A failed target does not fail the load: the model is usable without its drop shadow, and only
  // the flag tells.
  ASSERT_EQ(Load(model, 1), d3dx::S_OK);
  // Load has put a new mesh into m_mesh and destroyed the old one, so t refers to freed memory
  // from here on and a new reference is needed.
  MeshShadowTargets& u = m_mesh->GetRenderTargets();
  EXPECT_EQ(u.hasShadowTexSub, 0);
  EXPECT_EQ(u.m_pShadowTexSub.texture, nullptr);
  EXPECT_EQ(u.hasShadowTex, 1);
  EXPECT_NE(u.m_pShadowTex.texture, nullptr);

  // After a device loss: re-creation stops at the first failure.
  m_mesh->ReleaseRenderTargets();
  EXPECT_EQ(u.hasShadowTex, 0);
  EXPECT_EQ(u.m_pShadowTex.texture, nullptr);
  m_device->FailAllocationsForTesting(0, 1);
  // Unlike Load, this returns 0 at the first failure and leaves the second target unmade, so both
  // flags stay 0.
  EXPECT_EQ(m_mesh->CreateRenderTargets(), 0);
  EXPECT_EQ(u.hasShadowTexSub, 0);
  EXPECT_EQ(u.hasShadowTex, 0) << "the second target is not tried";
  m_device->FailAllocationsForTesting(0, 0);
  // With no failures requested the same mesh gets both targets back, so a failed attempt can
  // simply be repeated.
  EXPECT_EQ(m_mesh->CreateRenderTargets(), 1);
  EXPECT_EQ(u.hasShadowTexSub, 1);
  EXPECT_EQ(u.hasShadowTex, 1);
}

}  // namespace
}  // namespace testload

namespace testload {
namespace {

// ---------------------------------------------------------------- the sample dancer

class SampleDancer : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
  }
  // The textures are released while the device is still set, the same order as in LoadTest.
  void TearDown() override {
    ReleaseAllPartTextures();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
};

TEST_F(SampleDancer, every_body_part_loads_with_converted_containers_and_bone_pointers) {
  const std::filesystem::path app = testsupport::SampleDataPath().parent_path();
  // Checked first because the directory iterator below throws when the folder is missing.
  ASSERT_TRUE(std::filesystem::exists(app / "data" / "body" / "A_000.x"));
  testsupport::ScopedAppFolder appFolder(app);
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(app / "data" / "body")) {
    if (entry.path().extension() != ".x") continue;
    const std::string path = "data/body/" + entry.path().filename().string();
    SCOPED_TRACE(path);
    // The mesh lives for one round of the loop, so it is destroyed before the next file is loaded
    // into the same slot number.
    CSkinMesh9 mesh(m_device.Get(), kSlot);
    ASSERT_EQ(mesh.Load(path.c_str(), 1, 0), d3dx::S_OK);
    ASSERT_GT(mesh.GetContainerCount(), 0);
    for (int i = 0; i < mesh.GetContainerCount(); ++i) {
      const SkinMeshContainer* c = mesh.GetContainer(i);
      // Rigid containers have no skin, and the palette and bone pointer rules apply only to
      // skinned ones.
      if (!c->pSkinInfo) continue;
      EXPECT_LE(c->PaletteEntryCount, 26u);
      EXPECT_LE(c->InfluenceCount, 4u);
      for (const d3dx::Matrix* bone : c->BoneMatrixPointers) EXPECT_NE(bone, nullptr);
    }
    EXPECT_EQ(mesh.GetRenderTargets().hasShadowTex, 1);
    EXPECT_EQ(mesh.GetRenderTargets().hasShadowTexSub, 1);
    ++loaded;
  }
  // The loop would also pass over an empty folder without complaint, so at least six models must
  // have been loaded.
  EXPECT_GT(loaded, 5);
}

}  // namespace
}  // namespace testload
