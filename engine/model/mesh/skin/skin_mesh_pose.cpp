// CSkinMesh9: posing the frame tree and the per-frame update.
//
// Posing runs in two passes over the tree. The first makes every combined
// matrix local x parent and remembers, for each attach frame, the rotation of
// its parent. The second recomputes the attach frames: their own scale is
// multiplied per axis by the point's offset, and they take the parent's
// rotation and position but not its scale. The update then holds a pinned frame
// at its target and keeps the toes above the floor by moving the whole model,
// posing again after each move.
//
// Everything here runs for every model several times per frame (each shadow
// map and pass poses again), so nothing allocates: the recursion follows the
// child links only (the text reader limits nesting) and walks siblings in a loop.
#include <cstring>

#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/trace.h"

namespace {

// The toes the floor clamp keeps at or above y = 0, right first.
constexpr const char* kToeFrames[] = {"DanceBiped_RightToe", "DanceBiped_LeftToe"};

d3dx::Vector3 TranslationOf(const d3dx::Matrix& m) { return {m._41, m._42, m._43}; }

void SetTranslation(d3dx::Matrix* m, const d3dx::Vector3& t) {
  m->_41 = t.x;
  m->_42 = t.y;
  m->_43 = t.z;
}

// Scale, rotation and translation of m. A matrix with a zero axis has no
// rotation to speak of: its row lengths, no rotation and its translation.
void Decompose(const d3dx::Matrix& m, d3dx::Vector3* scale, d3dx::Quaternion* rotation,
               d3dx::Vector3* translation) {
  if (d3dx::MatrixDecompose(scale, rotation, translation, &m)) return;
  const d3dx::Vector3 rows[3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
  *scale = {d3dx::Vec3Length(&rows[0]), d3dx::Vec3Length(&rows[1]), d3dx::Vec3Length(&rows[2])};
  d3dx::QuaternionIdentity(rotation);
  *translation = TranslationOf(m);
}

// The pure rotation of a parent matrix (identity for the root, which has none).
d3dx::Matrix RotationOf(const d3dx::Matrix* parent) {
  d3dx::Matrix r;
  if (!parent) return *d3dx::MatrixIdentity(&r);
  d3dx::Vector3 s, t;
  d3dx::Quaternion q;
  Decompose(*parent, &s, &q, &t);
  return *d3dx::MatrixRotationQuaternion(&r, &q);
}

}  // namespace

// ---------------------------------------------------------------- the two passes

void CSkinMesh9::UpdateFrameMatrices(SkinFrame* frame, const d3dx::Matrix* parent) {
  for (SkinFrame* f = frame; f; f = f->Sibling()) {
    if (parent) d3dx::MatrixMultiply(&f->CombinedTransformationMatrix, &f->TransformationMatrix, parent);
    else f->CombinedTransformationMatrix = f->TransformationMatrix;
    if (IsAttachFrame(f)) StoreAttachRotation(f, RotationOf(parent));
    if (f->FirstChild()) UpdateFrameMatrices(f->FirstChild(), &f->CombinedTransformationMatrix);
  }
}

void CSkinMesh9::UpdateAttachFrames(SkinFrame* frame, const d3dx::Matrix* parent) {
  for (SkinFrame* f = frame; f; f = f->Sibling()) {
    const d3dx::Vector3* offset = IsAttachFrame(f) ? FindAttachOffset(f) : nullptr;
    const d3dx::Matrix* parentRotation = offset ? FindAttachRotation(f) : nullptr;
    if (offset && parentRotation) {
      d3dx::Vector3 s, t;
      d3dx::Quaternion q;
      Decompose(f->TransformationMatrix, &s, &q, &t);
      d3dx::Matrix scaling, rotation, own;
      d3dx::MatrixScaling(&scaling, s.x * offset->x, s.y * offset->y, s.z * offset->z);
      d3dx::MatrixRotationQuaternion(&rotation, &q);
      d3dx::MatrixMultiply(&own, &scaling, &rotation);
      SetTranslation(&own, t);  // x Translation(t): the product above has no translation
      d3dx::Matrix placed = *parentRotation;
      if (parent) SetTranslation(&placed, TranslationOf(*parent));
      d3dx::MatrixMultiply(&f->CombinedTransformationMatrix, &own, &placed);
    } else if (parent) {
      d3dx::MatrixMultiply(&f->CombinedTransformationMatrix, &f->TransformationMatrix, parent);
    } else {
      f->CombinedTransformationMatrix = f->TransformationMatrix;
    }
    if (f->FirstChild()) UpdateAttachFrames(f->FirstChild(), &f->CombinedTransformationMatrix);
  }
}

void CSkinMesh9::PoseTree(const d3dx::Matrix* world) {
  UpdateFrameMatrices(m_frameRoot, world);
  UpdateAttachFrames(m_frameRoot, world);
}

void CSkinMesh9::PoseFrames() {
  d3dx::Matrix identity;
  PoseTree(d3dx::MatrixIdentity(&identity));
}

// ---------------------------------------------------------------- pin and toes

void CSkinMesh9::PoseWithCorrections(const d3dx::Matrix* world, d3dx::Matrix* corrected) {
  d3dx::Matrix w;
  if (world) w = *world;
  else d3dx::MatrixIdentity(&w);
  PoseTree(&w);

  m_pinDisplacement = {0, 0, 0};
  if (m_pinned) {
    const d3dx::Vector3 d = GetFrameWorldPosition(m_pinnedFrameName) - m_pinTarget;
    m_pinDisplacement = d;
    SetTranslation(&w, TranslationOf(w) - d);
    PoseTree(&w);
  }
  if (m_keepToesAboveGround) {
    for (const char* toe : kToeFrames) {
      const float y = GetFrameWorldPosition(toe).y;
      if (y < 0.0f) {
        w._42 -= y;
        PoseTree(&w);
      }
    }
  }
  // Always the final world translation (also when pinned): the instance code
  // places the model's followers from it. The pin's own difference is kept apart.
  m_pinOutput = TranslationOf(w);
  if (corrected) *corrected = w;
}

void CSkinMesh9::AdvanceAndPose(double seconds, const d3dx::Matrix* world) {
  CCritSecLock lock(m_lock);
  if (m_controller) m_controller->AdvanceTime(seconds, nullptr);
  PoseWithCorrections(world, nullptr);
}

// ---------------------------------------------------------------- the per-frame update

d3dx::HRESULT CSkinMesh9::UpdateAndDraw(gfx::Device*, double elapsedSeconds, const d3dx::Matrix* world,
                                        const d3dx::Matrix* view, const d3dx::Matrix* projection,
                                        const d3dx::Vector4* lightDirections,
                                        const d3dx::Color* lightColours,
                                        d3dx::AnimationController* controller, int advance,
                                        const d3dx::Matrix* lightView, int silhouette, int glow,
                                        int sorted, int, int) {
  CCritSecLock lock(m_lock);
  try {
    if (controller) {
      if (advance) controller->AdvanceTime(elapsedSeconds, m_callbackHandler);
      else controller->AdvanceTime(0.0, nullptr);
    }
    d3dx::Matrix placed;
    PoseWithCorrections(world, &placed);
    if (m_poseOnly) {
      if (PosedBound* bound = CollectedPosedBound()) {
        if (view && projection) AddPosedBound(*view, *projection, bound);
        else bound->whole = true;
      }
      return d3dx::S_OK;
    }

    if (view) m_viewMatrix = *view;
    if (lightView) m_lightViewMatrix = *lightView;
    d3dx::Matrix identity;
    d3dx::MatrixIdentity(&identity);
    SetModelConstants(placed, projection ? *projection : identity, lightDirections, lightColours);

    if (sorted) {
      if (m_containerCount > 0) DrawContainersSorted(m_frameRoot, &m_viewMatrix, silhouette, glow);
    } else {
      for (int i = 0; i < m_containerCount; ++i)
        DrawMeshContainer(m_containers[i], m_containerFrames[i], m_containerMaterialStarts[i],
                          &m_viewMatrix, silhouette, glow, nullptr);
    }
  } catch (...) {
    EngineTrace("例外発生\n");
  }
  return d3dx::S_OK;
}
