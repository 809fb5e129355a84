#pragma once
// Reference-counted base of every device object, and a smart holder for it.
//
// Objects start with one reference, owned by whoever created them; Release drops
// one and destroys the object at zero. A part of a larger object (a texture's
// level, a swap chain's back buffer) counts on its owner instead, as callers
// expect from the device this one is shaped after.
#include <cstdint>
#include <utility>

namespace gfx {

class Device;

class Resource {
 public:
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  // Adds a reference; returns the new count.
  uint32_t AddRef();
  // Drops a reference and destroys the object at zero; returns the new count.
  uint32_t Release();

  // The device that made it; nullptr once that device is gone.
  Device* GetDevice() const { return m_owner ? m_owner->GetDevice() : m_device; }
  // A number no other object of this process ever gets (never 0), so that a
  // caller can tell an object from a later one made at the same address.
  uint64_t Serial() const { return m_serial; }

 protected:
  Resource(Device* device, uint32_t pool, uint64_t videoBytes);
  virtual ~Resource();
  // Makes this object count its references on owner (a part of owner).
  void SetOwner(Resource* owner) { m_owner = owner; }

 private:
  friend class Device;
  Device* m_device;
  Resource* m_owner = nullptr;
  uint32_t m_refs = 1;
  uint32_t m_pool;
  uint64_t m_videoBytes;
  bool m_internal = false;  // owned by the device itself (implicit chain, auto depth)
  uint64_t m_serial;
};

// Holds one reference, like a plain pointer that releases itself.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Takes over a reference the caller already owns.
  static Ref Adopt(T* p) {
    Ref r;
    r.m_p = p;
    return r;
  }
  // Adds a reference of its own.
  explicit Ref(T* p) : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  Ref(const Ref& o) : m_p(o.m_p) {
    if (m_p) m_p->AddRef();
  }
  Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(m_p, o.m_p);
    return *this;
  }
  ~Ref() { Reset(); }

  void Reset() {
    if (m_p) std::exchange(m_p, nullptr)->Release();
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  // Releases what it holds and gives the slot for an out-parameter.
  T** Out() {
    Reset();
    return &m_p;
  }

 private:
  T* m_p = nullptr;
};

}  // namespace gfx
