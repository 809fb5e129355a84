// Intrusive reference counting for the d3dx objects that the engine shares
// between owners (animation sets, controllers, meshes, skin information): a new
// object holds one reference for its creator; Release deletes it at zero.
#pragma once

#include <atomic>
#include <cstdint>

namespace d3dx {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  // Adds a reference and returns the new count.
  std::uint32_t AddRef() { return ++m_refs; }
  // Drops a reference, deletes the object when none is left, returns the new count.
  std::uint32_t Release() {
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;

 private:
  std::atomic<std::uint32_t> m_refs{1};
};

// Releases *p when it is set and nulls it.
template <class T>
void SafeRelease(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

}  // namespace d3dx
