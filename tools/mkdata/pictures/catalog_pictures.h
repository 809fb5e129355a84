#pragma once
// The catalogue's thumbnails drawn by the engine from the content they stand
// for, at build time on the software rasteriser: a dance as the dancer at a
// telling moment of its motion, an effect as its look round a dancer, a camera
// as its first view of its stage with the three dancers, a stage from the
// front with the dancers on it, a face as a close-up wearing its expressions,
// a face part as a closer look at it in one expression.
// Each picture is drawn at a multiple of its
// size and shrunk, and returned as the catalogue's BMP.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "tools/mkdata/motions/dance_moves.h"

namespace mkdata {

class ModelPictureRenderer;

class CatalogPictures {
 public:
  // Pictures of the models below dataFolder; null with a message when no
  // device can be made.
  static std::unique_ptr<CatalogPictures> Create(const std::filesystem::path& dataFolder, std::string* error);
  ~CatalogPictures();

  // 174 x 117 pictures; empty with the error set when a model does not load.
  std::vector<std::uint8_t> Dance(int number, const SampleDance& dance, std::string* error);
  std::vector<std::uint8_t> Effect(const std::string& meshPath, std::string* error);
  // A camera's view at u (0..1) into its move.
  std::vector<std::uint8_t> Camera(int set, int camera, float u, std::string* error);
  // A close-up of the dancer's face wearing the eye, eyebrow and mouth
  // expressions, or (lipShape 0..5) the neutral face with that lip-sync mouth.
  std::vector<std::uint8_t> Face(int eye, int eyebrow, int mouth, int lipShape, int width, int height,
                                 std::string* error);
  // The face editor's part pictures: a close-up of the eyes, the eyebrows or
  // the mouth of that face in the expression.
  enum class FacePartKind { kEyes, kEyebrows, kMouth };
  std::vector<std::uint8_t> FacePart(FacePartKind kind, int expression, int width, int height, std::string* error);
  // 160 x 120: the three dancers at their initial places on the wooden
  // stage, seen from above in front; `marked` draws the picker's chosen look.
  std::vector<std::uint8_t> Formation(const float positions[9], bool marked, std::string* error);
  // 364 x 252; an empty mesh path draws the custom stage, the dancers on
  // its background colour.
  std::vector<std::uint8_t> Stage(int set, const std::string& meshPath, std::string* error);

 private:
  CatalogPictures() = default;
  // The renderer at this picture size (drawn at the multiple), made anew when the size changes.
  ModelPictureRenderer* Renderer(int width, int height, std::string* error);
  bool LoadStage(const std::string& meshPath, std::string* error);
  // The face with its parts in the expressions, seen from `from` towards `at`.
  std::vector<std::uint8_t> FaceSeen(int eye, int eyebrow, int mouth, int lipShape, int width, int height,
                                     d3dx::Vector3 from, d3dx::Vector3 at, std::string* error);

  std::filesystem::path m_data;
  std::unique_ptr<ModelPictureRenderer> m_renderer;
  int m_width = 0, m_height = 0;
  std::string m_stage;  // the stage model loaded in its slot
};

}  // namespace mkdata
