// The raw reference of the frame benchmark: one skinned mesh of 20,000
// triangles and 60 bones, nothing else, drawn through the main effect's
// character technique into a 720 x 406 target. What the device draws per
// second of it is the yardstick the full frame is measured against.
#pragma once

#include <memory>
#include <string>

namespace gfx {
class Device;
class Surface;
}  // namespace gfx

class SkinnedReference {
 public:
  SkinnedReference();
  ~SkinnedReference();
  // Builds the mesh in mesh slot `slot` (its material list is reset) on the
  // device. False with the reason in *error.
  bool Build(gfx::Device* device, int slot, std::string* error);
  // Clears the target and its depth and draws the posed mesh once.
  void Draw(gfx::Surface* target, gfx::Surface* depth);
  static int TriangleCount();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
