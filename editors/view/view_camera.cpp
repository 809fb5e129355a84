/*
 * Holds the view as integer offsets and turns each change into a matrix that the rootsTimes
 * callback multiplies onto the root frames. The matrices accumulate there, so the stored values
 * must match what was multiplied. Pan and zoom only append a translation, which adds to the last
 * one; a new yaw needs the whole transform taken off and put back.
 */
#include "editors/view/view_camera.h"

#include <cstdlib>

namespace pindle {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

int MakeDragTranslation(d3dx::Matrix* matrix, int x, int y, int z, bool mirror) {
  if (!matrix) return 0;
  const float fx = static_cast<float>(mirror ? x : -x) * 0.02f;
  const float fy = static_cast<float>(y) * 0.02f;
  const float fz = static_cast<float>(z) * -0.01f;
  d3dx::MatrixTranslation(matrix, fx, fy, fz);
  return 1;
}

d3dx::Matrix ViewCamera::Rotation(int yaw) const {
  d3dx::Matrix r;
  // Yaw counts quarter degrees: 40 turns by -10 degrees, or by +10 when mirrored.
  const float quarter = m_mirror ? 0.25f : -0.25f;
  d3dx::MatrixRotationY(&r, static_cast<float>(yaw) * quarter * kDegToRad);
  return r;
}

// Undoes Apply in reverse order, translation first and then rotation. The values are zeroed last
// because both inverse matrices are built from them, and the mirror flag must be the one used when
// applying.
void ViewCamera::Clear() {
  d3dx::Matrix t;
  MakeDragTranslation(&t, -m_panX, -m_heightY, -m_depthZ, m_mirror);
  Times(t);
  Times(Rotation(-m_yaw));
  m_panX = m_heightY = m_depthZ = m_yaw = m_zoomStep = 0;
}

void ViewCamera::Apply() {
  Times(Rotation(m_yaw));
  d3dx::Matrix t;
  MakeDragTranslation(&t, m_panX, m_heightY, m_depthZ, m_mirror);
  Times(t);
}

void ViewCamera::Reset() {
  Clear();
  m_panX = m_home.panX;
  m_heightY = m_home.heightY;
  m_depthZ = m_home.depthZ;
  m_zoomStep = m_home.zoomStep;
  Apply();
}

void ViewCamera::ZoomOut() {
  if (m_zoomStep <= -kZoomLimit) return;
  m_depthZ -= 50;
  --m_zoomStep;
  d3dx::Matrix t;
  MakeDragTranslation(&t, 0, 0, -50, m_mirror);
  Times(t);
}

void ViewCamera::ZoomIn() {
  if (m_zoomStep >= kZoomLimit) return;
  m_depthZ += 50;
  ++m_zoomStep;
  d3dx::Matrix t;
  MakeDragTranslation(&t, 0, 0, 50, m_mirror);
  Times(t);
}

void ViewCamera::Rotate(int d) {
  // The transform is taken off with the old yaw and put back with the new one;
  // Clear zeroes the values, so they are carried over it.
  const int panX = m_panX, heightY = m_heightY, depthZ = m_depthZ, zoomStep = m_zoomStep, yaw = m_yaw;
  Clear();
  m_panX = panX;
  m_heightY = heightY;
  m_depthZ = depthZ;
  m_zoomStep = zoomStep;
  m_yaw = yaw + d;
  Apply();
}

void ViewCamera::Pan(int dx, int dy) {
  if (std::abs(m_panX + dx) > kPanLimit || std::abs(m_heightY + dy) > kHeightLimit) return;
  m_panX += dx;
  m_heightY += dy;
  d3dx::Matrix t;
  MakeDragTranslation(&t, dx, dy, 0, m_mirror);
  Times(t);
}

}  // namespace pindle
