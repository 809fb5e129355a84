// Renders the whole sample dancer at three poses on the CPU (skinned by the
// motion through the same posing rule the controller uses) and writes the
// pictures as PNG files beside the test, for people to look at; the test
// checks that the dancer fills the picture and that the poses differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/d3dx/mesh.h"
#include "platform/gfx/image.h"
#include "tests/tools/mkdata/sample_model.h"

namespace {

using d3dx::Vector3;

// The three axes are unit length and at right angles, so a dot product with each gives a view
// coordinate. The focal length counts pixels of the finished picture: at focal 560, a point one
// unit aside at depth 10 lands 56 pixels from the centre.
struct Camera {
  Vector3 eye, right, up, forward;
  float focal;
};

// Looking down -Z, forward (0,0,-1) gives right (1,0,0) and up (0,1,0). The eye must not sit
// straight above or below the target: forward would be parallel to the world's up and right would
// have no length.
Camera LookAt(Vector3 eye, Vector3 target, float focal) {
  Camera c{eye, {}, {}, {}, focal};
  Vector3 f = target - eye, world{0, 1, 0};
  d3dx::Vec3Normalize(&c.forward, &f);
  d3dx::Vec3Cross(&c.right, &c.forward, &world);
  d3dx::Vec3Normalize(&c.right, &c.right);
  d3dx::Vec3Cross(&c.up, &c.right, &c.forward);
  return c;
}

// A z-buffered rasteriser with smooth (per-pixel interpolated) normals, a key
// and a fill light, drawn at twice the size and averaged down: enough to
// judge shapes, skin weights and colours.
gfx::Image Render(const std::vector<mkdatatest::PosedTriangle>& tris, const Camera& cam, int w, int h,
                  int* covered) {
  constexpr int kSuper = 2;
  const int W = w * kSuper, H = h * kSuper;
  std::vector<d3dx::Vector3> colour(size_t(W) * size_t(H));
  for (int y = 0; y < H; ++y) {
    const float g = 0.75f - 0.35f * float(y) / float(H);
    for (int x = 0; x < W; ++x) colour[size_t(y) * size_t(W) + size_t(x)] = {g * 0.78f, g * 0.82f, g * 0.92f};
  }
  // The huge starting depth also marks a sample that nothing has drawn yet, which the hit count
  // below relies on.
  std::vector<float> depth(size_t(W) * size_t(H), 1e30f);
  Vector3 key{-0.4f, 0.7f, 0.6f}, fill{0.8f, 0.2f, 0.3f};
  d3dx::Vec3Normalize(&key, &key);
  d3dx::Vec3Normalize(&fill, &fill);
  const float focal = cam.focal * float(kSuper);
  int hits = 0;
  for (const auto& t : tris) {
    // The front of a triangle is the side from which its corners run anticlockwise. Triangles too
    // thin to give a usable normal are dropped before it is normalised.
    Vector3 e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0], n;
    d3dx::Vec3Cross(&n, &e1, &e2);
    if (d3dx::Vec3Length(&n) < 1e-12f) continue;
    d3dx::Vec3Normalize(&n, &n);
    const Vector3 toEye = cam.eye - t.p[0];
    if (d3dx::Vec3Dot(&n, &toEye) <= 0) continue;  // back face
    float sx[3], sy[3], sz[3];
    for (int k = 0; k < 3; ++k) {
      const Vector3 d = t.p[k] - cam.eye;
      sz[k] = d3dx::Vec3Dot(&d, &cam.forward);
      sx[k] = float(W) / 2 + focal * d3dx::Vec3Dot(&d, &cam.right) / sz[k];
      sy[k] = float(H) / 2 - focal * d3dx::Vec3Dot(&d, &cam.up) / sz[k];
    }
    // Must come before the bounds below: a depth near zero makes the projected corners huge or
    // infinite, and those cannot be converted to int. One such corner drops the whole triangle, as
    // nothing is clipped.
    if (std::min({sz[0], sz[1], sz[2]}) < 0.1f) continue;  // behind or at the eye
    const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]})))),
              x1 = std::min(W - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]})))),
              y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]})))),
              y1 = std::min(H - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    // Twice the signed area; dividing by it makes the weights positive inside for either winding.
    // For corners (0,0), (10,0) and (0,10) it is 100, and the sample at (2.5,2.5) gets a = 0.5, b
    // = 0.25, c = 0.25.
    const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::fabs(area) < 1e-9f) continue;
    // SkinModel gives zero normals for a mesh that stores none; such triangles are shaded flat
    // with the face normal.
    const bool smooth = d3dx::Vec3Length(&t.n[0]) > 0.5f;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const float a = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
        const float b = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
        const float c = 1 - a - b;
        if (a < 0 || b < 0 || c < 0) continue;
        const float z = a * sz[0] + b * sz[1] + c * sz[2];
        float& d = depth[size_t(y) * size_t(W) + size_t(x)];
        if (z >= d) continue;
        // Counts a sample only when it is first drawn, so overdrawing by a nearer triangle does
        // not raise the cover.
        if (d > 1e29f) ++hits;
        d = z;
        Vector3 nn = smooth ? t.n[0] * a + t.n[1] * b + t.n[2] * c : n;
        d3dx::Vec3Normalize(&nn, &nn);
        const float shade = 0.32f + 0.6f * std::max(0.0f, d3dx::Vec3Dot(&nn, &key)) +
                            0.2f * std::max(0.0f, d3dx::Vec3Dot(&nn, &fill));
        colour[size_t(y) * size_t(W) + size_t(x)] = {t.colour.r * shade + t.emissive.r * 0.3f,
                                                     t.colour.g * shade + t.emissive.g * 0.3f,
                                                     t.colour.b * shade + t.emissive.b * 0.3f};
      }
  }
  *covered = hits / (kSuper * kSuper);
  gfx::Image image(std::uint32_t(w), std::uint32_t(h), 0);
  // Lights and emission can add up to more than 1, hence the clamp before rounding: 0.5 becomes
  // 128 and 1.2 becomes 255.
  const auto channel = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Vector3 sum{0, 0, 0};
      for (int j = 0; j < kSuper; ++j)
        for (int i = 0; i < kSuper; ++i)
          sum += colour[size_t(y * kSuper + j) * size_t(W) + size_t(x * kSuper + i)];
      sum = sum / float(kSuper * kSuper);
      image.SetPixel(std::uint32_t(x), std::uint32_t(y),
                     0xFF000000u | channel(sum.x) << 16 | channel(sum.y) << 8 | channel(sum.z));
    }
  return image;
}

