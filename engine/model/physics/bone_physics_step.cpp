// One bone physics step. Every frame of the tree, in depth-first order (a
// frame, its children, its next sibling), is visited with its parent's world
// matrix P and its own world matrix W (physics local x P) as the frames
// before it left them. A simulated frame runs four effects, each of which may
// turn its physics local matrix (and so W): follow (lag behind the parent),
// elastic (spring back towards the rest pose, drooping under gravity),
// momentum (carry on the last movement) and collision (out of the collider
// spheres). Every frame then shifts its motion history.
//
// A frame is matched to its block by name, so a name that occurs twice is
// stepped at each occurrence with the block of each. Trees with unique names
// (the usual case) are stepped in one walk; a tree with a repeated name takes
// a walk per frame, which gives every occurrence that treatment.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/physics/bone_physics.h"
#include "engine/model/physics/bone_physics_math.h"
#include "engine/util/path_names.h"
#include "platform/os/crit_sec.h"

namespace {

using d3dx::Matrix;
using d3dx::Vector3;

// Scales of the block's factors.
constexpr float kSwingScale = 1.35f;
constexpr float kMomentumScale = 1.0f;
constexpr float kGravityScale = 2.522f;
constexpr float kElasticScale = 0.1685f;
// The elastic return rate never falls below this share per step.
constexpr float kElasticFloor = 0.1f;
// Share of the distance from straight up that gravity pulls the rest point down.
constexpr float kDroopShare = 0.2f;
// Follow does nothing for a move of this length or less.
constexpr float kFollowMoved = 0.00001f;
// Momentum does nothing for an amount of this size or less.
constexpr float kMomentumFloor = 0.005f;
constexpr int kColliders = 10;

struct StepInputs {
  float timeStep;
  SkinFrame* const* colliders;
  int colliderCount;
  float characterFactor;
};

Vector3 TranslationOf(const Matrix& m) { return {m._41, m._42, m._43}; }
float Length(const Vector3& v) { return d3dx::Vec3Length(&v); }
Vector3 Normalised(const Vector3& v) {
  Vector3 n;
  d3dx::Vec3Normalize(&n, &v);
  return n;
}

// Depth-first over the tree with the identity above the root: visit(G, P, W)
// sees each frame's parent world P and its world W := physics local x P,
// which it may change for the frame's children. visit returns false to stop.
template <class Visit>
void WalkPhysicsPose(SkinFrame* root, Visit visit) {
  struct Item {
    SkinFrame* frame;
    Matrix parent;
  };
  std::vector<Item> pending;
  if (root) {
    Matrix identity;
    pending.push_back({root, *d3dx::MatrixIdentity(&identity)});
  }
  while (!pending.empty()) {
    const Item item = pending.back();
    pending.pop_back();
    SkinFrame* g = item.frame;
    Matrix world = g->PhysicsLocal() * item.parent;
    if (!visit(g, item.parent, world)) return;
    if (g->Sibling()) pending.push_back({g->Sibling(), item.parent});
    if (g->FirstChild()) pending.push_back({g->FirstChild(), world});
  }
}

// The world matrix of a frame of the tree from the physics local matrices.
Matrix PhysicsWorldOf(SkinFrame* root, const SkinFrame* target) {
  Matrix found;
  d3dx::MatrixIdentity(&found);
  WalkPhysicsPose(root, [&](SkinFrame* g, const Matrix&, Matrix& world) {
    if (g != target) return true;
    found = world;
    return false;
  });
  return found;
}

class FrameStep {
 public:
  FrameStep(const BonePhysicsBlock& block, SkinFrame* frame, const Matrix& parent, Matrix* world,
            const StepInputs& in)
      : m_block(block), m_frame(frame), m_parent(parent), m_world(*world), m_in(in) {
    m_k = block.useCharacterFactor ? in.characterFactor : 1.0f;
    m_limit = block.swingLimit * kSwingScale * m_k;
  }

