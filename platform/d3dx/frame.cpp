// Frame tree search, destruction and bounding sphere.
#include "platform/d3dx/frame.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3dx/mesh.h"

namespace d3dx {

// The tree walks below use an explicit stack: frame trees come from files, and
// a deep chain must not exhaust the call stack.

namespace {

// The search's stack, which holds one pending sibling a level: a skeleton's
// depth fits in place, and only a deeper tree takes room on the heap (a
// playback step searches frames by name, and must not allocate to do so).
class FrameSearchStack {
 public:
  bool Empty() const { return m_size == 0; }
  void Push(const Frame* f) {
    if (m_size < kInPlace) {
      m_inPlace[m_size] = f;
    } else {
      m_beyond.push_back(f);
    }
    ++m_size;
  }
  const Frame* Pop() {
    --m_size;
    if (m_size < kInPlace) return m_inPlace[m_size];
    const Frame* f = m_beyond.back();
    m_beyond.pop_back();
    return f;
  }

 private:
  static constexpr std::size_t kInPlace = 64;
  const Frame* m_inPlace[kInPlace];
  std::vector<const Frame*> m_beyond;
  std::size_t m_size = 0;
};

}  // namespace

Frame* FrameFind(const Frame* root, const char* name) {
  if (!name) return nullptr;
  FrameSearchStack stack;
  if (root) stack.Push(root);
  while (!stack.Empty()) {
    const Frame* f = stack.Pop();
    if (f->Name && std::strcmp(f->Name, name) == 0) return const_cast<Frame*>(f);
    // Children before siblings: push the sibling first so the child pops first.
    if (f->pFrameSibling) stack.Push(f->pFrameSibling);
    if (f->pFrameFirstChild) stack.Push(f->pFrameFirstChild);
  }
  return nullptr;
}

HRESULT FrameDestroy(Frame* root, AllocateHierarchy* allocator) {
  if (!root) return S_OK;
  if (!allocator) return D3DERR_INVALIDCALL;
  std::vector<Frame*> stack{root};
  while (!stack.empty()) {
    Frame* f = stack.back();
    stack.pop_back();
    if (f->pFrameSibling) stack.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild) stack.push_back(f->pFrameFirstChild);
    MeshContainer* c = f->pMeshContainer;
    while (c) {
      MeshContainer* next = c->pNextMeshContainer;
      allocator->DestroyMeshContainer(c);
      c = next;
    }
    allocator->DestroyFrame(f);
  }
  return S_OK;
}

namespace {

template <class Visit>
void ForEachMeshVertex(const Frame* root, Visit visit) {
  struct Item {
    const Frame* frame;
    Matrix parent;
  };
  Matrix identity;
  MatrixIdentity(&identity);
  std::vector<Item> stack;
  if (root) stack.push_back({root, identity});
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    const Frame* f = item.frame;
    Matrix combined;
    MatrixMultiply(&combined, &f->TransformationMatrix, &item.parent);
    if (f->pFrameSibling) stack.push_back({f->pFrameSibling, item.parent});
    if (f->pFrameFirstChild) stack.push_back({f->pFrameFirstChild, combined});
    for (const MeshContainer* c = f->pMeshContainer; c; c = c->pNextMeshContainer) {
      const Mesh* mesh = c->MeshData.pMesh;
      if (!mesh) continue;
      for (std::uint32_t v = 0; v < mesh->GetNumVertices(); ++v) {
        const float* p = mesh->GetPosition(v);
        const Vector3 local{p[0], p[1], p[2]};
        Vector3 world;
        Vec3TransformCoord(&world, &local, &combined);
        visit(world);
      }
    }
  }
}

}  // namespace

HRESULT FrameCalculateBoundingSphere(const Frame* root, Vector3* center, float* radius) {
  if (!center || !radius) return D3DERR_INVALIDCALL;
  Vector3 sum{0, 0, 0};
  double count = 0;
  ForEachMeshVertex(root, [&](const Vector3& p) {
    sum += p;
    count += 1;
  });
  *center = count > 0 ? sum / static_cast<float>(count) : Vector3{0, 0, 0};
  float r2 = 0;
  ForEachMeshVertex(root, [&](const Vector3& p) {
    const Vector3 d = p - *center;
    r2 = std::fmax(r2, Vec3LengthSq(&d));
  });
  *radius = std::sqrt(r2);
  return S_OK;
}

std::uint32_t FrameCount(const Frame* root) {
  std::uint32_t n = 0;
  std::vector<const Frame*> stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    const Frame* f = stack.back();
    stack.pop_back();
    ++n;
    if (f->pFrameSibling) stack.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild) stack.push_back(f->pFrameFirstChild);
  }
  return n;
}

}  // namespace d3dx
