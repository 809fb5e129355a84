// The generated models: they load through our X reader, carry the frames
// and container names the engine looks up, and are skinned smoothly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/model/mesh/anim/dxanm_file.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/xfile.h"
#include "platform/d3dx/skin_info.h"
#include "korvel/preview/preview_limits.h"
#include "tests/support/sample_data.h"
#include "tests/tools/mkdata/sample_model.h"

namespace {

using mkdatatest::SampleModel;

std::vector<std::string> ModelFiles() {
  std::vector<std::string> out;
  const auto root = testsupport::SampleDataPath();
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.path().extension() == ".x") out.push_back(e.path().lexically_relative(root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

bool Has(const std::vector<std::string>& names, const std::string& n) {
  return std::find(names.begin(), names.end(), n) != names.end();
}

TEST(SampleModels, every_model_loads_with_a_scene_root_holding_frames_and_meshes) {
  const auto files = ModelFiles();
  ASSERT_GE(files.size(), 18u);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    SampleModel m;
    std::string error;
    ASSERT_TRUE(m.Load(f, &error)) << error;
    ASSERT_STREQ(m.Root()->Name, "Scene_Root");
    ASSERT_NE(m.Root()->pFrameFirstChild, nullptr);
    // Camera models hold the camera frames only.
    if (f.rfind("camera/", 0) != 0) {
      EXPECT_FALSE(m.Containers().empty());
    }
  }
}

TEST(SampleModels, each_camera_set_holds_the_frames_the_sample_cameras_name_and_its_motion_moves_the_eyes) {
  const std::vector<std::string> named = {"Cam_Ch_AC_001_null", "Cam_Ch_AC_001_null2", "Cam_Ch_AC_002_null",
                                          "Cam_Ch_AC_002_null2", "Cam_Ch_AC_003_null", "Cam_Ch_AC_003_null2"};
  for (const char* set : {"01", "02", "03"}) {
    SCOPED_TRACE(set);
    const std::string base = std::string("camera/Camera_St") + set;
    SampleModel plain, moving;
    ASSERT_TRUE(plain.Load(base + ".x", nullptr));
    ASSERT_TRUE(moving.Load(base + "_AC.x", nullptr));
    for (const std::string& n : named) EXPECT_TRUE(Has(moving.FrameNames(), n)) << n;
    EXPECT_TRUE(Has(plain.FrameNames(), "Cam_St" + std::string(set) + "_001_null"));

    const std::vector<std::uint8_t> bytes = mkdatatest::ReadSample(base + "_AC_001.anm");
    DxanmMotion motion;
    ASSERT_EQ(ReadDxanmImage(bytes.data(), bytes.size(), motion, 64), DxanmStatus::kOk);
    ASSERT_EQ(motion.bones.size(), named.size());
    for (const DxanmBone& b : motion.bones) {
      SCOPED_TRACE(b.name);
      EXPECT_TRUE(Has(named, b.name));
      ASSERT_GE(b.translation.size(), 2u);
      const d3dx::Vector3 first = b.translation.front().Value, last = b.translation.back().Value;
      const float moved = std::fabs(last.x - first.x) + std::fabs(last.y - first.y) + std::fabs(last.z - first.z);
      // The eyes move; the targets stay on the stage (the crane's tilts down a little).
      if (b.name.size() > 5 && b.name.compare(b.name.size() - 5, 5, "_null") == 0) {
        EXPECT_GT(moved, 1.0f);
      } else {
        EXPECT_LT(moved, 6.0f);
      }
    }
  }
}

// The moving effects bring their own four-second loop over their mesh frame;
// the floor ring lies still.
TEST(SampleModels, the_moving_effects_carry_a_four_second_loop_over_their_own_frame) {
  for (const char* name : {"effect_ring_000", "effect_stars_000", "effect_beams_000", "effect_sparkle_000",
                           "effect_confetti_000", "effect_hearts_000"}) {
    SCOPED_TRACE(name);
    testanim::TestAllocator allocator;
    d3dx::Frame* root = nullptr;
    d3dx::AnimationController* controller = nullptr;
    std::string error;
    const auto path = testsupport::SampleDataPath() / "eff" / (std::string(name) + ".x");
    ASSERT_TRUE(d3dx::Succeeded(
        d3dx::LoadMeshHierarchyFromX(path, d3dx::MESH_32BIT, &allocator, nullptr, &root, &controller, &error)))
        << error;
    const bool moves = std::string(name) != "effect_ring_000";
    if (!moves) {
      EXPECT_TRUE(controller == nullptr || controller->GetNumAnimationSets() == 0);
    } else {
      ASSERT_NE(controller, nullptr);
      ASSERT_EQ(controller->GetNumAnimationSets(), 1u);
      d3dx::KeyframedAnimationSet* set = nullptr;
      ASSERT_TRUE(d3dx::Succeeded(controller->GetAnimationSet(0, &set)));
      EXPECT_NEAR(set->GetPeriod(), 4.0, 1e-3);
      EXPECT_EQ(set->GetNumAnimations(), 1u);
      set->Release();
    }
    if (controller) controller->Release();
    d3dx::FrameDestroy(root, &allocator);
  }
}

TEST(SampleModels, every_skin_names_frames_of_its_own_model_with_weights_summing_to_one) {
  for (const std::string& f : ModelFiles()) {
    if (f.rfind("stage/", 0) == 0 || f.rfind("eff/", 0) == 0) continue;  // rigid models
    SCOPED_TRACE(f);
    SampleModel m;
    ASSERT_TRUE(m.Load(f, nullptr));
    const auto frames = m.FrameNames();
    for (d3dx::MeshContainer* c : m.Containers()) {
      d3dx::SkinInfo* skin = c->pSkinInfo;
      ASSERT_NE(skin, nullptr) << c->Name;
      const std::uint32_t n = c->MeshData.pMesh->GetNumVertices();
      std::vector<float> sum(n, 0);
      std::vector<int> influences(n, 0);
      for (std::uint32_t b = 0; b < skin->GetNumBones(); ++b) {
        EXPECT_TRUE(Has(frames, skin->GetBoneName(b))) << skin->GetBoneName(b);
        const auto in = mkdatatest::InfluencesOf(*skin, b);
        for (size_t i = 0; i < in.vertices.size(); ++i) {
          sum[in.vertices[i]] += in.weights[i];
          ++influences[in.vertices[i]];
        }
      }
      for (std::uint32_t v = 0; v < n; ++v) {
        ASSERT_NEAR(sum[v], 1.0f, 1e-4f) << c->Name << " vertex " << v;
        ASSERT_LE(influences[v], 4) << c->Name << " vertex " << v;
      }
    }
  }
}

TEST(SampleModels, every_mesh_winds_its_faces_outwards) {
  // Counter-clockwise seen from outside is the front of a face: the signed
  // volume the faces enclose about the mesh's centre is then positive (a
  // shell with an inner lining still encloses more than its lining).
  for (const std::string& f : ModelFiles()) {
    if (f.rfind("stage/", 0) == 0 || f.rfind("eff/", 0) == 0) continue;  // rigid models
    SampleModel m;
    ASSERT_TRUE(m.Load(f, nullptr));
    for (d3dx::MeshContainer* c : m.Containers()) {
      const d3dx::Mesh* mesh = c->MeshData.pMesh;
      d3dx::Vector3 centre{0, 0, 0};
      for (std::uint32_t v = 0; v < mesh->GetNumVertices(); ++v) {
        const float* p = mesh->GetPosition(v);
        centre += d3dx::Vector3{p[0], p[1], p[2]} / float(mesh->GetNumVertices());
      }
      double volume = 0;
      for (std::uint32_t t = 0; t < mesh->GetNumFaces(); ++t) {
        d3dx::Vector3 q[3];
        for (std::uint32_t k = 0; k < 3; ++k) {
          const float* p = mesh->GetPosition(mesh->GetIndex(t, k));
          q[k] = d3dx::Vector3{p[0], p[1], p[2]} - centre;
        }
        d3dx::Vector3 cross;
        d3dx::Vec3Cross(&cross, &q[1], &q[2]);
        volume += d3dx::Vec3Dot(&q[0], &cross);
      }
      EXPECT_GT(volume, 0) << f << " " << c->Name;
    }
  }
}

TEST(SampleModels, the_body_has_30_to_60_bones_with_every_frame_the_engine_looks_up) {
  for (const char* file : {"body/A_000.x", "ui/Thumbnail/step_003.x"}) {
    SCOPED_TRACE(file);
    SampleModel m;
    ASSERT_TRUE(m.Load(file, nullptr));
    const auto frames = m.FrameNames();
    const auto bones = std::count_if(frames.begin(), frames.end(), [](const std::string& n) {
      return n.rfind("DanceBiped_", 0) == 0 || n.rfind("Hair_", 0) == 0;
    });
    EXPECT_GE(bones, 30);
    EXPECT_LE(bones, 60);
    for (const char* name :
         {"Scene_Root", "DanceBiped_GlobalSRT", "DanceBiped_COG", "DanceBiped_RightToe", "DanceBiped_LeftToe",
          "DanceBiped_kao_spot_Root", "DanceBiped_HeadEnd", "DanceBiped_HeadEndRoot", "DanceBiped_HeadRoot",
          "DanceBiped_Neck", "DanceBiped_Head", "DanceBiped_LeftShoulderRoot", "DanceBiped_RightShoulderRoot",
          "DanceBiped_RightArmRoot", "DanceBiped_RightArm", "DanceBiped_RightForeArm", "DanceBiped_LeftArmRoot",
          "DanceBiped_LeftArm", "DanceBiped_LeftForeArm", "DanceBiped_RightHandRoot", "DanceBiped_LeftHandRoot",
          "DanceBiped_SpineRoot", "DanceBiped_Lumbar4", "DanceBiped_LeftHand", "DanceBiped_RightHand",
          "DanceBiped_Hip", "Hair_Back1", "Hair_Back2"})
      EXPECT_TRUE(Has(frames, name)) << name;
  }
}

TEST(SampleModels, the_whole_dancer_has_the_face_containers_the_previews_colour) {
  SampleModel m;
  ASSERT_TRUE(m.Load("ui/Thumbnail/step_003.x", nullptr));
  std::set<std::string> names;
  for (d3dx::MeshContainer* c : m.Containers()) names.insert(c->Name);
  for (const char* n : {"body_000_skin", "m_ey000_objeye", "m_ey_kuro", "DefaultLib3_eyebrow", "m_mo000_mouth",
                        "hair_I000", "hair_J000", "hair_K000", "hair_L000", "cos_M000", "cos_U000", "cos_O000",
                        "cos_W000"})
    EXPECT_TRUE(names.count(n)) << n;
  // Every eye part's containers begin with "m_ey", as the merge expects; each
  // look companion repeats its eye's container name, so that merging it onto
  // a body that carries the eye renames it "m_ey_kuro".
  for (const char* eye : {"eye/D_000", "eye/D_001"}) {
    SampleModel e, look;
    ASSERT_TRUE(e.Load(std::string(eye) + ".x", nullptr));
    ASSERT_TRUE(look.Load(std::string(eye) + "_V.x", nullptr));
    for (d3dx::MeshContainer* c : e.Containers()) EXPECT_EQ(std::string(c->Name).rfind("m_ey", 0), 0u) << c->Name;
    ASSERT_EQ(look.Containers().size(), 1u);
    EXPECT_STREQ(look.Containers()[0]->Name, e.Containers()[0]->Name) << eye;
  }
}

TEST(SampleModels, the_whole_dancer_stays_within_its_triangle_budget) {
  // The frame renderer draws on a software rasteriser, where a character's
  // cost grows with its triangles: the default dancer (every part it wears)
  // keeps to 17,000.
  SampleModel m;
  ASSERT_TRUE(m.Load("ui/Thumbnail/step_003.x", nullptr));
  std::uint32_t triangles = 0;
  for (d3dx::MeshContainer* c : m.Containers()) triangles += c->MeshData.pMesh->GetNumFaces();
  EXPECT_LE(triangles, 17000u);
}

// The front hair leaves the eyes free: over the eyes, no part of the fringe
// comes down near the top of the eyes, seen level or from a camera looking
// down on the face at 25 degrees (what stands out in front of the eyes hides
// them from above), with the bind pose of each hair and eye part.
TEST(SampleModels, the_fringes_leave_the_eyes_free_seen_level_and_from_above) {
  for (const char* v : {"000", "001", "002"}) {
    SCOPED_TRACE(v);
    SampleModel hair, eye;
    ASSERT_TRUE(hair.Load(std::string("body/I_") + v + ".x", nullptr));
    ASSERT_TRUE(eye.Load(std::string("eye/D_") + v + ".x", nullptr));
    float eyeTop = -1e9f, eyeFront = -1e9f, eyeHalfWidth = 0;
    for (d3dx::MeshContainer* c : eye.Containers())
      for (std::uint32_t i = 0; i < c->MeshData.pMesh->GetNumVertices(); ++i) {
        const float* p = c->MeshData.pMesh->GetPosition(i);
        eyeTop = std::max(eyeTop, p[1]);
        eyeFront = std::max(eyeFront, p[2]);
        eyeHalfWidth = std::max(eyeHalfWidth, std::fabs(p[0]));
      }
    ASSERT_GT(eyeHalfWidth, 0.3f);
    const float slope = std::tan(25.0f * 3.14159265f / 180);
    float lowest = 1e9f;
    int over = 0;
    for (d3dx::MeshContainer* c : hair.Containers())
      for (std::uint32_t i = 0; i < c->MeshData.pMesh->GetNumVertices(); ++i) {
        const float* p = c->MeshData.pMesh->GetPosition(i);
        // The hair in front of the face and over the eyes' width.
        if (std::fabs(p[0]) > eyeHalfWidth || p[2] < eyeFront - 0.4f) continue;
        ++over;
        lowest = std::min(lowest, p[1] - std::max(0.0f, p[2] - eyeFront) * slope);
      }
    ASSERT_GT(over, 10) << "a fringe over the brow";
    // Room for the hair's outline and the brows between the fringe and the eyes.
    EXPECT_GT(lowest, eyeTop + 0.4f) << "the fringe reaches down to " << lowest << ", the eyes' top is " << eyeTop;
  }
}

// Whether the ray from `from` along `dir` crosses the triangle beyond `from`.
bool RayHits(d3dx::Vector3 from, d3dx::Vector3 dir, const mkdatatest::PosedTriangle& t) {
  const d3dx::Vector3 e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0];
  d3dx::Vector3 h, q;
  d3dx::Vec3Cross(&h, &dir, &e2);
  const float a = d3dx::Vec3Dot(&e1, &h);
  if (std::fabs(a) < 1e-7f) return false;
  const d3dx::Vector3 s = from - t.p[0];
  const float u = d3dx::Vec3Dot(&s, &h) / a;
  if (u < 0 || u > 1) return false;
  d3dx::Vec3Cross(&q, &s, &e1);
  const float v = d3dx::Vec3Dot(&dir, &q) / a;
  if (v < 0 || u + v > 1) return false;
  return d3dx::Vec3Dot(&e2, &q) / a > 1e-4f;
}

// The long skirt worn over the shorts hides them, at rest and as a knee
// lifts in the third dance: every point of the shorts between the skirt's hem
// and its waistband that a camera in front of the dancer or at either side
// would see, where the skirt hangs down past it, is behind the skirt (what
// pokes through shows as patches of the shorts' colour).
TEST(SampleModels, the_long_skirt_hides_the_shorts_under_it_at_rest_and_as_a_knee_lifts) {
  SampleModel body, shorts, skirt;
  ASSERT_TRUE(body.Load("body/A_000.x", nullptr));
  ASSERT_TRUE(shorts.Load("cos/U_000.x", nullptr));
  ASSERT_TRUE(skirt.Load("cos/V_001.x", nullptr));
  const auto image = mkdatatest::ReadSample("mot/dance_003.anm");
  d3dx::KeyframedAnimationSet* set = mkdatatest::MotionSet(image);
  ASSERT_NE(set, nullptr);
  for (const double seconds : {-1.0, 1.0}) {
    SCOPED_TRACE(seconds < 0 ? "at rest" : "a knee lifted");
    const auto under = mkdatatest::SkinModel(shorts, shorts.Pose(seconds < 0 ? nullptr : set, seconds));
    const auto over = mkdatatest::SkinModel(skirt, skirt.Pose(seconds < 0 ? nullptr : set, seconds));
    // The body hides what lies behind it too (a leg in front of the other).
    const auto legs = mkdatatest::SkinModel(body, body.Pose(seconds < 0 ? nullptr : set, seconds));
    ASSERT_FALSE(under.empty());
    ASSERT_FALSE(over.empty());
    float hem = 1e9f, waist = -1e9f;
    for (const auto& t : over)
      for (const d3dx::Vector3& p : t.p) {
        hem = std::min(hem, p.y);
        waist = std::max(waist, p.y);
      }
    int checked = 0, showing = 0;
    for (const auto& t : under) {
      const d3dx::Vector3 c = (t.p[0] + t.p[1] + t.p[2]) * (1.0f / 3);
      // Between the hem and the waistband (which the tops cover).
      if (c.y < hem + 0.3f || c.y > waist - 0.3f) continue;
      ++checked;
      for (const d3dx::Vector3 dir : {d3dx::Vector3{0, 0, 1}, d3dx::Vector3{1, 0, 0}, d3dx::Vector3{-1, 0, 0}}) {
        // Only where the skirt hangs down past the point on that side: below a
        // hem that a knee lifts, what is under it may show.
        float lowest = 1e9f;
        for (const auto& o : over)
          for (const d3dx::Vector3& p : o.p) {
            const d3dx::Vector3 to = p - c;
            const float along = d3dx::Vec3Dot(&to, &dir);
            const d3dx::Vector3 across = to - dir * along;
            if (along > 0 && std::hypot(across.x, across.z) < 0.6f) lowest = std::min(lowest, p.y);
          }
        if (lowest > c.y - 0.3f) continue;
        bool covered = false;
        for (const auto& o : over) covered = covered || RayHits(c, dir, o);
        for (const auto& o : legs) covered = covered || RayHits(c, dir, o);
        showing += !covered;
      }
    }
    ASSERT_GT(checked, 50);
    EXPECT_EQ(showing, 0) << "of " << checked << " points of the shorts, seen from the front and the sides";
  }
  set->Release();
}

TEST(SampleModels, the_rear_hair_hangs_on_the_two_physics_bones) {
  for (const char* file : {"body/K_000.x", "body/K_001.x"}) {
    SampleModel m;
    ASSERT_TRUE(m.Load(file, nullptr));
    std::set<std::string> bones;
    for (d3dx::MeshContainer* c : m.Containers())
      for (std::uint32_t b = 0; b < c->pSkinInfo->GetNumBones(); ++b) bones.insert(c->pSkinInfo->GetBoneName(b));
    EXPECT_TRUE(bones.count("Hair_Back1")) << file;
    EXPECT_TRUE(bones.count("Hair_Back2")) << file;
  }
}

// Distance from p to the segment a..b.
float SegmentDistance(d3dx::Vector3 p, d3dx::Vector3 a, d3dx::Vector3 b) {
  const d3dx::Vector3 ab = b - a, ap = p - a;
  float t = d3dx::Vec3Dot(&ap, &ab) / d3dx::Vec3Dot(&ab, &ab);
  t = std::clamp(t, 0.0f, 1.0f);
  const d3dx::Vector3 d = ap - ab * t;
  return d3dx::Vec3Length(&d);
}

d3dx::Vector3 At(const std::map<std::string, d3dx::Matrix>& pose, const std::string& frame) {
  const d3dx::Matrix& m = pose.at(frame);
  return {m._41, m._42, m._43};
}

TEST(SampleModels, bent_knees_and_elbows_keep_their_volume) {
  // The knee-lift beat of the third dance bends a knee by about 95 degrees and
  // both elbows by more than 90: skin that is blended smoothly keeps its
  // distance from the bones instead of collapsing into the joint.
  SampleModel m;
  ASSERT_TRUE(m.Load("body/A_000.x", nullptr));
  const auto image = mkdatatest::ReadSample("mot/dance_003.anm");
  d3dx::KeyframedAnimationSet* set = mkdatatest::MotionSet(image);
  ASSERT_NE(set, nullptr);
  const auto bind = m.Pose(nullptr, 0);
  const auto bent = m.Pose(set, 1.0 * korvel::kCharacterBaseSpeed);  // beat 2, on the characters' clock
  struct Joint {
    const char *upper, *joint, *lower;
  };
  const Joint joints[] = {{"DanceBiped_RightUpLeg", "DanceBiped_RightLeg1", "DanceBiped_RightFootRoot"},
                          {"DanceBiped_RightArm", "DanceBiped_RightForeArm", "DanceBiped_RightHandRoot"},
                          {"DanceBiped_LeftArm", "DanceBiped_LeftForeArm", "DanceBiped_LeftHandRoot"}};
  d3dx::MeshContainer* body = m.Containers().front();
  d3dx::SkinInfo* skin = body->pSkinInfo;
  for (const Joint& j : joints) {
    SCOPED_TRACE(j.joint);
    // The bend is real.
    const d3dx::Vector3 u = At(bent, j.upper) - At(bent, j.joint), l = At(bent, j.lower) - At(bent, j.joint);
    const float cosine = d3dx::Vec3Dot(&u, &l) / (d3dx::Vec3Length(&u) * d3dx::Vec3Length(&l));
    EXPECT_GT(cosine, -0.2f);  // bent beyond about 100 degrees from straight
    // Vertices that both limb bones move keep, on average, most of their
    // distance from the two posed segments (the innermost crease of a joint bent
    // past 110 degrees may fold to a fifth, but no vertex falls onto the bones).
    std::map<std::uint32_t, std::map<std::string, float>> weights;
    for (std::uint32_t b = 0; b < skin->GetNumBones(); ++b) {
      const std::string name = skin->GetBoneName(b);
      if (name != j.upper && name != j.joint) continue;
      const auto in = mkdatatest::InfluencesOf(*skin, b);
      for (size_t i = 0; i < in.vertices.size(); ++i) weights[in.vertices[i]][name] = in.weights[i];
    }
    int checked = 0;
    float ratio = 0;
    for (const auto& [vertex, ws] : weights) {
      if (ws.size() < 2) continue;
      const float* p = body->MeshData.pMesh->GetPosition(vertex);
      const d3dx::Vector3 rest{p[0], p[1], p[2]};
      d3dx::Vector3 posed{0, 0, 0};
      for (std::uint32_t b = 0; b < skin->GetNumBones(); ++b) {
        const auto in = mkdatatest::InfluencesOf(*skin, b);
        const d3dx::Matrix mm = *skin->GetBoneOffsetMatrix(b) * bent.at(skin->GetBoneName(b));
        for (size_t i = 0; i < in.vertices.size(); ++i)
          if (in.vertices[i] == vertex) {
            d3dx::Vector3 moved;
            d3dx::Vec3TransformCoord(&moved, &rest, &mm);
            posed += moved * in.weights[i];
          }
      }
      const float before = std::min(SegmentDistance(rest, At(bind, j.upper), At(bind, j.joint)),
                                    SegmentDistance(rest, At(bind, j.joint), At(bind, j.lower)));
      const float after = std::min(SegmentDistance(posed, At(bent, j.upper), At(bent, j.joint)),
                                   SegmentDistance(posed, At(bent, j.joint), At(bent, j.lower)));
      EXPECT_GT(after, 0.2f * before) << "vertex " << vertex;
      ratio += after / before;
      ++checked;
    }
    ASSERT_GT(checked, 20);
    EXPECT_GT(ratio / float(checked), 0.8f);
  }
  set->Release();
}

}  // namespace