TEST(SampleDancerPreview, three_poses_render_to_pictures_filled_by_the_dancer) {
  mkdatatest::SampleModel dancer;
  std::string error;
  ASSERT_TRUE(dancer.Load("ui/Thumbnail/step_003.x", &error)) << error;
  struct Shot {
    const char* name;
    const char* motion;
    double seconds;
    Vector3 eye, target;
    float focal;
    bool closeUp;
  };
  // Three poses of the whole figure, the idle pose's face up close, and the
  // face through the face preview's own camera (40 degrees over 480 rows).
  const float faceTab = 240 / std::tan(d3dx::ToRadian(20));
  // The whole-figure poses must stay first, as the closing checks compare pictures 0, 1 and 2 by
  // index. At focal 560 and about 40 units away, the 480 rows span some 34 units. A null motion
  // keeps the frames at the model's own matrices.
  const Shot shots[] = {{"idle", "mot/taiki_mo.anm", 1.0, {0, 11.8f, 40}, {0, 9.7f, 0}, 560, false},
                        {"wave", "mot/dance_002.anm", 2.0, {-16.5f, 13, 35.4f}, {0, 9.7f, 0}, 560, false},
                        {"knee_lift", "mot/dance_003.anm", 1.0, {21, 10.6f, 32}, {0, 9.7f, 0}, 560, false},
                        {"face", "mot/taiki_mo.anm", 0.0, {2.4f, 17.5f, 10.6f}, {0, 16.9f, 0}, 560, true},
                        {"face_tab", nullptr, 0.0, {0, 17.5f, 5.5f}, {0, 17.5f, 0}, faceTab, true}};
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    d3dx::KeyframedAnimationSet* set = nullptr;
    if (s.motion) {
      set = mkdatatest::MotionSet(mkdatatest::ReadSample(s.motion));
      ASSERT_NE(set, nullptr);
    }
    const auto tris = mkdatatest::SkinModel(dancer, dancer.Pose(set, s.seconds));
    // The triangles are already posed, so the set, which this loop owns, is no longer needed for
    // drawing.
    if (set) set->Release();
    int covered = 0;
    const gfx::Image image = Render(tris, LookAt(s.eye, s.target, s.focal), 320, 480, &covered);
    // Of 153600 pixels a whole figure must cover more than 7680 and, by the next check, fewer than
    // 76800; a close-up must cover more than 51200 and has no upper bound.
    EXPECT_GT(covered, 320 * 480 / (s.closeUp ? 3 : 20));  // the dancer fills a good part of the frame
    if (!s.closeUp) { EXPECT_LT(covered, 320 * 480 / 2); }
    const auto path = std::filesystem::current_path() / (std::string("mkdata_preview_") + s.name + ".png");
    EXPECT_TRUE(gfx::SaveImagePng(image, path));
    pictures.push_back(image.bgra);
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
}