  void Run() {
    // The position of the last step, before this one moves anything.
    const Vector3 last = TranslationOf(m_block.lastWorld);
    Follow(last);
    Elastic();
    Momentum();
    Collide(last);
  }

 private:
  Matrix& Local() { return m_frame->PhysicsLocal(); }
  void SetLocal(const Matrix& m) {
    Local() = m;
    m_world = m * m_parent;
  }

  // The bone keeps pointing to where the frame was: its direction from the
  // parent turns towards the last position, within the swing limit.
  void Follow(const Vector3& last) {
    const Vector3 p = TranslationOf(m_parent), r = TranslationOf(m_world);
    const Vector3 d = p - r;
    const float length = Length(d);
    Vector3 e = Normalised(p - last);
    const float a = AngleBetween(d, e);
    if (a == 0.0f) return;
    if (std::fabs(a) > std::fabs(m_limit)) e = ClampDirection(d, e, d, m_limit);
    const Vector3 n = p - e * length;
    if (AngleBetween(Normalised(d), Normalised(p - n)) == 0.0f || !(Length(n - r) > kFollowMoved)) return;
    Matrix m = Local();
    SolveBoneRotation(n, m_parent, &m);
    SetLocal(m);
  }

  // Back towards the rest pose, whose point droops below the parent by a share
  // of its distance from straight up.
  void Elastic() {
    const float rate = std::min(1.0f, m_in.timeStep * m_block.elastic * kElasticScale * m_k + kElasticFloor);
    Matrix rest = m_block.restLocal;
    const Vector3 q0 = TranslationOf(rest * m_parent);
    const Vector3 p = TranslationOf(m_parent);
    const Vector3 up = p + Vector3{0, Length(p - q0), 0};
    const Vector3 g = q0 - up;
    const float droop = m_block.gravity * kGravityScale * m_k * kDroopShare * Length(g);
    SolveBoneRotation(q0 + Normalised(g) * droop, m_parent, &rest);
    Matrix m = Local();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] -= rate * (m.m[i][j] - rest.m[i][j]);
    SetLocal(m);
  }

  // Carries the last movement on, within the swing limit.
  void Momentum() {
    const Vector3 v = TranslationOf(m_block.lastWorld) - TranslationOf(m_block.previousWorld);
    const float amount = Length(v) * m_block.momentum * kMomentumScale * m_k;
    if (!(amount > kMomentumFloor)) return;
    Matrix m = Local();
    const Vector3 pos = TranslationOf(m * m_parent);
    SolveBoneRotation(pos + Normalised(v) * amount, m_parent, &m);
    const Vector3 pos2 = TranslationOf(m * m_parent);
    const Vector3 p = TranslationOf(m_parent);
    Vector3 e = Normalised(p - pos2);
    const float length = Length(p - pos2);
    const Vector3 d = p - TranslationOf(m_world);
    if (std::fabs(AngleBetween(d, e)) > std::fabs(m_limit)) e = ClampDirection(d, e, d, m_limit);
    m = Local();
    SolveBoneRotation(p - e * length, m_parent, &m);
    SetLocal(m);
  }

  // Out of every collider sphere the frame entered or passed through since
  // the last step.
  void Collide(const Vector3& last) {
    Vector3 pos = TranslationOf(m_world);
    for (int i = 0; i < m_in.colliderCount; ++i) {
      SkinFrame* root = m_in.colliders[i];
      if (!root) continue;
      for (int j = 0; j < kColliders; ++j) {
        const char* name = m_block.colliderNames[j];
        if (!name[0]) continue;
        const SkinFrame* collider = static_cast<const SkinFrame*>(d3dx::FrameFind(root, name));
        if (!collider) continue;
        const Vector3 center = TranslationOf(PhysicsWorldOf(root, collider));
        const Vector3 f = pos - center;
        const float dist = Length(f);
        const float radius = m_block.colliderRadius[j] * (1 + m_in.characterFactor * m_block.colliderGrowth[j]);
        const Vector3 toLast = last - center;
        if (!(radius > dist) && !(d3dx::Vec3Dot(&f, &toLast) < 0)) continue;
        const float push = (radius - dist) * m_block.colliderPush[j];
        const Vector3 n = pos + Normalised(f) * push;
        Vector3 axis;
        float angle = 0;
        if (!CollisionTurn(pos, n, m_parent, &axis, &angle)) continue;
        // Against the turn from pos to n as seen from the root: the bone turns
        // about its joint, and for a bone hanging below its joint far above
        // the root (hair on a head) that carries it the way of the push.
        Matrix turn;
        d3dx::MatrixRotationAxis(&turn, &axis, -angle);
        SetLocal(Local() * turn);
        pos = TranslationOf(m_world);
      }
    }
  }