namespace {

TEST(SampleModels, physics_files_enable_the_hair_bones_with_colliders_the_model_has) {
  for (const char* model : {"body/K_000.x", "body/K_001.x", "ui/Thumbnail/step_003.x"}) {
    SCOPED_TRACE(model);
    std::string phy = model;
    phy.replace(phy.size() - 2, 2, ".phy");
    const auto bytes = mkdatatest::ReadSample(phy);
    ASSERT_EQ(bytes.size() % 1868, 0u);
    ASSERT_EQ(bytes.size() / 1868, 2u);
    mkdatatest::SampleModel m;
    ASSERT_TRUE(m.Load(model, nullptr));
    const auto frames = m.FrameNames();
    std::set<std::string> simulated;
    for (size_t b = 0; b < bytes.size(); b += 1868) {
      const std::string name(reinterpret_cast<const char*>(bytes.data() + b));
      simulated.insert(name);
      EXPECT_TRUE(Has(frames, name)) << name;
      EXPECT_NE(bytes[b + 144], 0) << name;  // enabled
      for (int c = 0; c < 10; ++c) {
        const std::string collider(reinterpret_cast<const char*>(bytes.data() + b + 146 + c * 128));
        // Colliders are frames of the body the hair is merged onto.
        if (!collider.empty()) { EXPECT_EQ(collider.rfind("DanceBiped_", 0), 0u) << collider; }
      }
    }
    EXPECT_EQ(simulated, (std::set<std::string>{"Hair_Back1", "Hair_Back2"}));
  }
}

}  // namespace
