#include "tools/mkdata/pictures/catalog_pictures.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/character/mesh_materials.h"
#include "tools/mkdata/dancers/dancer_face.h"
#include "tools/mkdata/dancers/dancer_hair.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/files/bmp_writer.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/material_files.h"
#include "tools/mkdata/files/xtext_writer.h"
#include "tools/mkdata/pictures/model_picture.h"
#include "tools/mkdata/shapes/skinned_mesh.h"
#include "tools/mkdata/world/sample_cameras.h"
#include "tools/mkdata/world/sample_formations.h"

namespace mkdata {

namespace {

using d3dx::Vector3;

constexpr std::uint32_t kScale = 3;  // drawn at three times the size, then shrunk
constexpr int kThumbWidth = 174, kThumbHeight = 117;
constexpr int kStageWidth = 364, kStageHeight = 252;
// The slots: the dancer, the stage, an effect.
constexpr int kDancerSlot = 0, kStageSlot = 1, kEffectSlot = 2;
const char* const kDancerModel = "data/ui/Thumbnail/step_003.x";
// The dancers' places on a stage: the sample projects' wedge.
Vector3 Place(int c) {
  const float* p = kSampleFormations[kSampleProjectFormation] + 3 * c;
  return {p[0], p[1], p[2]};
}
constexpr std::uint32_t kDanceBackground = 0xFF2B3450, kEffectBackground = 0xFF101422, kStageBackground = 0xFF0C0E16;
// A new project's background colour, which the custom stage shows.
constexpr std::uint32_t kCustomStageBackground = 0xFF0000FF;

// A view lit as the stages light their scenes: the directions point towards
// the lights, a key light high in front and a fill low on the left.
PictureView Lit(Vector3 eye, Vector3 target, float fov, std::uint32_t background) {
  PictureView v;
  v.eye = eye;
  v.target = target;
  v.fovDegrees = fov;
  v.background = background;
  v.lightDirections[0] = {0.35f, 0.8f, 0.6f, 0};
  v.lightDirections[1] = {-0.7f, 0.4f, 0.6f, 0};
  v.lightColours[0] = {0.95f, 0.93f, 0.9f, 1};
  v.lightColours[1] = {0.4f, 0.42f, 0.48f, 1};
  return v;
}

std::vector<std::uint8_t> ToBmp(const gfx::Image& image) {
  return MakeBmp(int(image.width), int(image.height), [&](int x, int y) {
    const std::uint32_t p = image.Pixel(std::uint32_t(x), std::uint32_t(y));
    return Rgba{float(p >> 16 & 0xFF) / 255, float(p >> 8 & 0xFF) / 255, float(p & 0xFF) / 255, 1};
  });
}

}  // namespace

std::unique_ptr<CatalogPictures> CatalogPictures::Create(const std::filesystem::path& dataFolder, std::string* error) {
  std::unique_ptr<CatalogPictures> p(new CatalogPictures);
  p->m_data = dataFolder;
  if (!p->Renderer(kThumbWidth, kThumbHeight, error)) return nullptr;
  return p;
}

CatalogPictures::~CatalogPictures() = default;

ModelPictureRenderer* CatalogPictures::Renderer(int width, int height, std::string* error) {
  if (m_renderer && width == m_width && height == m_height) return m_renderer.get();
  m_renderer.reset();  // one device at a time
  m_stage.clear();
  m_renderer = ModelPictureRenderer::Create(m_data, std::uint32_t(width) * kScale, std::uint32_t(height) * kScale, error);
  m_width = width;
  m_height = height;
  if (m_renderer && !m_renderer->Load(kDancerSlot, kDancerModel, 0, error)) m_renderer.reset();
  return m_renderer.get();
}

bool CatalogPictures::LoadStage(const std::string& meshPath, std::string* error) {
  if (m_stage == meshPath) return true;
  m_stage.clear();
  if (!m_renderer->Load(kStageSlot, meshPath, 0, error)) return false;
  // A picture has no shadow map: the floors that shade themselves would read
  // it as full shadow and draw black, so here they are lit plainly.
  if (MeshMaterialBlock* block = GetMeshMaterialBlock(kStageSlot))
    for (int i = 0; i < block->EntryCount(); ++i) block->entries[i].SetInt16At(mtl::kSelfShadow, 0);
  m_stage = meshPath;
  return true;
}

std::vector<std::uint8_t> CatalogPictures::Dance(int number, const SampleDance& dance, std::string* error) {
  ModelPictureRenderer* r = Renderer(kThumbWidth, kThumbHeight, error);
  char path[48];
  std::snprintf(path, sizeof path, "data/mot/dance_%03d.anm", number + 1);
  if (!r || !r->SetMotion(kDancerSlot, path, error)) return {};
  // The moment that tells the dance apart, seen a little from the side.
  const double seconds = dance.thumbnailBeat * 60.0 / dance.bpm;
  const PictureView view = Lit({8, 12, 31}, {0, 10, 0}, 40, kDanceBackground);
  return ToBmp(Downsample(r->DrawPlaced({{kDancerSlot, {0, 0, 0}, seconds}}, view), kScale));
}

std::vector<std::uint8_t> CatalogPictures::Effect(const std::string& meshPath, std::string* error) {
  ModelPictureRenderer* r = Renderer(kThumbWidth, kThumbHeight, error);
  if (!r || !r->Load(kEffectSlot, meshPath, 0, error)) return {};
  if (!r->SetMotion(kDancerSlot, "data/mot/taiki_mo.anm", error)) return {};
  // The effect a second into its loop, round a dancer, from a little above.
  const PictureView view = Lit({0, 30, 62}, {0, 12, 0}, 45, kEffectBackground);
  const gfx::Image image = r->DrawPlaced({{kDancerSlot, {0, 0, 0}, 0.0}, {kEffectSlot, {0, 0, 0}, 1.0}}, view);
  r->Free(kEffectSlot);
  return ToBmp(Downsample(image, kScale));
}

std::vector<std::uint8_t> CatalogPictures::Camera(int set, int camera, float u, std::string* error) {
  ModelPictureRenderer* r = Renderer(kThumbWidth, kThumbHeight, error);
  const char* const stages[] = {"data/stage/stage_000.x", "data/stage/stage_001.x", "data/stage/stage_002.x"};
  if (!r || !LoadStage(stages[set % 3], error) || !r->SetMotion(kDancerSlot, "data/mot/taiki_mo.anm", error))
    return {};
  const CameraPose pose = SampleCameraAt(set, camera, u);
  const PictureView view = Lit(pose.eye, pose.target, 40, kStageBackground);
  std::vector<ModelPictureRenderer::Placed> models = {{kStageSlot}};
  for (int c = 0; c < 3; ++c) models.push_back({kDancerSlot, Place(c), 0.0});
  return ToBmp(Downsample(r->DrawPlaced(models, view), kScale));
}

std::vector<std::uint8_t> CatalogPictures::Face(int eye, int eyebrow, int mouth, int lipShape, int width,
                                                 int height, std::string* error) {
  // The face preview's camera: in front of the eyes, close.
  return FaceSeen(eye, eyebrow, mouth, lipShape, width, height, {0, 16.7f, 5.8f}, {0, 16.5f, 0}, error);
}

std::vector<std::uint8_t> CatalogPictures::FacePart(FacePartKind kind, int expression, int width, int height,
                                                     std::string* error) {
  // Close on the part, the rest of the face in its first expression. The
  // heights are the parts' own on the face, at the scene's scale.
  switch (kind) {
    case FacePartKind::kEyes:
      return FaceSeen(expression, 0, 0, -1, width, height, {0, 16.82f, 3.3f}, {0, 16.78f, 0}, error);
    case FacePartKind::kEyebrows:
      return FaceSeen(0, expression, 0, -1, width, height, {0, 17.3f, 3.3f}, {0, 17.2f, 0}, error);
    case FacePartKind::kMouth:
      break;
  }
  return FaceSeen(0, 0, expression, -1, width, height, {0, 16.45f, 2.6f}, {0, 16.38f, 0}, error);
}

std::vector<std::uint8_t> CatalogPictures::FaceSeen(int eye, int eyebrow, int mouth, int lipShape, int width,
                                                     int height, d3dx::Vector3 from, d3dx::Vector3 at,
                                                     std::string* error) {
  ModelPictureRenderer* r = Renderer(width, height, error);
  if (!r) return {};
  // The head with its face parts in the expressions, as one model of its own
  // beside the tree (the part files hold only the neutral shapes; the
  // expressions are their morph targets).
  std::vector<SkinnedMesh> meshes;
  SkinnedMesh head;
  head.name = "face_picture_head";
  AddHead(head, AddMaterial(head, {1.0f, 0.84f, 0.74f, 1}, 12, 0.08f));
  ComputeNormals(head);
  meshes.push_back(head);
  meshes.push_back(BuildEyes(0, eye));
  meshes.push_back(BuildEyeLook(0, eye, 0));
  meshes.push_back(BuildBrows(0, eyebrow));
  meshes.push_back(lipShape >= 0 ? BuildLipShape(0, lipShape) : BuildMouth(0, mouth));
  meshes.push_back(BuildHairFront(0));
  // Each part draws the colour a character would choose for it, here the first preset's.
  const d3dx::Color chosen[] = {{1, 1, 1, 1}, {1, 1, 1, 1}, IrisColour(0), BrowColour(0), {1, 1, 1, 1}, HairColour(0)};
  for (size_t i = 0; i < meshes.size(); ++i)
    for (MeshMaterial& m : meshes[i].materials) {
      if (m.chosenColour || m.colourLink) m.diffuse = {m.diffuse.r * chosen[i].r, m.diffuse.g * chosen[i].g,
                                                       m.diffuse.b * chosen[i].b, m.diffuse.a};
      m.chosenColour = m.colourLink = m.skin = false;
      m.selfShadow = false;
    }
  XModel model;
  model.meshes = meshes;
  model.scale = kSceneScale;
  const std::filesystem::path work = m_data.parent_path() / "mkdata-work" / "face_picture";
  if (!WriteContentFile(work, "face.x", WriteXText(model), error) ||
      !WriteMaterialFiles(work, "face", model.meshes, error))
    return {};
  const bool loaded = r->Load(kEffectSlot, "mkdata-work/face_picture/face.x", 0, error);
  std::error_code ec;
  std::filesystem::remove_all(work.parent_path(), ec);
  if (!loaded) return {};
  PictureView view = Lit(from, at, 40, 0xFFDCE4F4);
  // Lit from in front, a little above, as a face is seen in the face preview.
  view.lightDirections[0] = {0.2f, 0.45f, 1.0f, 0};
  view.lightColours[0] = {0.95f, 0.92f, 0.9f, 1};
  view.lightColours[1] = {0.3f, 0.3f, 0.34f, 1};
  const gfx::Image image = r->DrawPlaced({{kEffectSlot}}, view);
  r->Free(kEffectSlot);
  return ToBmp(Downsample(image, kScale));
}

std::vector<std::uint8_t> CatalogPictures::Formation(const float positions[9], bool marked, std::string* error) {
  ModelPictureRenderer* r = Renderer(160, 120, error);
  if (!r || !LoadStage("data/stage/stage_000.x", error) || !r->SetMotion(kDancerSlot, "data/mot/taiki_mo.anm", error))
    return {};
  const PictureView view = Lit({0, 62, 42}, {0, 4, -2}, 40, marked ? 0xFF3A5A9A : kStageBackground);
  std::vector<ModelPictureRenderer::Placed> models = {{kStageSlot}};
  for (int c = 0; c < 3; ++c) models.push_back({kDancerSlot, {positions[3 * c], 0, positions[3 * c + 2]}, 0.0});
  gfx::Image image = Downsample(r->DrawPlaced(models, view), kScale);
  if (marked) {
    // The chosen preset's picture is brighter all over.
    for (std::size_t i = 0; i < image.bgra.size(); i += 4)
      for (int c = 0; c < 3; ++c) image.bgra[i + std::size_t(c)] = std::uint8_t(std::min(255, image.bgra[i + std::size_t(c)] * 5 / 4 + 24));
  }
  return ToBmp(image);
}

std::vector<std::uint8_t> CatalogPictures::Stage(int set, const std::string& meshPath, std::string* error) {
  ModelPictureRenderer* r = Renderer(kStageWidth, kStageHeight, error);
  const bool custom = meshPath.empty();  // the custom stage: only its background colour
  if (!r || (!custom && !LoadStage(meshPath, error)) || !r->SetMotion(kDancerSlot, "data/mot/taiki_mo.anm", error))
    return {};
  // The stage from its front camera's middle view, the dancers on it.
  const CameraPose pose = SampleCameraAt(set, 0, 0.0f);
  const PictureView view = Lit(pose.eye, pose.target, 45, custom ? kCustomStageBackground : kStageBackground);
  std::vector<ModelPictureRenderer::Placed> models;
  if (!custom) models.push_back({kStageSlot});
  for (int c = 0; c < 3; ++c) models.push_back({kDancerSlot, Place(c), 0.0});
  return ToBmp(Downsample(r->DrawPlaced(models, view), kScale));
}

}  // namespace mkdata