// Writes a morph target's positions and normals into the named container of
// a loaded model, as a morph at full weight does.
void ApplyTarget(const mkdatatest::SampleModel& model, const std::string& container, const std::string& file) {
  const std::vector<std::uint8_t> bytes = mkdatatest::ReadSample(file);
  ASSERT_GT(bytes.size(), 2068u) << file;
  for (d3dx::MeshContainer* c : model.Containers()) {
    if (container != c->Name) continue;
    d3dx::Mesh* mesh = c->MeshData.pMesh;
    std::uint8_t* vertices = nullptr;
    ASSERT_TRUE(d3dx::Succeeded(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices))));
    const std::uint32_t stride = mesh->GetNumBytesPerVertex(), normal = d3dx::GetFVFNormalOffset(mesh->GetFVF());
    // Each 28-byte record holds a position (bytes 0 to 11), a normal (12 to 23) and the vertex
    // index (24 to 27). An incomplete record at the end is ignored.
    for (size_t at = 2068; at + 28 <= bytes.size(); at += 28) {
      std::int32_t index;
      std::memcpy(&index, bytes.data() + at + 24, 4);
      // A negative index turns into a huge unsigned number, so one comparison covers both ends of
      // the range.
      ASSERT_LT(std::uint32_t(index), mesh->GetNumVertices());
      std::memcpy(vertices + size_t(index) * stride, bytes.data() + at, 12);
      std::memcpy(vertices + size_t(index) * stride + normal, bytes.data() + at + 12, 12);
    }
    mesh->UnlockVertexBuffer();
    return;
  }
  FAIL() << "no container " << container;
}

TEST(SampleDancerPreview, face_expressions_render_to_pictures) {
  // The default face through the face preview's camera in each expression of
  // its eyes, eyebrows and mouth, and the open eyes looking towards +X.
  const float focal = 240 / std::tan(d3dx::ToRadian(20));
  struct Face {
    const char* name;
    int expression, gaze;
  };
  const Face faces[] = {{"neutral", 0, 0}, {"closed", 1, 0}, {"smile", 2, 0}, {"wide", 3, 0}, {"look_x", 0, 3}};
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const Face& f : faces) {
    SCOPED_TRACE(f.name);
    // Loaded afresh for each face, since ApplyTarget changes the mesh and one face's targets would
    // carry over to the next.
    mkdatatest::SampleModel dancer;
    ASSERT_TRUE(dancer.Load("ui/Thumbnail/step_003.x", nullptr));
    char n[64];
    std::snprintf(n, sizeof n, "eye/D_000_%03d.vtx", f.expression);
    ApplyTarget(dancer, "m_ey000_objeye", n);
    // The gaze number is the last part of the name: look_x loads eye/D_000_000_3.vtx where neutral
    // loads eye/D_000_000_0.vtx, the only difference between those two faces.
    std::snprintf(n, sizeof n, "eye/D_000_%03d_%d.vtx", f.expression, f.gaze);
    ApplyTarget(dancer, "m_ey_kuro", n);
    std::snprintf(n, sizeof n, "eyebrow/F_000_%03d.vtx", f.expression);
    ApplyTarget(dancer, "DefaultLib3_eyebrow", n);
    std::snprintf(n, sizeof n, "mouth/G_000_%03d.vtx", f.expression);
    ApplyTarget(dancer, "m_mo000_mouth", n);
    int covered = 0;
    const gfx::Image image = Render(mkdatatest::SkinModel(dancer, dancer.Pose(nullptr, 0)),
                                    LookAt({0, 16.95f, 5.0f}, {0, 16.95f, 0}, focal), 320, 320, &covered);
    EXPECT_GT(covered, 320 * 320 / 2);
    EXPECT_TRUE(gfx::SaveImagePng(image, std::filesystem::current_path() / (std::string("mkdata_face_") + f.name + ".png")));
    // Checked against each earlier face before being added, so two expressions that give the same
    // picture fail here.
    for (const auto& earlier : pictures) EXPECT_NE(image.bgra, earlier);
    pictures.push_back(image.bgra);
  }
}

}  // namespace
