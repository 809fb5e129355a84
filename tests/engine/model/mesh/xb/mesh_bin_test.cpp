// The binary model file: what the writer stores comes back field for field,
// the record rules (tags, parents, limits) hold, and a damaged or hostile
// file fails the read instead of being trusted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/skin_info.h"
#include "tests/support/byte_writer.h"
#include "tests/support/skin_model_builder.h"

using testsupport::ByteWriter;
using testsupport::StripSpec;

namespace {

// The outputs of one read, freed afterwards.
struct Read {
  SkinFrame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  int result = 0;

  // The read happens in the constructor, so a temporary such as Read(bytes).result reads, reports
  // and frees in one expression.
  explicit Read(const std::string& bytes) { result = MeshBinReadImage(&root, &controller, bytes.data(), bytes.size()); }
  // A copy would free the same tree and release the same controller twice.
  Read(const Read&) = delete;
  ~Read() {
    testsupport::DestroyTree(root);
    d3dx::SafeRelease(controller);
  }
};

// An empty string stands for a refusal by the writer, so callers check for it before they read the
// image back.
std::string Image(SkinFrame* root, d3dx::AnimationController* controller = nullptr) {
  ByteBuffer buffer;
  if (!MeshBinBuildImage(root, controller, &buffer)) return {};
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

SkinMeshContainer* First(SkinFrame* f) { return static_cast<SkinMeshContainer*>(f->pMeshContainer); }

// Root > Scene_Root > {Hips > Spine, Body (skinned strip, two materials), Prop (rigid strip)}.
struct Model {
  SkinFrame* root = testsupport::NewFrame("Root");
  d3dx::AnimationController* controller = nullptr;

  Model() {
    SkinFrame* scene = testsupport::AddChild(root, testsupport::NewFrame("Scene_Root", 0, 1, 0));
    SkinFrame* hips = testsupport::AddChild(scene, testsupport::NewFrame("Hips", 0, 2, 0));
    testsupport::AddChild(hips, testsupport::NewFrame("Spine", 0, 1, 0));
    SkinFrame* body = testsupport::AddChild(scene, testsupport::NewFrame("Body"));
    StripSpec skinned;
    // The bones carry the names of frames in the tree, and their order gives the bone indices:
    // Hips is 0, Spine is 1.
    skinned.bones = {"Hips", "Spine"};
    skinned.materials = 2;
    skinned.textures = {"skin.png", ""};
    testsupport::AddContainer(body, testsupport::NewStripContainer("body", skinned));
    SkinFrame* prop = testsupport::AddChild(scene, testsupport::NewFrame("Prop", 3, 0, 0));
    testsupport::AddContainer(prop, testsupport::NewStripContainer("prop"));
    // The container frees its names with the tree, so it is given a heap copy and not a literal.
    // Material 1 stays without a file name, to test the null case.
    First(body)->pMaterials[0].pTextureFilename = testsupport::NewCName("skin.png");
    First(body)->SoftwareVertexProcessing = 1;
    root->CombinedTransformationMatrix = root->TransformationMatrix;
  }
  ~Model() {
    testsupport::DestroyTree(root);
    // The controller is null unless Animate was called.
    d3dx::SafeRelease(controller);
  }

  // A controller of two sets; "Walk" on track 0 with a track setting of its own.
  void Animate() {
    // Room for 8 outputs, 2 sets, 2 tracks and 4 events. The numbers are larger than what is used,
    // so the test can tell stored maxima from counts of what is present.
    d3dx::CreateAnimationController(8, 2, 2, 4, &controller);
    for (const char* name : {"Idle", "Walk"}) {
      d3dx::KeyframedAnimationSet* set = nullptr;
      d3dx::CreateKeyframedAnimationSet(name, 4800, d3dx::PLAYBACK_LOOP, 2, 0, nullptr, &set);
      // Scale grows from 1 to 2 in x over 4800 ticks, one second at this set's rate.
      const d3dx::KeyVector3 s[2] = {{0, {1, 1, 1}}, {4800, {2, 1, 1}}};
      // A unit quaternion for a turn of 60 degrees about z: sin 30 = 0.5 and cos 30 = 0.866.
      const d3dx::KeyQuaternion r[1] = {{0, {0, 0, 0.5f, 0.8660254f}}};
      // The y value is the length of the set's name, which is 4 for both sets.
      const d3dx::KeyVector3 t[1] = {{0, {0, std::strlen(name) * 1.0f, 0}}};
      set->RegisterAnimationSRTKeys("Hips", 2, 1, 1, s, r, t);
      set->RegisterAnimationSRTKeys("Spine", 0, 0, 1, nullptr, nullptr, t);
      controller->RegisterAnimationSet(set);
      // The controller keeps a reference of its own, so the local one can be released. Sets are
      // registered in loop order, which makes "Walk" index 1.
      set->Release();
    }
    d3dx::KeyframedAnimationSet* walk = nullptr;
    controller->GetAnimationSet(1, &walk);
    controller->SetTrackAnimationSet(0, walk);
    walk->Release();
    // The values differ from one another, so two swapped fields would show when the track is read
    // back.
    d3dx::TrackDesc desc;
    desc.Weight = 0.25f;
    desc.Speed = 1.5f;
    desc.Position = 2.75;
    desc.Enable = 1;
    desc.Priority = d3dx::PRIORITY_HIGH;
    controller->SetTrackDesc(0, &desc);
  }
};

// Copies raw memory into a string, zero bytes included, so that one EXPECT_EQ compares a whole
// buffer.
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

}  // namespace

// Two kinds of check work together. Equal bytes after a second write cover whatever is stored, and
// the field checks then tie those values to the tree they came from.
TEST(MeshBinFile, a_written_model_reads_back_field_for_field_and_writes_the_same_bytes_again) {
  Model model;
  model.Animate();
  const std::string first = Image(model.root, model.controller);
  ASSERT_FALSE(first.empty());
  Read back(first);
  ASSERT_EQ(back.result, 1);
  ASSERT_NE(back.root, nullptr);
  EXPECT_EQ(Image(back.root, back.controller), first) << "a second write gives the same file";

  // Frames, their matrices and order.
  EXPECT_STREQ(back.root->Name, "Root");
  SkinFrame* scene = back.root->FirstChild();
  ASSERT_NE(scene, nullptr);
  EXPECT_FLOAT_EQ(scene->TransformationMatrix._42, 1.0f);
  // The local matrix fills this second copy too, not just TransformationMatrix.
  EXPECT_FLOAT_EQ(scene->LoadedLocalMatrix3._42, 1.0f);
  std::vector<std::string> names;
  // Sibling order survives the round trip; the reader must not reverse or regroup the children.
  for (SkinFrame* f = scene->FirstChild(); f; f = f->Sibling()) names.push_back(f->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Hips", "Body", "Prop"}));

  // The skinned container: mesh bytes, materials, skin, conversion tables.
  auto* original = First(static_cast<SkinFrame*>(d3dx::FrameFind(model.root, "Body")));
  auto* body = First(static_cast<SkinFrame*>(d3dx::FrameFind(back.root, "Body")));
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body->Name, "body");
  d3dx::Mesh* a = original->GetMesh();
  d3dx::Mesh* b = body->GetMesh();
  // Checked with ASSERT first, because the buffer comparisons below assume meshes of equal size.
  ASSERT_EQ(b->GetNumVertices(), a->GetNumVertices());
  ASSERT_EQ(b->GetFVF(), a->GetFVF());
  EXPECT_EQ(Bytes(b->GetVertexData(), b->GetNumVertices() * b->GetNumBytesPerVertex()),
            Bytes(a->GetVertexData(), a->GetNumVertices() * a->GetNumBytesPerVertex()));
  for (std::uint32_t f = 0; f < a->GetNumFaces(); ++f)
    for (std::uint32_t k = 0; k < 3; ++k) EXPECT_EQ(b->GetIndex(f, k), a->GetIndex(f, k));
  // Twelve bytes per face: three neighbour indices of 32 bits each.
  EXPECT_EQ(Bytes(body->pAdjacency, a->GetNumFaces() * 12), Bytes(original->pAdjacency, a->GetNumFaces() * 12));
  ASSERT_EQ(body->NumMaterials, 2u);
  EXPECT_FLOAT_EQ(body->pMaterials[1].MatD3D.Diffuse.r, 0.1f);
  EXPECT_FLOAT_EQ(body->pMaterials[1].MatD3D.Power, 8.5f);
  EXPECT_STREQ(body->pMaterials[0].pTextureFilename, "skin.png");
  // A material without a texture comes back as null, while the separate texture list keeps its
  // empty name. The two must not be confused.
  EXPECT_EQ(body->pMaterials[1].pTextureFilename, nullptr);
  EXPECT_EQ(body->TextureNames, (std::vector<std::string>{"skin.png", ""}));
  // There is one texture entry for each name, the empty one included, so both lists can share an
  // index.
  EXPECT_EQ(body->Textures.size(), 2u);
  ASSERT_NE(body->pSkinInfo, nullptr);
  EXPECT_EQ(body->pSkinInfo->GetNumBones(), 2u);
  EXPECT_STREQ(body->pSkinInfo->GetBoneName(1), "Spine");
  EXPECT_FLOAT_EQ(body->pSkinInfo->GetMinBoneInfluence(), 0.01f);
  EXPECT_EQ(body->pSkinInfo->GetNumBoneInfluences(1), original->pSkinInfo->GetNumBoneInfluences(1));
  EXPECT_FLOAT_EQ(body->BoneOffsetMatrices[1]._41, -1.0f);
  // One combination holds both bones and spans each face of the strip, so its palette needs two
  // entries.
  ASSERT_EQ(body->BoneCombinations.size(), 1u);
  EXPECT_EQ(body->BoneCombinations[0].BoneId, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(body->BoneCombinations[0].FaceCount, a->GetNumFaces());
  EXPECT_EQ(body->PaletteEntryCount, 2u);
  EXPECT_EQ(body->InfluenceCount, 1u);
  EXPECT_EQ(body->SoftwareVertexProcessing, 1u);
  EXPECT_EQ(body->OwnsBoneIdArrays, 1u);
  EXPECT_EQ(body->VertexRemap, original->VertexRemap);

  // The controller: maxima, the track-0 set with its keys, the tracks.
  ASSERT_NE(back.controller, nullptr);
  // The maxima are those given at creation and not counts of what was stored: room for two sets
  // remains although one comes back.
  EXPECT_EQ(back.controller->GetMaxNumAnimationOutputs(), 8u);
  EXPECT_EQ(back.controller->GetMaxNumAnimationSets(), 2u);
  EXPECT_EQ(back.controller->GetMaxNumEvents(), 4u);
  // "Idle" was registered but sits on no track, so it is not in the file.
  EXPECT_EQ(back.controller->GetNumAnimationSets(), 1u) << "one set block: the set on track 0";
  d3dx::KeyframedAnimationSet* set = nullptr;
  // The getter adds a reference, which the Release below gives back.
  ASSERT_EQ(back.controller->GetTrackAnimationSet(0, &set), d3dx::S_OK);
  EXPECT_STREQ(set->GetName(), "Walk");
  EXPECT_EQ(set->GetNumAnimations(), 2u);
  EXPECT_EQ(set->GetNumScaleKeys(0), 2u);
  d3dx::KeyVector3 t;
  // Animation 1 is the Spine's, with y 4 from the length of "Walk".
  set->GetTranslationKey(1, 0, &t);
  EXPECT_FLOAT_EQ(t.Value.y, 4.0f);
  set->Release();
  d3dx::TrackDesc desc;
  back.controller->GetTrackDesc(0, &desc);
  EXPECT_FLOAT_EQ(desc.Weight, 0.25f);
  EXPECT_FLOAT_EQ(desc.Speed, 1.5f);
  EXPECT_DOUBLE_EQ(desc.Position, 2.75);
  EXPECT_EQ(desc.Enable, 1);
  EXPECT_EQ(desc.Priority, d3dx::PRIORITY_HIGH);
}

TEST(MeshBinFile, tags_records_and_parents_follow_the_file_rules) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    std::vector<std::string> children;  // of the root, in order ("-" for no root)
    bool controller;
  };
  // The smallest animation record: a tag, four maxima (outputs, sets, tracks, events), a set with
  // no animations, and one track because the track maximum is 1. The tag is lower case here and
  // upper case in other tests; both are accepted.
  const std::string anim = ByteWriter()
                               .U8('a').U32(1).U32(1).U32(1).U32(1)
                               .Str("s").F64(4800).U32(0).U32(0).U32(0)
                               .U32(0).F32(1).F32(1).U32(0).F64(0).U32(1).U32(0)
                               .bytes;
  // Frame writes a frame's name and then its parent's, and the root names itself as parent. In the
  // dropped case "y" goes too, because its parent "x" never entered the tree. An empty file fails,
  // whereas a file of unknown bytes succeeds without a root.
  const Case cases[] = {
      {"empty file", "", 0, {"-"}, false},
      {"only bytes that are no tags", "xyz\n\x01", 1, {"-"}, false},
      {"frames only", ByteWriter().Frame("R", "R").Frame("a", "R").bytes, 1, {"a"}, false},
      {"lower-case tags and skipped bytes between records",
       ByteWriter().U8('?').Frame("R", "R").U8(0).bytes + ByteWriter().Frame("a", "R").bytes, 1, {"a"}, false},
      {"the root's siblings come back as its children",
       ByteWriter().Frame("R", "R").Frame("a", "R").Frame("b", "R").bytes, 1, {"a", "b"}, false},
      {"a frame whose parent is missing is dropped with its dependants",
       ByteWriter().Frame("R", "R").Frame("x", "nowhere").Frame("y", "x").Frame("b", "R").bytes, 1, {"b"}, false},
      {"records after the animation record are never read",
       ByteWriter().Frame("R", "R").bytes + anim + ByteWriter().Frame("late", "R").bytes + "garbage", 1, {}, true},
      {"an empty frame name fails", ByteWriter().Frame("R", "R").Frame("", "R").bytes, 0, {}, false},
      {"a cut frame record fails", ByteWriter().Frame("R", "R").bytes.substr(0, 70), 0, {"-"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read r(c.bytes);
    EXPECT_EQ(r.result, c.result);
    // After a failed read just the result counts; the children listed for such a case are not
    // compared.
    if (!c.result) continue;
    EXPECT_EQ(r.controller != nullptr, c.controller);
    if (c.children == std::vector<std::string>{"-"}) {
      EXPECT_EQ(r.root, nullptr);
      continue;
    }
    ASSERT_NE(r.root, nullptr);
    std::vector<std::string> children;
    for (SkinFrame* f = r.root->FirstChild(); f; f = f->Sibling()) children.push_back(f->Name);
    EXPECT_EQ(children, c.children);
    // The frames hang below the root and never beside it.
    EXPECT_EQ(r.root->Sibling(), nullptr);
  }
}

// Names are stored as a 32-bit length followed by the characters. The longest accepted length is
// 2,047, and the limit is tried for each kind of name.
TEST(MeshBinFile, names_of_2047_bytes_are_read_and_2048_fail) {
  const std::string ok(2047, 'n'), over(2048, 'n');
  // Builds one frame and an animation record whose single animation has no keys, so the two name
  // lengths are what decides the result.
  auto animation = [](const std::string& setName, const std::string& animationName) {
    return ByteWriter()
        .Frame("R", "R")
        .U8('A').U32(1).U32(1).U32(1).U32(1)
        .Str(setName).F64(4800).U32(0).U32(1).U32(0)
        .Str(animationName).U32(0).U32(0).U32(0)
        .U32(0).F32(1).F32(1).U32(0).F64(0).U32(1).U32(0)
        .bytes;
  };
  // The long parent name matches no frame. That drops "b" but does not fail the read, so the
  // result is still 1.
  EXPECT_EQ(Read(ByteWriter().Frame("R", "R").Frame("a", "R").Frame("b", ok).bytes).result, 1);
  // Here the long name is also a frame's name, so "b" finds its parent.
  EXPECT_EQ(Read(ByteWriter().Frame("R", "R").Frame(ok, "R").Frame("b", ok).bytes).result, 1);
  EXPECT_EQ(Read(ByteWriter().Frame("R", "R").Frame("b", over).bytes).result, 0) << "parent name";
  EXPECT_EQ(Read(ByteWriter().Frame(over, over).bytes).result, 0) << "frame name";
  EXPECT_EQ(Read(animation(ok, ok)).result, 1);
  EXPECT_EQ(Read(animation(over, "a")).result, 0) << "set name";
  EXPECT_EQ(Read(animation("s", over)).result, 0) << "animation name";

  // Bone names: 2,047 is kept, 2,048 fails the read.
  for (const auto& [name, result] : {std::pair{ok, 1}, std::pair{over, 0}}) {
    // The file is made with a short bone name and patched afterwards, because the writer itself
    // refuses names that the reader would not take.
    SkinFrame* root = testsupport::NewFrame("R");
    StripSpec spec;
    spec.bones = {"R"};
    testsupport::AddContainer(root, testsupport::NewStripContainer("m", spec));
    std::string bytes = Image(root);
    testsupport::DestroyTree(root);
    // Swap the bone name "R" (length 1) for the long one.
    const std::string bone = ByteWriter().Str("R").bytes;
    // The frame is called "R" as well and comes earlier in the file. The search therefore starts
    // behind the container name "m", which takes 5 bytes: 4 for the length and 1 for the
    // character.
    const std::size_t at = bytes.find(bone, bytes.find(ByteWriter().Str("m").bytes) + 5);
    ASSERT_NE(at, std::string::npos);
    // Length and characters are replaced together, so the file grows and the fields after the name
    // simply move along.
    bytes.replace(at, bone.size(), ByteWriter().Str(name).bytes);
    Read r(bytes);
    EXPECT_EQ(r.result, result) << name.size();
    if (result) {
      // Looked at after a successful read alone, since a failed one gives no container to inspect.
      EXPECT_EQ(std::string(First(r.root)->pSkinInfo->GetBoneName(0)), name);
    }
  }
}

TEST(MeshBinFile, an_animation_name_of_length_zero_ends_the_list_and_the_tracks_follow) {
  // The set announces 3 animations but holds one, followed by a name length of 0. The reader must
  // stop there and take the next bytes as tracks; otherwise it would read track fields as names.
  // Two tracks follow because the track maximum, the third number after the tag, is 2.
  const std::string bytes = ByteWriter()
                                .Frame("R", "R")
                                .U8('A').U32(4).U32(1).U32(2).U32(0)
                                .Str("set").F64(30).U32(d3dx::PLAYBACK_ONCE).U32(3).U32(7)
                                .Str("R").U32(1).F32(0).F32(2).F32(2).F32(2).U32(0).U32(0)
                                .U32(0)  // ends the animations
                                .U32(0).F32(0.5f).F32(2).U32(0).F64(1.5).U32(1).U32(0)
                                .U32(1).F32(0.75f).F32(1).U32(0).F64(0).U32(0).U32(0)
                                .bytes;
  Read r(bytes);
  ASSERT_EQ(r.result, 1);
  d3dx::KeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(r.controller->GetTrackAnimationSet(0, &set), d3dx::S_OK);
  // The count of animations found, not the 3 announced.
  EXPECT_EQ(set->GetNumAnimations(), 1u);
  EXPECT_EQ(set->GetPlaybackType(), d3dx::PLAYBACK_ONCE);
  EXPECT_DOUBLE_EQ(set->GetSourceTicksPerSecond(), 30.0);
  set->Release();
  d3dx::TrackDesc t0, t1;
  r.controller->GetTrackDesc(0, &t0);
  r.controller->GetTrackDesc(1, &t1);
  EXPECT_FLOAT_EQ(t0.Weight, 0.5f);
  EXPECT_DOUBLE_EQ(t0.Position, 1.5);
  // Track 1 starts right where track 0 ends, so its weight and priority show that the size of a
  // track record is right.
  EXPECT_FLOAT_EQ(t1.Weight, 0.75f);
  EXPECT_EQ(t1.Priority, d3dx::PRIORITY_HIGH);
}

TEST(MeshBinFile, attribute_tables_on_either_side_of_the_fixed_table_and_a_bone_of_131073_influences_read_back) {
  for (int ranges : {255, 256}) {
    SkinFrame* root = testsupport::NewFrame("R");
    StripSpec spec;
    // 129 pairs make 258 vertices and a strip of 256 faces, enough to give each of 256 ranges a
    // face of its own.
    spec.pairs = 129;
    spec.rangeCount = ranges;
    SkinMeshContainer* c = testsupport::NewStripContainer("m", spec);
    testsupport::AddContainer(root, c);
    std::uint32_t n = 0;
    // With a null table the call reports just the number of ranges; the buffer is sized from it
    // and filled by a second call.
    c->GetMesh()->GetAttributeTable(nullptr, &n);
    Read r(Image(root));
    // The source tree is gone before the checks, so the model read back cannot depend on it.
    testsupport::DestroyTree(root);
    ASSERT_EQ(r.result, 1) << ranges;
    std::uint32_t m = 0;
    First(r.root)->GetMesh()->GetAttributeTable(nullptr, &m);
    EXPECT_EQ(m, n);
    EXPECT_EQ(m, std::uint32_t(ranges));
    std::vector<d3dx::AttributeRange> table(m);
    First(r.root)->GetMesh()->GetAttributeTable(table.data(), &m);
    // The last range shows that the table was not cut short: with 256 ranges it has attribute 255
    // and starts at face 255.
    EXPECT_EQ(table.back().AttribId, n - 1);
    EXPECT_EQ(table.back().FaceStart, n - 1);
  }

  SkinFrame* root = testsupport::NewFrame("R");
  StripSpec spec;
  spec.pairs = 65537;  // 131,074 vertices
  spec.bones = {"R"};
  SkinMeshContainer* c = testsupport::NewStripContainer("m", spec);
  // One influence more than 131,072, on a mesh with one vertex more than that, so each index from
  // 0 to 131,072 is valid.
  std::vector<std::uint32_t> vertices(131073);
  std::vector<float> weights(131073, 1.0f);
  for (std::uint32_t i = 0; i < vertices.size(); ++i) vertices[i] = i;
  // Replaces the bone's influences before the image is built, so the large list is what gets
  // stored.
  ASSERT_EQ(c->pSkinInfo->SetBoneInfluence(0, 131073, vertices.data(), weights.data()), d3dx::S_OK);
  testsupport::AddContainer(root, c);
  Read r(Image(root));
  testsupport::DestroyTree(root);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(First(r.root)->pSkinInfo->GetNumBoneInfluences(0), 131073u);
  // With more than 65,535 vertices the indices do not fit in 16 bits, so the mesh must come back
  // with 32-bit ones.
  EXPECT_TRUE(First(r.root)->GetMesh()->Uses32BitIndices());
}

TEST(MeshBinFile, out_of_range_indices_and_damaged_fields_fail_the_read) {
  // Each case damages one field of the skinned model's container in the tree
  // the writer stores as it is.
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*damage)(SkinMeshContainer*);
  };
  // The strip has 8 vertices, 6 faces, 2 bones and 1 combination. Most damaged values are the
  // first one out of range, such as remap entry 8, adjacency 6 or bone id 2, so a check that is
  // off by one would let them pass.
  const Case cases[] = {
      {"nothing", [](SkinMeshContainer*) {}},
      {"an index beyond the vertices",
       [](SkinMeshContainer* c) {
         std::uint16_t* i = nullptr;
         c->GetMesh()->LockIndexBuffer(0, reinterpret_cast<void**>(&i));
         // Valid indices are 0 to 7. The buffer is read as 16-bit values because the mesh is
         // small.
         i[4] = 9;
       }},
      {"a face attribute beyond the bone combinations",
       [](SkinMeshContainer* c) {
         std::uint32_t* a = nullptr;
         c->GetMesh()->LockAttributeBuffer(0, &a);
         // There is one combination, so 0 is the sole valid attribute.
         a[1] = 1;
       }},
      {"a bone id beyond the bones", [](SkinMeshContainer* c) { c->BoneCombinations[0].BoneId[1] = 2; }},
      {"a combination beyond the faces", [](SkinMeshContainer* c) { c->BoneCombinations[0].FaceCount = 7; }},
      {"a combination material beyond the materials", [](SkinMeshContainer* c) { c->BoneCombinations[0].AttribId = 1; }},
      {"a remap entry beyond the vertices", [](SkinMeshContainer* c) { c->VertexRemap[3] = 8; }},
      {"a remap shorter than the vertices", [](SkinMeshContainer* c) { c->VertexRemap.pop_back(); }},
      {"an adjacency entry beyond the faces", [](SkinMeshContainer* c) { c->pAdjacency[2] = 6; }},
      {"a palette index beyond the palette",
       [](SkinMeshContainer* c) {
         std::uint8_t* v = nullptr;
         c->GetMesh()->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
         // Changes a palette index in the second vertex. The palette has two entries, so 2 is the
         // first value outside it.
         v[c->GetMesh()->GetNumBytesPerVertex() + 16] = 2;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinFrame* root = testsupport::NewFrame("R");
    StripSpec spec;
    // No frame is called "S", yet the undamaged case reads fine: a bone name need not match a
    // frame.
    spec.bones = {"R", "S"};
    SkinMeshContainer* container = testsupport::NewStripContainer("m", spec);
    testsupport::AddContainer(root, container);
    c.damage(container);
    const std::string bytes = Image(root);
    testsupport::DestroyTree(root);
    // The writer stores the damaged field without complaint, so a failure below is the reader's
    // doing.
    ASSERT_FALSE(bytes.empty());
    // The "nothing" case is the control: it proves that the model itself reads, and that the
    // damage is what fails the others.
    EXPECT_EQ(Read(bytes).result, std::strcmp(c.what, "nothing") == 0 ? 1 : 0);
  }

  // Damage to the bytes: a declaration without its end marker, another mesh
  // type, an effect block, an influence on a vertex the mesh does not have,
  // counts far beyond the data.
  SkinFrame* root = testsupport::NewFrame("R");
  StripSpec spec;
  spec.bones = {"R"};
  testsupport::AddContainer(root, testsupport::NewStripContainer("m", spec));
  const std::string good = Image(root);
  testsupport::DestroyTree(root);
  // The length is given because the marker contains zero bytes; a plain C string would end after
  // the first byte.
  const std::string endMarker("\xFF\x00\x00\x00\x11\x00\x00\x00", 8);
  const std::size_t container = good.find(ByteWriter().Str("m").bytes);
  // The mesh type follows the container name, 4 bytes of length and 1 character, and the mesh
  // header follows the 4-byte type.
  const std::size_t type = container + 5, head = type + 4;
  // Confirms that the computed position really is the type field. If the layout changes, the test
  // stops here instead of patching the wrong bytes.
  ASSERT_EQ(good.substr(type, 4), ByteWriter().U32(1).bytes);
  // Overwrites in place and keeps the file's length, so the other offsets stay valid.
  auto patched = [&](std::size_t at, const std::string& with) {
    std::string b = good;
    b.replace(at, with.size(), with);
    return b;
  };
  // The unpatched image must read, or the failures below would prove nothing.
  EXPECT_EQ(Read(good).result, 1);
  EXPECT_EQ(Read(patched(good.find(endMarker), std::string(8, '\0'))).result, 0) << "declaration end";
  EXPECT_EQ(Read(patched(type, ByteWriter().U32(2).bytes)).result, 0) << "mesh type";
  EXPECT_EQ(Read(patched(head, ByteWriter().U32(0x40000000).bytes)).result, 0) << "vertex count";
  EXPECT_EQ(Read(patched(head + 4, ByteWriter().U32(0x40000000).bytes)).result, 0) << "face count";
  // Skips the two counts (8 bytes), 65 declaration entries of 8 bytes and one more 32-bit field:
  // 532 bytes after the header starts. The count is so large that its size in bytes would not fit
  // in 32 bits.
  EXPECT_EQ(Read(patched(head + 8 + 8 * 65 + 4, ByteWriter().U32(0xFFFFFFF0u).bytes)).result, 0) << "range count";
  // Searching from the mesh header passes over the frame, which is also called "R".
  const std::size_t bone = good.find(ByteWriter().Str("R").bytes, head);
  ASSERT_NE(bone, std::string::npos);
  EXPECT_EQ(Read(patched(bone + 5, ByteWriter().U32(0xFFFFFFFFu).bytes)).result, 0) << "influence count";
  // The strip's vertices are 0 to 7, so 8 is the first one that does not exist. The vertex list
  // starts after the bone name (5 bytes) and the influence count (4 bytes).
  EXPECT_EQ(Read(patched(bone + 9, ByteWriter().U32(8).bytes)).result, 0) << "influence vertex";
  // The number of bones is stored directly before the first bone's name.
  EXPECT_EQ(Read(patched(bone - 4, ByteWriter().U32(0x7FFFFFFF).bytes)).result, 0) << "bone count";

  // Every cut inside a record fails; the cut after the whole frame record
  // leaves a file of frames only.
  d3dx::AnimationController* controller = nullptr;
  d3dx::CreateAnimationController(1, 1, 1, 1, &controller);
  d3dx::KeyframedAnimationSet* set = nullptr;
  d3dx::CreateKeyframedAnimationSet("s", 4800, d3dx::PLAYBACK_LOOP, 1, 0, nullptr, &set);
  const d3dx::KeyVector3 key{0, {1, 1, 1}};
  set->RegisterAnimationSRTKeys("R", 1, 0, 0, &key, nullptr, nullptr);
  controller->RegisterAnimationSet(set);
  set->Release();
  root = testsupport::NewFrame("R");
  testsupport::AddContainer(root, testsupport::NewStripContainer("m", spec));
  const std::string full = Image(root, controller);
  // The same tree written without a controller has the frame records alone, so its size marks the
  // one place where a cut leaves complete records.
  const std::size_t frameEnd = Image(root).size();
  testsupport::DestroyTree(root);
  controller->Release();
  // Tries each length from 0 up to one byte short of the full file. Length 0 fails as an empty
  // file, and a cut just behind the animation tag already fails as an incomplete record.
  for (std::size_t n = 0; n < full.size(); ++n)
    EXPECT_EQ(Read(full.substr(0, n)).result, n == frameEnd ? 1 : 0) << "cut at " << n << " of " << full.size();
}

TEST(MeshBinFile, the_writer_refuses_what_the_reader_could_not_take_back) {
  SkinFrame* root = testsupport::NewFrame("R");
  SkinMeshContainer* c = testsupport::NewStripContainer("m");
  testsupport::AddContainer(root, c);
  ByteBuffer out;
  EXPECT_EQ(MeshBinBuildImage(nullptr, nullptr, &out), 0) << "no root";
  // The untouched tree is accepted, and this leaves an image in the buffer for the refusal below
  // to clear.
  EXPECT_EQ(MeshBinBuildImage(root, nullptr, &out), 1);
  // The container owns its name, so the old array is deleted before a new one takes its place;
  // DestroyTree frees the last one.
  delete[] c->Name;
  c->Name = testsupport::NewCName("");
  EXPECT_EQ(MeshBinBuildImage(root, nullptr, &out), 0) << "a container without a name";
  // A refused build leaves the buffer empty and does not keep the image from the successful call
  // before it.
  EXPECT_EQ(out.Size(), 0u);
  delete[] c->Name;
  // The valid name is put back first, so the next refusal can come from the frame name alone.
  c->Name = testsupport::NewCName("m");
  delete[] root->Name;
  // One byte over the 2,047 that the reader accepts.
  root->Name = testsupport::NewCName(std::string(2048, 'x'));
  EXPECT_EQ(MeshBinBuildImage(root, nullptr, &out), 0) << "a name the reader refuses";
  testsupport::DestroyTree(root);
}