  const BonePhysicsBlock& m_block;
  SkinFrame* m_frame;
  const Matrix& m_parent;
  Matrix& m_world;
  const StepInputs& m_in;
  float m_k = 1.0f;
  float m_limit = 0.0f;
};

void ShiftHistory(BonePhysicsBlock* block, const Matrix& parent, const Matrix& world) {
  block->previousParentWorld = block->lastParentWorld;
  block->previousWorld = block->lastWorld;
  block->lastParentWorld = parent;
  block->lastWorld = world;
}

// The step of frame g with the block of frame f (the same frame unless a
// name repeats).
void StepAs(SkinFrame* f, SkinFrame* g, const Matrix& parent, Matrix* world, const StepInputs& in) {
  if (f->Physics.enabled) FrameStep(f->Physics, g, parent, world, in).Run();
  ShiftHistory(&f->Physics, parent, *world);
}

bool SameName(const SkinFrame* a, const SkinFrame* b) {
  return a->Name && b->Name && StrEqual(a->Name, b->Name);
}

bool HasRepeatedName(SkinFrame* root) {
  std::vector<const char*> names;
  WalkFramesChildrenFirst(root, [&](SkinFrame* f) {
    if (f->Name) names.push_back(f->Name);
    return true;
  });
  std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  return std::adjacent_find(names.begin(), names.end(),
                            [](const char* a, const char* b) { return StrEqual(a, b) != 0; }) != names.end();
}

}  // namespace

void StepFramePhysics(SkinFrame* root, float timeStep, SkinFrame* const* colliderRoots, int colliderCount,
                      float characterFactor) {
  if (!root) return;
  const StepInputs in{timeStep, colliderRoots, colliderRoots ? colliderCount : 0, characterFactor};
  if (!HasRepeatedName(root)) {
    // Each frame's parent is stepped before it, so one walk sees the parents
    // exactly as a fresh walk per frame would.
    WalkPhysicsPose(root, [&](SkinFrame* g, const Matrix& parent, Matrix& world) {
      if (g->Name) StepAs(g, g, parent, &world, in);
      return true;
    });
    return;
  }
  WalkFramesChildrenFirst(root, [&](SkinFrame* f) {
    WalkPhysicsPose(root, [&](SkinFrame* g, const Matrix& parent, Matrix& world) {
      if (SameName(f, g)) StepAs(f, g, parent, &world, in);
      return true;
    });
    return true;
  });
}

void StepInstancePhysics(int instance, float timeStep, const int32_t* colliders, int colliderCount,
                         float characterFactor) {
  CSkinMeshInstance* i = GetMeshInstance(instance);
  CSkinMesh9* mesh = i ? i->GetMesh() : nullptr;
  if (!mesh) return;
  // The collider trees of the instances in the list (an empty slot has none).
  std::vector<SkinFrame*> roots;
  for (int c = 0; colliders && c < colliderCount; ++c) roots.push_back(GetInstanceFrameRoot(colliders[c]));
  CCritSecLock lock(mesh->GetLock());
  StepFramePhysics(mesh->GetFrameRoot(), timeStep, roots.data(), static_cast<int>(roots.size()), characterFactor);
}
