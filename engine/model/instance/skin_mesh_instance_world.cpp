// CSkinMeshInstance: the world matrix for drawing, plain or hung on three
// frames of a parent instance.
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/util/math_functions.h"

namespace {

// The three axes an attachment takes from the parent's frames A, B and C:
// a = B - A, b = C - A, c = a x b, each normalised. False when a frame is
// missing or the frames lie on one line (the axes would be NaN or zero).
bool AttachmentAxes(const CSkinMeshInstance& parent, const char (&names)[3][kInstanceNameBytes],
                    d3dx::Vector3* origin, d3dx::Matrix* axes) {
  // The stored order is first, second, third; B is the third frame, C the second.
  const SkinFrame* fa = parent.FindFrame(names[0]);
  const SkinFrame* fb = parent.FindFrame(names[2]);
  const SkinFrame* fc = parent.FindFrame(names[1]);
  if (!fa || !fb || !fc) return false;
  auto at = [](const SkinFrame* f) {
    const d3dx::Matrix& m = f->CombinedTransformationMatrix;
    return d3dx::Vector3{m._41, m._42, m._43};
  };
  const d3dx::Vector3 A = at(fa);
  const d3dx::Vector3 ab = at(fb) - A;
  const d3dx::Vector3 ac = at(fc) - A;
  d3dx::Vector3 a, b, c, cross;
  if (!Vec3NormalizeSafe(&a, &ab) || !Vec3NormalizeSafe(&b, &ac)) return false;
  d3dx::Vec3Cross(&cross, &a, &b);
  if (!Vec3NormalizeSafe(&c, &cross)) return false;
  d3dx::MatrixIdentity(axes);
  axes->_11 = -c.x, axes->_12 = -c.y, axes->_13 = -c.z;
  axes->_21 = a.x, axes->_22 = a.y, axes->_23 = a.z;
  axes->_31 = -b.x, axes->_32 = -b.y, axes->_33 = -b.z;
  *origin = A;
  return true;
}

}  // namespace

d3dx::Matrix CSkinMeshInstance::BuildWorldMatrix() const {
  const d3dx::Matrix scaling = BuildScaling();
  d3dx::Matrix rotation = BuildRotation();
  d3dx::Matrix translation = BuildTranslation();
  const CSkinMeshInstance* parent = Attached ? GetMeshInstance(ParentInstance) : nullptr;
  d3dx::Vector3 origin;
  d3dx::Matrix axes;
  // Without all three parent frames (or with frames that span no plane) the
  // instance stands where its own placement puts it.
  if (parent && AttachmentAxes(*parent, AttachFrameNames, &origin, &axes)) {
    d3dx::MatrixMultiply(&rotation, &rotation, &axes);
    translation._41 += origin.x;
    translation._42 += origin.y;
    translation._43 += origin.z;
  }
  d3dx::Matrix world;
  d3dx::MatrixMultiply(&world, &scaling, &rotation);
  d3dx::MatrixMultiply(&world, &world, &translation);
  return world;
}
