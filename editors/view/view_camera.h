// The editors' view transform. The camera never moves: the view
// turns and shifts the root frames of the shown models instead, by yaw (in
// quarter degrees) and a translation of pan x, height y and depth z, the depth
// always 50 x the zoom step. Every translation goes through
// MakeDragTranslation, which scales the pixel offsets into model units.
#pragma once

#include <functional>

#include "platform/math/math.h"

namespace pindle {

// Translation (x x 0.02, negated unless mirrored; y x 0.02; z x -0.01), in
// single precision and D3D's row-vector form (translation in the 4th row).
// Returns 0 and does nothing without a matrix.
int MakeDragTranslation(d3dx::Matrix* matrix, int x, int y, int z, bool mirror);

// Where Reset puts the view: pan, height, depth and zoom step (each editor has its own).
struct CameraHome {
  int panX = 0, heightY = 0, depthZ = 0, zoomStep = 0;
};

class ViewCamera {
 public:
  static constexpr int kDefaultHeight = -350;
  static constexpr int kDefaultDepth = -900;
  static constexpr int kDefaultZoomStep = -18;
  static constexpr int kZoomLimit = 32;
  static constexpr int kPanLimit = 700;
  static constexpr int kHeightLimit = 1000;

  // rootsTimes multiplies the root frames of the shown models by a matrix.
  explicit ViewCamera(std::function<void(const d3dx::Matrix&)> rootsTimes = {}) : m_rootsTimes(std::move(rootsTimes)) {}
  void SetRootsTimes(std::function<void(const d3dx::Matrix&)> f) { m_rootsTimes = std::move(f); }
  void SetMirror(bool mirror) { m_mirror = mirror; }
  void SetHome(CameraHome home) { m_home = home; }

  // Undoes the transform on the roots and zeroes every value and the zoom step.
  void Clear();
  // The rotation, then the translation, onto the roots.
  void Apply();
  // Back to the home values (the character editor's: pan 0, height -350,
  // depth -900, zoom step -18) and yaw 0.
  void Reset();
  void ZoomIn();
  void ZoomOut();
  // Left drag on the 3D picture: d = previous x - current x quarter degrees.
  void Rotate(int d);
  // Right drag: ignored as a whole when the pan would pass +-700 or the height +-1000.
  void Pan(int dx, int dy);

  int PanX() const { return m_panX; }
  int HeightY() const { return m_heightY; }
  int DepthZ() const { return m_depthZ; }
  int Yaw() const { return m_yaw; }
  int ZoomStep() const { return m_zoomStep; }

 private:
  void Times(const d3dx::Matrix& m) const {
    if (m_rootsTimes) m_rootsTimes(m);
  }
  d3dx::Matrix Rotation(int yaw) const;

  std::function<void(const d3dx::Matrix&)> m_rootsTimes;
  bool m_mirror = false;
  CameraHome m_home{0, kDefaultHeight, kDefaultDepth, kDefaultZoomStep};
  int m_panX = 0, m_heightY = 0, m_depthZ = 0, m_yaw = 0, m_zoomStep = 0;
};

}  // namespace pindle
