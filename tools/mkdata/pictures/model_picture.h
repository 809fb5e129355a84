#pragma once
// Pictures of generated models drawn by the engine at build time: a headless
// device on the software rasteriser with the main effect, models loaded into
// mesh slots with their material lists (in a chosen colour variation), posed
// at rest or at a moment of a motion, seen through a camera and read back.
// The same models, the same camera and the same machine give the same pixels.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/math/math.h"

namespace gfx {
class Device;
}

namespace mkdata {

// Where a picture is seen from: the camera (scene units), its vertical field
// of view and the colour the picture is cleared to.
struct PictureView {
  d3dx::Vector3 eye{0, 0, 40};
  d3dx::Vector3 target{0, 0, 0};
  float fovDegrees = 30;
  std::uint32_t background = 0xFF000000;  // 0xAARRGGBB
  // The two lights, the directions they shine in: a key light from above in
  // front and a weaker fill from the right, as the editors' previews have them.
  d3dx::Vector4 lightDirections[2] = {{-0.3f, -0.6f, -0.75f, 0}, {0.8f, -0.2f, -0.4f, 0}};
  d3dx::Color lightColours[2] = {{0.9f, 0.9f, 0.9f, 1}, {0.35f, 0.35f, 0.35f, 1}};
};

class ModelPictureRenderer {
 public:
  // A renderer drawing width x height pictures of the models below dataFolder
  // (which must hold the effect files in fx/); null with a message when no
  // device can be made or the effect does not load. One at a time per process.
  static std::unique_ptr<ModelPictureRenderer> Create(const std::filesystem::path& dataFolder, std::uint32_t width,
                                                      std::uint32_t height, std::string* error);
  ~ModelPictureRenderer();
  ModelPictureRenderer(const ModelPictureRenderer&) = delete;
  ModelPictureRenderer& operator=(const ModelPictureRenderer&) = delete;

  // Loads the model at a data path ("data/cos/M_000.x") into mesh slot 0..255
  // with its material list, its textures in colour variation `variation`;
  // false with a message when it does not load.
  bool Load(int slot, const std::string& dataPath, int variation, std::string* error);
  // The colour the slot's colour-linked materials are multiplied by (what a
  // character's chosen colour gives them; white after a load).
  void SetLinkedColour(int slot, d3dx::Color colour);
  // The tone bytes of the slot's skin materials (what a character's skin tone
  // gives them; the material list's after a load).
  void SetSkinTone(int slot, const std::uint8_t tone[3]);
  void Free(int slot);

  // The slots' models drawn at rest, in slot order, through the view.
  gfx::Image Draw(const std::vector<int>& slots, const PictureView& view);

  // Gives the slot's model the motion of a DXANM file (a dance) as its one
  // animation set, replacing the animation it had; false with a message.
  bool SetMotion(int slot, const std::string& motionDataPath, std::string* error);
  // A model of a slot drawn where it stands, `seconds` into its animation
  // (its motion, or the animation set of its own file).
  struct Placed {
    int slot;
    d3dx::Vector3 position{0, 0, 0};
    double seconds = 0;
  };
  // The placed models drawn in order through the view.
  gfx::Image DrawPlaced(const std::vector<Placed>& models, const PictureView& view);

 private:
  ModelPictureRenderer() = default;
  struct Device;
  std::unique_ptr<Device> m_device;
  std::uint32_t m_width = 0, m_height = 0;
  std::vector<int> m_loaded;
};

// The picture shrunk by a whole factor, each pixel the mean of its factor x
// factor block (what makes a picture drawn at a multiple of its size smooth).
gfx::Image Downsample(const gfx::Image& image, std::uint32_t factor);

// A camera that frames the box (scene units) from the direction `from`
// (towards the eye), the box's larger side filling `fill` of the picture.
PictureView FrameBox(d3dx::Vector3 lo, d3dx::Vector3 hi, d3dx::Vector3 from, float aspect, float fill,
                     std::uint32_t background);

}  // namespace mkdata
