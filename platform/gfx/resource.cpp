#include "platform/gfx/resource.h"

#include "platform/gfx/device.h"

namespace gfx {

Resource::Resource(Device* device, uint32_t pool, uint64_t videoBytes)
    : m_device(device), m_pool(pool), m_videoBytes(videoBytes) {
  if (m_device) m_device->TrackResource(this);
}

Resource::~Resource() {
  if (m_device) m_device->UntrackResource(this);
}

uint32_t Resource::AddRef() {
  if (m_owner) return m_owner->AddRef();
  return ++m_refs;
}

uint32_t Resource::Release() {
  if (m_owner) return m_owner->Release();
  if (m_refs == 0) return 0;
  uint32_t left = --m_refs;
  if (left == 0) delete this;
  return left;
}

}  // namespace gfx
